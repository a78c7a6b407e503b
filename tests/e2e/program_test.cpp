// The real program end to end: a script, then a plan of two cases, named on
// the command line and run against the simulated handsets behind Debian's
// adb, as a user starts it from a terminal.
#include "iface/devassign.h"
#include "sim/simsupport.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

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
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUIBEX_HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(QUIBEX_EXE), args);
        EXPECT_TRUE(program.waitForStarted(10000));
        QStringList lines;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 120000 && program.state() == QProcess::Running) {
            lines = ReportLines();
            if (lines.filter(QStringLiteral("SCRIPT END")).size() >= ends)
                break;
            QThread::msleep(200);
        }
        ::kill(pid_t(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 0);
        m_output = program.readAll();
        return ReportLines();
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
    TempProgramFolder m_home;
    QTemporaryDir m_data;
    QByteArray m_output;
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

} // namespace
