// The real program end to end: a script, then a plan of two cases, named on
// the command line and run against the simulated handsets behind Debian's
// adb, as a user starts it from a terminal.
#include "iface/devassign.h"
#include "sim/simsupport.h"
#include "support/tempprogramfolder.h"
#include "support/sigterm.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

class ProgramE2ETest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = new simsupport::SimulatedHandsets;
        if (!s_sim->Start())
            s_error = s_sim->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        s_sim->Server().Adb({"start-server"});
        QString error;
        ASSERT_TRUE(s_sim->Server().WaitForDevices({"emulator-5554", "emulator-5556"}, 15000, &error))
            << error.toStdString();
        ASSERT_TRUE(s_sim->Simulator().Control(QStringLiteral("master focus 4204c0e8")));
        s_sim->Simulator().ClearLog();
        m_home.write("qoragent", "#!/system/bin/sh\n# agent from the program folder\n");
        m_home.write("qoragent.jar", "jar for level 16");
        m_home.write("qoragent_17.jar", "jar for level 17");
        DeviceAssignment a;
        a.nCount = 2;
        qstrcpy(a.szMasterSerial, "emulator-5554");
        qstrcpy(a.szSlaveSerial, "emulator-5556");
        m_home.write("DeviceInfo.cfg", a.ToBytes());
    }

    // Starts the program with `args`, waits until the run log holds
    // `ends` "SCRIPT END" records, then ends it with SIGTERM. Answers the
    // report files' lines.
    QStringList RunProgram(const QStringList& args, int ends)
    {
        StartProgram(args);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 120000 && m_program.state() == QProcess::Running) {
            if (ReportLines().filter(QStringLiteral("SCRIPT END")).size() >= ends)
                break;
            Drain(200);
        }
        EXPECT_EQ(EndProgram(), 0);
        return ReportLines();
    }

    // Starts the program and leaves it running.
    void StartProgram(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUIBEX_HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quibex.trace.debug=true"));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(m_exe, args);
        ASSERT_TRUE(m_program.waitForStarted(10000));
    }
    // Ends the program started by StartProgram; its exit code.
    int EndProgram()
    {
        SendTerm(m_program);
        EXPECT_TRUE(m_program.waitForFinished(30000));
        m_output += m_program.readAll();
        return m_program.exitCode();
    }
    // Keeps the program's output read while a test waits (at most `ms`):
    // with traces on, a full pipe would hold the program's next trace
    // line, and with it the thread that writes it.
    void Drain(int ms)
    {
        if (m_program.state() == QProcess::Running)
            m_program.waitForReadyRead(ms);
        else
            QThread::msleep(ms);
        m_output += m_program.readAll();
    }
    // Polls the report files until `done` holds for their lines (at most
    // `waitMs`); the lines last read.
    QStringList WaitForReport(const std::function<bool(const QStringList&)>& done, int waitMs = 120000)
    {
        QElapsedTimer t;
        t.start();
        QStringList lines = ReportLines();
        while (!done(lines) && t.elapsed() < waitMs) {
            Drain(20);
            lines = ReportLines();
        }
        return lines;
    }
    static std::function<bool(const QStringList&)> Holds(const QString& part, int count = 1)
    {
        return [part, count](const QStringList& lines) { return lines.filter(part).size() >= count; };
    }

    QStringList ReportLines() const
    {
        QStringList lines;
        QDirIterator it(m_home.file("TestSuite/Log"), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& name : files) {
            if (name.contains(QLatin1String("__SendToLog_")) || name.contains(QLatin1String("__Server_"))
                || name.contains(QLatin1String("__Device_")))
                continue;
            QFile f(name);
            if (f.open(QIODevice::ReadOnly))
                lines += QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }

    QList<QByteArray> Touches() const
    {
        QList<QByteArray> touches;
        for (const QByteArray& line : s_sim->Simulator().Requests("master", "agent"))
            if (line.startsWith("touch "))
                touches << line;
        return touches;
    }

    static inline simsupport::SimulatedHandsets* s_sim = nullptr;
    static inline QString s_error;
    QString m_exe = QStringLiteral(QUIBEX_EXE);
    TempProgramFolder m_home;
    QTemporaryDir m_data;
    QByteArray m_output;
    QProcess m_program;
};

const QByteArray kPressScript = "function main() {\r\n"
                                "    UsbConnect();\r\n"
                                "    M.PushByTextRO(\"android.widget.Button\", \"OK\", 0);\r\n"
                                "}\r\n";

TEST_F(ProgramE2ETest, AScriptNamedOnTheCommandLineRunsToItsEnd)
{
    m_home.write("TestSuite/Script/Press.kx", kPressScript);
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Press.kx")}, 1);
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << lines.join('\n').toStdString() << m_output.constData();
    EXPECT_EQ(lines.filter(QStringLiteral("PushByTextRO")).size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(Touches(), QList<QByteArray>({QByteArray("touch click 90 162 0\n\0", 22)}))
        << lines.join('\n').toStdString() << m_output.constData();
    // The script file is as it was: a run never rewrites it.
    EXPECT_EQ(m_home.read("TestSuite/Script/Press.kx"), kPressScript);
}

TEST_F(ProgramE2ETest, APlanOfTwoCasesRunsBothInOrder)
{
    m_home.write("TestSuite/Script/Press.kx", kPressScript);
    m_home.write("TestSuite/Script/Second.kx", "function main() {\r\n    SendToLog(\"second\", \"BLUE\");\r\n}\r\n");
    m_home.write("TestSuite/Two.Plan", "<TestPlan name=\"Two\" loop=\"1\" checked=\"1\">\r\n"
                                       "\t<TestCase name=\"Press\" loop=\"1\" checked=\"1\" path=\"Script\\Press.kx\"/>\r\n"
                                       "\t<TestCase name=\"Second\" loop=\"1\" checked=\"1\" path=\"Script\\Second.kx\"/>\r\n"
                                       "</TestPlan>\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Two.Plan")}, 2);
    const QStringList ends = lines.filter(QStringLiteral("SCRIPT END"));
    ASSERT_EQ(ends.size(), 2) << lines.join('\n').toStdString() << m_output.constData();
    EXPECT_TRUE(ends[0].contains(QLatin1String("Press"))) << ends[0].toStdString();
    EXPECT_TRUE(ends[1].contains(QLatin1String("Second"))) << ends[1].toStdString();
}

// A case with a syntax error on its line 3 after a case that ran to its
// line 2: the error names line 3, nothing else is reported for it, and its
// report ends with its records as every step's does.
TEST_F(ProgramE2ETest, AScriptErrorIsReportedAtItsLineAndTheStepStillEnds)
{
    m_home.write("TestSuite/Script/Good.kx", "function main() {\r\n    SendToLog(\"good\", \"BLUE\");\r\n}\r\n");
    m_home.write("TestSuite/Script/Broken.kx", "function main() {\r\n\r\n    SendToLog(\"broken\", \"BLUE\";\r\n}\r\n");
    m_home.write("TestSuite/Script/Thrown.kx", "function main() {\r\n    var a = 1;\r\n"
                                               "    NoSuchCommand(a);\r\n}\r\n");
    m_home.write("TestSuite/Errors.Plan", "<TestPlan name=\"Errors\" loop=\"1\" checked=\"1\">\r\n"
                                          "\t<TestCase name=\"Good\" loop=\"1\" checked=\"1\" path=\"Script\\Good.kx\"/>\r\n"
                                          "\t<TestCase name=\"Broken\" loop=\"1\" checked=\"1\" path=\"Script\\Broken.kx\"/>\r\n"
                                          "\t<TestCase name=\"Thrown\" loop=\"1\" checked=\"1\" path=\"Script\\Thrown.kx\"/>\r\n"
                                          "</TestPlan>\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Errors.Plan")}, 3);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 3) << all.toStdString() << m_output.constData();
    const QStringList errors = lines.filter(QStringLiteral("\tSCRIPT ERROR\t"));
    ASSERT_EQ(errors.size(), 2) << all.toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("\t0003\tSCRIPT ERROR\tSyntaxError"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].contains(QLatin1String("\t0003\tSCRIPT ERROR\tReferenceError: NoSuchCommand"))) << errors[1].toStdString();
    EXPECT_FALSE(all.contains(QLatin1String("main is not defined"))) << all.toStdString();
    // Each step's records end with its SCRIPT END, the error before it.
    for (const char* step : {"Broken", "Thrown"}) {
        const QString runRecord = QStringLiteral("\tSCRIPT RUN\t%1\t").arg(QLatin1String(step));
        qsizetype run = -1;
        for (qsizetype i = 0; i < lines.size() && run < 0; ++i)
            if (lines[i].contains(runRecord))
                run = i;
        ASSERT_GE(run, 0) << step;
        EXPECT_TRUE(lines.value(run + 1).contains(QLatin1String("SCRIPT ERROR"))) << step << all.toStdString();
        EXPECT_TRUE(lines.value(run + 2).contains(QLatin1String("SCRIPT END"))) << step << all.toStdString();
    }
}

// The program copied without its script engine module: a script run says
// so in the run log and ends its step, and the program ends cleanly.
TEST_F(ProgramE2ETest, AMissingScriptEngineModuleIsReportedAndTheStepEnds)
{
    QTemporaryDir bin;
    const QString built = QFileInfo(QStringLiteral(QUIBEX_EXE)).absolutePath();
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIBEX_EXE), bin.filePath(QStringLiteral("Quibex"))));
    ASSERT_TRUE(QFile::copy(built + QStringLiteral("/libvorrax.so"), bin.filePath(QStringLiteral("libvorrax.so"))));
    m_exe = bin.filePath(QStringLiteral("Quibex"));
    m_home.write("TestSuite/Script/Press.kx", kPressScript);
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Press.kx")}, 1);
    const QString all = lines.join('\n');
    const QStringList errors = lines.filter(QStringLiteral("\tSCRIPT ERROR\t"));
    ASSERT_EQ(errors.size(), 1) << all.toStdString() << m_output.constData();
    EXPECT_TRUE(errors[0].contains(QLatin1String("the script engine cannot be loaded: "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String("libquibex_scriptengine.so"))) << errors[0].toStdString();
    EXPECT_TRUE(Touches().isEmpty());
}

// Nobody answers a box during an unattended plan: a case file that is
// missing is said in the run log, and the plan goes on without one.
TEST_F(ProgramE2ETest, AMissingCaseFileOpensNoBoxAndThePlanGoesOn)
{
    m_home.write("TestSuite/Script/Second.kx", "function main() {\r\n    SendToLog(\"second\", \"BLUE\");\r\n}\r\n");
    m_home.write("TestSuite/Gap.Plan", "<TestPlan name=\"Gap\" loop=\"1\" checked=\"1\">\r\n"
                                       "\t<TestCase name=\"Missing\" loop=\"1\" checked=\"1\" path=\"Script\\Missing.kx\"/>\r\n"
                                       "\t<TestCase name=\"Second\" loop=\"1\" checked=\"1\" path=\"Script\\Second.kx\"/>\r\n"
                                       "</TestPlan>\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Gap.Plan")}, 1);
    const QString all = lines.join('\n');
    const QStringList ends = lines.filter(QStringLiteral("SCRIPT END"));
    ASSERT_EQ(ends.size(), 1) << all.toStdString() << m_output.constData();
    EXPECT_TRUE(ends[0].contains(QLatin1String("Second"))) << all.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Script file cannot be opened")).size(), 1) << all.toStdString();
    EXPECT_FALSE(m_output.contains("MessageBox:")) << m_output.constData();
}

// ---- A handset pulled during a run

// Commands that answer TRUE and a name while the master is there.
const QByteArray kLoopScript = "function main() {\r\n"
                               "    UsbConnect();\r\n"
                               "    for (var i = 0; i < 100000; i++) {\r\n"
                               "        M.PushByTextRO(\"android.widget.Button\", \"OK\", 0);\r\n"
                               "        M.DeviceName();\r\n"
                               "    }\r\n"
                               "}\r\n";

class LostHandsetE2ETest : public ProgramE2ETest {
protected:
    void TearDown() override
    {
        if (!s_sim->Simulator().Running()) {
            QString error;
            EXPECT_TRUE(s_sim->Simulator().Restart(&error)) << error.toStdString();
        }
    }

    // After a failure: the program's traces about the handsets' loss.
    void ShowLossTraces() const
    {
        if (!HasFailure())
            return;
        for (const QByteArray& line : m_output.split('\n'))
            if (line.contains("adb server") || line.contains("SetUIDispatcher") || line.contains("OnDeviceChange")
                || line.contains("OnDeviceRemoved"))
                std::cout << line.constData() << '\n';
    }

    // Pulls the master once `ready` holds for the report (with `pull`, at
    // once by default), then waits for the run to end and runs `atStop`;
    // answers the report's lines from the pull on and checks what every run
    // that loses its handset must show.
    QStringList PullMasterWhen(const std::function<bool(const QStringList&)>& ready,
                               const std::function<void()>& pull = [] { s_sim->Simulator().Kill(); },
                               const std::function<void()>& atStop = [] {})
    {
        const QStringList before = WaitForReport(ready);
        if (!ready(before)) {
            ADD_FAILURE() << "the run never got going:\n" << before.join('\n').toStdString();
            return {};
        }
        const qsizetype pulledAt = ReportLines().size();
        QElapsedTimer sincePull;
        pull();
        sincePull.start();
        const QStringList lines = WaitForReport(Holds(QStringLiteral("\tStop\t")));
        atStop();
        const qint64 stoppedMs = sincePull.elapsed();
        const QStringList after = lines.mid(pulledAt);
        std::cout << "[ lost handset ] the run stopped " << stoppedMs << " ms after the pull\n";
        // The run log says why, then that the run stopped.
        const QStringList changed = after.filter(QStringLiteral("\tADB Device Changed\temulator-5554"));
        EXPECT_EQ(changed.size(), 1) << after.join('\n').toStdString();
        EXPECT_EQ(after.filter(QStringLiteral("\tStop\t")).size(), 1) << after.join('\n').toStdString();
        // A command the lost handset could not carry out says so: never a
        // plain FALSE or an empty name as if the handset had answered.
        for (const QString& line : after) {
            EXPECT_FALSE(line.endsWith(QLatin1String("\tFALSE"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QLatin1String("\tDeviceName\t")) && line.endsWith(u'\t')) << line.toStdString();
        }
        // Nothing runs on: the log stays as it was at the stop.
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 1500)
            Drain(20);
        EXPECT_EQ(ReportLines().size(), lines.size()) << ReportLines().mid(lines.size()).join('\n').toStdString();
        return after;
    }
};

TEST_F(LostHandsetE2ETest, PullingTheMasterMidScriptStopsTheRun)
{
    m_home.write("TestSuite/Script/Loop.kx", kLoopScript);
    StartProgram({m_home.file("TestSuite/Script/Loop.kx")});
    PullMasterWhen(Holds(QStringLiteral("\tDeviceName\t"), 3));
    EXPECT_EQ(EndProgram(), 0);
    ShowLossTraces();
}

// The program's adb is Debian's behind a script: once armed, the next
// kill-server asks the test to pull the handsets as the server goes, and
// the server's restart is held until three seconds after the pull.
class RestartPullE2ETest : public LostHandsetE2ETest {
protected:
    void SetUp() override
    {
        LostHandsetE2ETest::SetUp();
        const QString adb = QStandardPaths::findExecutable(QStringLiteral("adb"));
        ASSERT_FALSE(adb.isEmpty());
        m_home.write("ADB/adb", "#!/bin/sh\n"
                                "here=$(dirname \"$0\")\n"
                                "if [ \"$1\" = kill-server ] && [ -e \"$here/armed\" ]; then\n"
                                "    rm -f \"$here/armed\"\n"
                                "    " + adb.toUtf8() + " \"$@\"\n"
                                "    touch \"$here/pull-now\"\n"
                                "    while [ -d \"$here\" ] && [ ! -e \"$here/pulled\" ]; do sleep 0.01; done\n"
                                "    (sleep 3; touch \"$here/grace-over\") </dev/null >/dev/null 2>&1 &\n"
                                "    exit 0\n"
                                "fi\n"
                                "if [ \"$1\" = devices ] && [ -e \"$here/pulled\" ]; then\n"
                                "    while [ -d \"$here\" ] && [ ! -e \"$here/grace-over\" ]; do sleep 0.01; done\n"
                                "fi\n"
                                "exec " + adb.toUtf8() + " \"$@\"\n");
        ASSERT_TRUE(QFile::setPermissions(AdbFile("adb"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString AdbFile(const char* name) const { return m_home.file(QStringLiteral("ADB/") + QLatin1String(name)); }
    // Arms the script and pulls the handsets when it asks.
    void PullAtTheNextServerStop()
    {
        m_home.write("ADB/armed", "");
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(AdbFile("pull-now")) && t.elapsed() < 60000)
            Drain(5);
        ASSERT_TRUE(QFile::exists(AdbFile("pull-now"))) << "no server stop";
        s_sim->Simulator().Kill();
        m_home.write("ADB/pulled", "");
    }
};

// A script that links again and again: each UsbConnect restarts the adb
// server.
const QByteArray kRelinkScript = "function main() {\r\n"
                                 "    for (var i = 0; i < 100000; i++) {\r\n"
                                 "        UsbDisconnect();\r\n"
                                 "        UsbConnect();\r\n"
                                 "        M.DeviceName();\r\n"
                                 "    }\r\n"
                                 "}\r\n";

// No server sees the handsets go: the run ends all the same, before three
// seconds from the pull have passed, while the restart still waits.
TEST_F(RestartPullE2ETest, PullingTheMasterWhileTheAdbServerRestartsStopsTheRun)
{
    m_home.write("TestSuite/Script/Relink.kx", kRelinkScript);
    StartProgram({m_home.file("TestSuite/Script/Relink.kx")});
    bool graceOver = true;
    PullMasterWhen(Holds(QStringLiteral("\tDeviceName\t"), 3), [this] { PullAtTheNextServerStop(); },
                   [this, &graceOver] { graceOver = QFile::exists(AdbFile("grace-over")); });
    EXPECT_FALSE(graceOver);
    // The stopped script's UsbConnect goes on to its device list, which
    // finds no handset and says so in a box: not this test's matter, the
    // program is ended at once.
    m_program.kill();
    EXPECT_TRUE(m_program.waitForFinished(30000));
    m_output += m_program.readAll();
    ShowLossTraces();
}

TEST_F(LostHandsetE2ETest, PullingTheMasterMidPlanStopsThePlan)
{
    m_home.write("TestSuite/Script/Press.kx", kPressScript);
    QByteArray plan = "<TestPlan name=\"Many\" loop=\"1\" checked=\"1\">\r\n";
    for (int i = 0; i < 200; ++i)
        plan += "\t<TestCase name=\"Press" + QByteArray::number(i) + "\" loop=\"1\" checked=\"1\" path=\"Script\\Press.kx\"/>\r\n";
    plan += "</TestPlan>\r\n";
    m_home.write("TestSuite/Many.Plan", plan);
    StartProgram({m_home.file("TestSuite/Many.Plan")});
    const QStringList after = PullMasterWhen(Holds(QStringLiteral("SCRIPT END"), 2));
    // The plan does not go on to further cases.
    EXPECT_LE(after.filter(QStringLiteral("SCRIPT RUN")).size(), 1) << after.join('\n').toStdString();
    EXPECT_EQ(EndProgram(), 0);
    ShowLossTraces();
}

} // namespace
