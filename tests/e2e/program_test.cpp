// The real program end to end: a script, then a plan of two cases, named on
// the command line and run against the simulated handsets behind Debian's
// adb, as a user starts it from a terminal.
#include "iface/devassign.h"
#include "sim/linkedfolder.h"
#include "support/bytenames.h"
#include "support/desktop.h"
#include "support/multilinescripts.h"
#include "support/pagebuildscripts.h"
#include "support/tempprogramfolder.h"
#include "support/sigterm.h"
#include "terminal/ptyfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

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
        simsupport::LinkToSimulatedHandsets(m_home);
    }

    // Runs the table of scripts in the file at `path` (at least `least` of
    // them) as a plan: each case logs what the engine logs when it runs the
    // same text by itself, and every record of SendToLog and of the handset
    // commands carries the line of the statement whose call made it.
    void RunTableAsAPlan(const QString& path, qsizetype least);

    // Starts the program with `args`, waits until the run log holds
    // `ends` "SCRIPT END" records, then ends it with SIGTERM. Answers the
    // report files' lines.
    QStringList RunProgram(const QStringList& args, int ends)
    {
        StartProgram(args);
        return WaitForEnds(ends);
    }
    QStringList RunProgram(const QByteArray& path, int ends)
    {
        StartProgram(path);
        return WaitForEnds(ends);
    }
    QStringList WaitForEnds(int ends)
    {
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
    void StartProgram(const QStringList& args) { StartProcess(m_exe, args); }
    // Starts it with one argument given as bytes: QProcess would pass its
    // arguments as UTF-8.
    void StartProgram(const QByteArray& path)
    {
        StartProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral(R"sh(exec "$0" "$(printf '%b' "$1")")sh"),
                                                 m_exe, bytenames::ForPrintf(path)});
    }
    void StartProcess(const QString& program, const QStringList& args)
    {
        QProcessEnvironment env = m_desktop ? m_desktop->Environment() : QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUIBEX_HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        if (!m_desktop)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quibex.trace.debug=true"));
        env.insert(m_addedEnvironment);
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::MergedChannels);
        m_program.start(program, args);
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
        QDirIterator it(m_home.file(m_logFolder), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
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
    std::unique_ptr<Desktop> m_desktop; // null: the offscreen platform
    QString m_exe = QStringLiteral(QUIBEX_EXE);
    QString m_logFolder = QStringLiteral("TestSuite/Log"); // where ReportLines looks
    TempProgramFolder m_home;
    QTemporaryDir m_data;
    QProcessEnvironment m_addedEnvironment; // for the program, over the test's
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

// Names that are not UTF-8 (copied from the Windows program, unpacked from
// its archives), and names whose bytes read two ways: a script, and a plan
// with its case, the plan named as the Windows program wrote it (CP949) or
// naming its case's script as text (UTF-8) while the script's name on disk
// is CP949 or Latin-1. Each runs from the command line under its readable
// name and stays as it was; the run log's files are named in UTF-8.
struct NameRow {
    const char* what;
    QByteArray folder; // below TestSuite
    QByteArray name;   // the file named on the command line
    QByteArray script; // the script's name
    QByteArray plan;   // empty: the name is the script's
    const char* shown; // the step's name in the run log, and its files'
};
void PrintTo(const NameRow& row, std::ostream* os) { *os << row.what; }

class NameE2ETest : public ProgramE2ETest, public ::testing::WithParamInterface<NameRow> {
protected:
    // The names of the run log's files, by their bytes.
    QList<QByteArray> RunLogFileNames() const
    {
        QList<QByteArray> names;
        QDirIterator it(m_home.file(m_logFolder), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            names += bytenames::List(bytenames::Local(it.next()));
        return names;
    }
};

TEST_P(NameE2ETest, RunsFromTheCommandLine)
{
    using namespace bytenames;
    const NameRow& row = GetParam();
    const QByteArray script = "function main() {\r\n    UsbConnect();\r\n    SendToLog(\"ran\", \"BLUE\");\r\n}\r\n";
    m_home.write("TestSuite/Script/.keep", "");
    const QByteArray folder = Local(m_home.file("TestSuite/")) + row.folder;
    ASSERT_TRUE(row.folder == "Script" || MakeFolder(folder));
    const QByteArray scriptFile = folder + '/' + row.script;
    ASSERT_TRUE(Write(scriptFile, script));
    if (!row.plan.isEmpty()) {
        ASSERT_TRUE(Write(folder + '/' + row.name, row.plan));
        // The run log goes below the plan's folder: reached here by a name QDir reads.
        ASSERT_EQ(::symlink((row.folder + "/Log").constData(), Local(m_home.file("TestSuite/PlanLog")).constData()), 0);
        m_logFolder = QStringLiteral("TestSuite/PlanLog");
    }
    const QList<QByteArray> before = List(folder);

    const QStringList lines = RunProgram(folder + '/' + row.name, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    EXPECT_EQ(lines.filter(QStringLiteral("ran")).size(), 1) << all.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("SCRIPT RUN")).filter(QString::fromUtf8(row.shown)).size(), 1) << all.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("cannot be opened")).size(), 0) << all.toStdString();
    EXPECT_TRUE(RunLogFileNames().contains(row.shown + QByteArray("__0001-0001.Log"))) << RunLogFileNames().join(' ').constData();
    EXPECT_EQ(Read(scriptFile), script);
    // Opening a plan makes its folders (Log, Script ...) in the plan's own folder.
    QList<QByteArray> after = List(folder);
    for (const char* made : {"Log", "Script", "Exeception", "UserFunction"})
        if (!before.contains(made))
            after.removeAll(made);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(List(Local(m_home.file("TestSuite"))).contains("한글")) << "no second folder by the readable name";
}

// A plan written as text (UTF-8) whose one case is `script`, named `shown`.
QByteArray PlanNaming(const char* shown, const char* script)
{
    return QByteArray("<TestPlan name=\"Names\" loop=\"1\" checked=\"1\">\r\n"
                      "\t<TestCase name=\"") + shown + "\" loop=\"1\" checked=\"1\" path=\"" + script + "\"/>\r\n"
                      "</TestPlan>\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameE2ETest,
    ::testing::Values(
        NameRow{"Cp949Script", "Script", "bad " + bytenames::kTest + ".kx", "bad " + bytenames::kTest + ".kx", {}, "bad 시험.kx"},
        NameRow{"Latin1Script", "Script", bytenames::kCafe + ".KX", bytenames::kCafe + ".KX", {}, "café.KX"},
        NameRow{"Cp949ScriptThatIsUtf8Too", "Script", bytenames::kCheck + ".kx", bytenames::kCheck + ".kx", {}, "체크.kx"},
        NameRow{"Latin1ScriptThatIsCp949Too", "Script", bytenames::kSize + ".kx", bytenames::kSize + ".kx", {}, "Größe.kx"},
        NameRow{"PlanInCp949Folder", bytenames::kHangul, "Plan.Plan", bytenames::kTest + ".kx",
                "<TestPlan name=\"" + bytenames::kHangul + "\" loop=\"1\" checked=\"1\">\r\n"
                "\t<TestCase name=\"" + bytenames::kTest + "\" loop=\"1\" checked=\"1\" path=\"" + bytenames::kTest + ".kx\"/>\r\n"
                "</TestPlan>\r\n",
                "시험"},
        NameRow{"PlanOfACp949CaseThatIsUtf8Too", "Names", "Names.Plan", bytenames::kHomeKey + ".kx",
                PlanNaming("Home키", "Home키.kx"), "Home키"},
        NameRow{"PlanOfALatin1CaseThatIsCp949Too", "Names", "Names.Plan", bytenames::kSize + ".kx",
                PlanNaming("Größe", "größe.KX"), "Größe"}),
    [](const auto& info) { return std::string(info.param.what); });
// ---- What the report files hold

// A text as a JavaScript string literal, every character that is not plain
// ASCII written as an escape.
QByteArray JsLiteral(const QString& text)
{
    QByteArray out = "\"";
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            out += QString::asprintf("\\u%04x", c.unicode()).toLatin1();
        else
            out += char(c.unicode());
    }
    return out + '"';
}

// A column of a report line read back: \t, \n, \r, \xHH and \uHHHH are the
// characters they stand for, "\\" is one backslash, and a backslash before
// anything else is itself.
QString ReadColumn(const QString& column)
{
    QString out;
    for (qsizetype i = 0; i < column.size(); ++i) {
        const QChar next = i + 1 < column.size() ? column[i + 1] : QChar();
        const int hexDigits = next == u'x' ? 2 : next == u'u' ? 4 : 0;
        if (column[i] != u'\\' || next.isNull()) {
            out += column[i];
        } else if (next == u'\\' || next == u't' || next == u'n' || next == u'r') {
            out += next == u't' ? u'\t' : next == u'n' ? u'\n' : next == u'r' ? u'\r' : u'\\';
            ++i;
        } else if (hexDigits > 0) {
            out += QChar(char16_t(column.mid(i + 2, hexDigits).toUShort(nullptr, 16)));
            i += 1 + hexDigits;
        } else {
            out += column[i];
        }
    }
    return out;
}

// The report lines of the records of one command, each split into its columns.
QList<QStringList> RecordsOf(const QStringList& lines, const QString& command)
{
    QList<QStringList> records;
    for (const QString& line : lines) {
        const QStringList columns = line.split(u'\t');
        if (columns.value(3) == command)
            records << columns;
    }
    return records;
}

// The cause a failed record gives in brackets, as a pattern: its own
// handset's loss for a master's or a slave's command, either handset's for
// a common one (the event form of UsbConnect's record names no device).
QString OwnLossCause(const QString& line)
{
    const QStringList columns = line.split(u'\t');
    const QString device = columns.value(0).toInt() >= 21 ? columns.value(4) : QString();
    const QString serial = device == QLatin1String("MASTER")  ? QStringLiteral("emulator-5554")
                           : device == QLatin1String("SLAVE") ? QStringLiteral("emulator-5556")
                                                              : QStringLiteral("emulator-555[46]");
    return QStringLiteral("\\(handset %1 was lost\\)(\\t|$)").arg(serial);
}

TEST_F(ProgramE2ETest, EveryRecordIsOneLineThatGivesBackItsTexts)
{
    struct Case {
        const char* what;
        QString text;
        bool keptAsItIs; // the column holds the text byte for byte
    };
    const Case cases[] = {
        {"plain", QStringLiteral("plain words, 50% done; (a) [b] {c}"), true},
        {"Korean", QStringLiteral("한글 텍스트"), true},
        {"Windows path", QStringLiteral("C:\\TestSuite\\Data\\file.kx"), true},
        {"line end and tab", QStringLiteral("first\nsecond\ttab"), false},
        {"CR LF", QStringLiteral("line\r\nend"), false},
        {"path with escape letters", QStringLiteral("C:\\TestSuite\\new\\tests\\x1\\u2"), false},
        {"backslash before a line end", QStringLiteral("end\\\nnext\\\\"), false},
        {"backslash at the end", QStringLiteral("trailing\\"), true},
        {"other controls", QStringLiteral("bell\a esc\x1b del\x7f nel\u0085"), false},
        {"line separators", QStringLiteral("para\u2028line\u2029end"), false},
        {"surrogates not in pairs", QStringLiteral("high") + QChar(0xD800) + QStringLiteral(" low") + QChar(0xDC00)
                                        + QStringLiteral(" pair \U0001F600"), false},
        {"what an escape looks like", QStringLiteral("\\t \\n \\\\ \\x41"), false},
    };
    QByteArray script = "function main() {\r\n";
    for (const Case& c : cases)
        script += "    SendToLog(" + JsLiteral(c.text) + ", \"BLUE\");\r\n";
    script += "}\r\n";
    m_home.write("TestSuite/Script/Texts.kx", script);
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Texts.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();

    // Line ends only between records, and no control character but the
    // column separators.
    for (const QString& line : lines)
        for (QChar c : line)
            ASSERT_TRUE(c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f && !(c.unicode() >= 0x80 && c.unicode() <= 0x9f)
                                       && c != QChar(0x2028) && c != QChar(0x2029)))
                << line.toStdString();
    const QList<QStringList> records = RecordsOf(lines, QStringLiteral("SendToLog"));
    ASSERT_EQ(records.size(), qsizetype(std::size(cases))) << all.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QStringList& columns = records[qsizetype(i)];
        ASSERT_EQ(columns.size(), 7) << c.what << ": " << columns.join(u'\t').toStdString();
        const QString expected = c.text + QStringLiteral(" | BLUE");
        EXPECT_EQ(ReadColumn(columns[5]), expected) << c.what << ": " << columns[5].toStdString();
        EXPECT_EQ(columns[5] == expected, c.keptAsItIs) << c.what << ": " << columns[5].toStdString();
        EXPECT_TRUE(columns[6].isEmpty()) << c.what;
    }
}

// A command whose request failed says so in its result column, whatever it
// answers: a truth value, a number or a text.
TEST_F(ProgramE2ETest, AFailedCommandReadsAsAFailureWhateverItAnswers)
{
    m_home.write("TestSuite/Script/Unlinked.kx", "function main() {\r\n"
                                                 "    M.PushByTextRO(\"android.widget.Button\", \"OK\", 0);\r\n"
                                                 "    M.GetItemCountRO(\"android.widget.ListView\", \"id/list\", 0);\r\n"
                                                 "    M.DeviceName();\r\n"
                                                 "    UsbConnect();\r\n"
                                                 "    M.DeviceName();\r\n"
                                                 "}\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Unlinked.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    const struct {
        const char* command;
        const char* failedAs; // what the script was answered
    } failures[] = {{"PushByTextRO", "FALSE"}, {"GetItemCountRO", "-1"}, {"DeviceName", "FAIL"}};
    for (const auto& f : failures) {
        const QList<QStringList> records = RecordsOf(lines, QLatin1String(f.command));
        ASSERT_FALSE(records.isEmpty()) << f.command << all.toStdString();
        const QString result = ReadColumn(records.first().value(6));
        EXPECT_TRUE(result.startsWith(QLatin1String(f.failedAs) + QStringLiteral(" (")) && result.endsWith(u')')
                    && result.size() > qsizetype(qstrlen(f.failedAs)) + 3)
            << f.command << ": " << result.toStdString();
    }
    // Once linked, the name is the answer alone.
    const QList<QStringList> names = RecordsOf(lines, QStringLiteral("DeviceName"));
    ASSERT_EQ(names.size(), 2) << all.toStdString();
    EXPECT_FALSE(names[1].value(6).isEmpty()) << all.toStdString();
    EXPECT_FALSE(names[1].value(6).contains(u'(')) << names[1].value(6).toStdString();
}

// Two cases of one name in one plan: each keeps its own report.
TEST_F(ProgramE2ETest, CasesOfTheSameNameKeepTheirOwnRecords)
{
    m_home.write("TestSuite/Script/One.kx", "function main() {\r\n    SendToLog(\"from one\", \"BLUE\");\r\n}\r\n");
    m_home.write("TestSuite/Script/Two.kx", "function main() {\r\n    SendToLog(\"from two\", \"BLUE\");\r\n}\r\n");
    m_home.write("TestSuite/Twins.Plan", "<TestPlan name=\"Twins\" loop=\"1\" checked=\"1\">\r\n"
                                         "\t<TestCase name=\"Same\" loop=\"1\" checked=\"1\" path=\"Script\\One.kx\"/>\r\n"
                                         "\t<TestCase name=\"Same\" loop=\"1\" checked=\"1\" path=\"Script\\Two.kx\"/>\r\n"
                                         "</TestPlan>\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Twins.Plan")}, 2);
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 2) << lines.join('\n').toStdString() << m_output.constData();
    QDirIterator it(m_home.file("TestSuite/Log"), {QStringLiteral("Same*__0001-0001.Log")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QMap<QString, QByteArray> reports; // by file name
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        reports.insert(it.fileName(), f.readAll());
    }
    ASSERT_EQ(reports.keys(), QStringList({"Same(2)__0001-0001.Log", "Same__0001-0001.Log"}));
    EXPECT_TRUE(reports["Same__0001-0001.Log"].contains("from one | BLUE")) << reports["Same__0001-0001.Log"].constData();
    EXPECT_TRUE(reports["Same(2)__0001-0001.Log"].contains("from two | BLUE"))
        << reports["Same(2)__0001-0001.Log"].constData();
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

// Script errors of every kind, each shown and recorded at the script line
// it is on: lines with control words or declarations (also inside a word or
// a string), top level and in functions, after comments and blank lines,
// in statements over several lines, brace-less bodies and case clauses, a
// missing closing brace, a lone line feed in a script of CR LF lines, and
// whatever value was thrown. Each case is a step of one plan.
TEST_F(ProgramE2ETest, EveryScriptErrorIsShownAndRecordedAtItsOwnLine)
{
    const struct {
        const char* script; // lines end with "\n"
        int line;
        const char* message;
    } cases[] = {
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    var x = ;\n}\n", 3, "SyntaxError"},
        {"var a = 1;\nvar b = 2;\nvar c = );\nfunction main() {\n}\n", 3, "SyntaxError"},
        {"var early = missingThing.value;\nfunction main() {\n}\n", 1, "ReferenceError: missingThing"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    SendToLog(\"b\", \"BLUE\");\n"
         "    var y = noSuchThing();\n}\n", 4, "ReferenceError: noSuchThing"},
        {"function main() {\n    var x = {};\n    SendToLog(\"a\", \"BLUE\");\n\n    if (x.y.z) {\n    }\n}\n", 5,
         "TypeError"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    SendToLog(\"modified \" + nothingHere, \"BLUE\")\n}\n", 3,
         "ReferenceError: nothingHere"},
        {"function main() {\n    SendToLog(\"Wifi\", \"BLUE\");\n    SendToLog(\"a\", \"BLUE\");\n"
         "    var r = M.NoSuchCommand(\"x\");\n}\n", 4, "TypeError"},
        {"function main() {\n    // a comment\n\n    /* another */\n\n    missingCall();\n}\n", 6,
         "ReferenceError: missingCall"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    helper();\n}\nfunction helper() {\n"
         "    SendToLog(\"b\", \"BLUE\");\n    return undefinedValue + 1;\n}\n", 7, "ReferenceError: undefinedValue"},
        {"function main() {\n    helper();\n}\nfunction helper() {\n    var v = 1;\n    var w = ;\n}\n", 6, "SyntaxError"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    if (1 > 2) {\n    } else {\n"
         "        missing.call();\n    }\n}\n", 5, "ReferenceError: missing"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    SendToLog(\"one \" +\n"
         "              \"for \" + missingPart, \"BLUE\");\n}\n", 4, "ReferenceError: missingPart"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    SendToLog(\"b\", \"BLUE\");\n    throw \"boom\";\n}\n", 4,
         "boom"},
        {"function main() {\n    fail();\n}\nfunction fail() {\n    throw 42;\n}\n", 5, "42"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n    if (true) throw new Error(\"bad state\");\n}\n", 3,
         "Error: bad state"},
        // A missing closing brace: where the text ends, at its last line.
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");\n\n", 2, "SyntaxError"},
        {"function main() {\n    if (true) {\n        SendToLog(\"a\", \"BLUE\");\n    }\n", 4, "SyntaxError"},
        // A lone line feed (<LF>) in a script of CR LF lines is no line end
        // in the editor: the lines are the editor's, before it and after.
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");<LF>    SendToLog(\"b\" + missingAfterLf, \"BLUE\");\n}\n", 2,
         "ReferenceError: missingAfterLf"},
        {"function main() {\n    SendToLog(\"a\", \"BLUE\");<LF>    SendToLog(\"b\", \"BLUE\");\n"
         "    SendToLog(\"c\" + missingBelow, \"BLUE\");\n}\n", 3, "ReferenceError: missingBelow"},
        // Statements over several lines, brace-less bodies, case labels.
        {"function main() {\n    SendToLog(\n        \"x\",\n        missingColour);\n}\n", 4,
         "ReferenceError: missingColour"},
        {"function main() {\n    SendToLog(\n        \"x\"\n        \"BLUE\");\n}\n", 4, "SyntaxError"},
        {"function main() {\n    for (var i = 0; i < 2; i++)\n        missingInBody(i);\n}\n", 3,
         "ReferenceError: missingInBody"},
        {"function main() {\n    if (false)\n        SendToLog(\"a\", \"BLUE\")\n    else\n        var = 1;\n}\n", 5,
         "SyntaxError"},
        {"function main() {\n    switch (1) {\n    case 1:\n        missingInCase();\n    }\n}\n", 4,
         "ReferenceError: missingInCase"},
        {"function main() {\n    var r = /}/g; var t = `${1}}`; missingAfter();\n}\n", 2,
         "ReferenceError: missingAfter"},
    };
    QByteArray plan = "<TestPlan name=\"Lines\" loop=\"1\" checked=\"1\">\r\n";
    int n = 0;
    for (const auto& c : cases) {
        const QByteArray name = "Case" + QByteArray::number(++n).rightJustified(2, '0');
        m_home.write("TestSuite/Script/" + name + ".kx", QByteArray(c.script).replace("\n", "\r\n").replace("<LF>", "\n"));
        plan += "\t<TestCase name=\"" + name + "\" loop=\"1\" checked=\"1\" path=\"Script\\" + name + ".kx\"/>\r\n";
    }
    plan += "</TestPlan>\r\n";
    m_home.write("TestSuite/Lines.Plan", plan);
    const QStringList lines = RunProgram({m_home.file("TestSuite/Lines.Plan")}, n);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), n) << all.toStdString() << m_output.constData();
    // The run log: one error record per case, in plan order.
    const QStringList recorded = lines.filter(QStringLiteral("\tSCRIPT ERROR\t"));
    // The output pane: its red lines, as the program traces them.
    QStringList shown;
    for (const QByteArray& line : m_output.split('\n'))
        if (const qsizetype at = line.indexOf("SCRIPT ERROR :: "); at >= 0)
            shown << QString::fromUtf8(line.mid(at));
    ASSERT_EQ(recorded.size(), n) << all.toStdString();
    ASSERT_EQ(shown.size(), n) << shown.join('\n').toStdString();
    for (int i = 0; i < n; ++i) {
        const QString number = QStringLiteral("%1").arg(cases[i].line, 4, 10, QLatin1Char('0'));
        const QString message = QString::fromUtf8(cases[i].message);
        EXPECT_TRUE(recorded[i].contains(QStringLiteral("\t%1\tSCRIPT ERROR\t%2").arg(number, message)))
            << "case " << i + 1 << ": " << recorded[i].toStdString();
        EXPECT_TRUE(shown[i].startsWith(QStringLiteral("SCRIPT ERROR :: Line(%1) : %2").arg(number, message)))
            << "case " << i + 1 << ": " << shown[i].toStdString();
    }
}

// Valid scripts over several lines, with brace-less bodies, case labels,
// nested functions and braces or control words in comments, strings,
// regular expressions and template literals: each case of the plan logs
// what the engine logs when it runs the same text by itself.
TEST_F(ProgramE2ETest, ScriptsOverSeveralLinesRunAsTheEngineRunsThem)
{
    QByteArray plan = "<TestPlan name=\"Shapes\" loop=\"1\" checked=\"1\">\r\n";
    for (const multilinescripts::Script& script : multilinescripts::kScripts) {
        const QByteArray name(script.name);
        m_home.write("TestSuite/Script/" + name + ".kx", QByteArray(script.text).replace("\n", "\r\n"));
        plan += "\t<TestCase name=\"" + name + "\" loop=\"1\" checked=\"1\" path=\"Script\\" + name + ".kx\"/>\r\n";
    }
    plan += "</TestPlan>\r\n";
    m_home.write("TestSuite/Shapes.Plan", plan);
    const int n = int(std::size(multilinescripts::kScripts));
    const QStringList lines = RunProgram({m_home.file("TestSuite/Shapes.Plan")}, n);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), n) << all.toStdString() << m_output.constData();
    EXPECT_TRUE(lines.filter(QStringLiteral("SCRIPT ERROR")).isEmpty()) << all.toStdString();
    for (const multilinescripts::Script& script : multilinescripts::kScripts) {
        SCOPED_TRACE(script.name);
        QDirIterator it(m_home.file("TestSuite/Log"), {QLatin1String(script.name) + QStringLiteral("__0001-0001.Log")},
                        QDir::Files, QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext());
        QFile report(it.next());
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        const QStringList records = QString::fromUtf8(report.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QStringList logged;
        for (const QStringList& columns : RecordsOf(records, QStringLiteral("SendToLog")))
            logged << ReadColumn(columns.value(5));
        const QStringList expected = multilinescripts::DirectSendToLog(QString::fromUtf8(script.text));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(logged, expected) << records.join('\n').toStdString();
    }
}

// The table's scripts as a plan: each case logs what the engine logs when
// it runs the same text by itself, and every record of SendToLog and of
// the handset commands carries the line of the statement whose call made
// it, on every pass of a loop.
TEST_F(ProgramE2ETest, TableScriptsRunAsTheEngineRunsThemWithEachRecordAtItsStatement)
{
    RunTableAsAPlan(QStringLiteral(PAGE_BUILD_SCRIPTS), 60);
}

// The same for the table of main's forms, keyword members, yield and raw
// templates, written apart from the page build.
TEST_F(ProgramE2ETest, FormsTableScriptsRunAsTheEngineRunsThemWithEachRecordAtItsStatement)
{
    RunTableAsAPlan(QStringLiteral(PAGE_BUILD_SCRIPTS_FORMS), 18);
}

void ProgramE2ETest::RunTableAsAPlan(const QString& path, qsizetype least)
{
    const QList<pagebuildscripts::Script> scripts = pagebuildscripts::Load(path);
    ASSERT_GE(scripts.size(), least);
    QByteArray plan = "<TestPlan name=\"Table\" loop=\"1\" checked=\"1\">\r\n";
    for (const pagebuildscripts::Script& script : scripts) {
        const QByteArray name = script.name.toUtf8();
        m_home.write("TestSuite/Script/" + name + ".kx", script.text.toUtf8().replace("\n", "\r\n"));
        plan += "\t<TestCase name=\"" + name + "\" loop=\"1\" checked=\"1\" path=\"Script\\" + name + ".kx\"/>\r\n";
    }
    plan += "</TestPlan>\r\n";
    m_home.write("TestSuite/Table.Plan", plan);
    const int n = int(scripts.size());
    const QStringList lines = RunProgram({m_home.file("TestSuite/Table.Plan")}, n);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), n) << all.toStdString() << m_output.constData();
    EXPECT_TRUE(lines.filter(QStringLiteral("SCRIPT ERROR")).isEmpty()) << all.toStdString();
    for (const pagebuildscripts::Script& script : scripts) {
        SCOPED_TRACE(script.name.toStdString());
        const pagebuildscripts::DirectRun direct = pagebuildscripts::RunDirectly(script.text);
        ASSERT_EQ(direct.calls.size(), script.recordLines.size());
        QStringList expectedRecords;
        for (qsizetype i = 0; i < direct.calls.size(); ++i)
            expectedRecords << direct.calls[i].section(u'@', 0, 0) + u'@'
                                   + QStringLiteral("%1").arg(script.recordLines[i], 4, 10, QLatin1Char('0'));
        QDirIterator it(m_home.file("TestSuite/Log"), {script.name + QStringLiteral("__0001-0001.Log")}, QDir::Files,
                        QDirIterator::Subdirectories);
        ASSERT_TRUE(it.hasNext());
        QFile report(it.next());
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        QStringList logged;
        QStringList records;
        for (const QString& line : QString::fromUtf8(report.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList columns = line.split(u'\t');
            const QString command = columns.value(3);
            if (command == QLatin1String("SendToLog"))
                logged << ReadColumn(columns.value(5));
            if (command == QLatin1String("SendToLog") || command == QLatin1String("Touch")
                || command == QLatin1String("IsObjectByText"))
                records << command + u'@' + columns.value(2);
        }
        EXPECT_EQ(logged, direct.logged);
        EXPECT_EQ(records, expectedRecords);
    }
}

// A script of template substitutions nested without end (some 200 KB)
// ends its step with the engine's error at the script's line, and the
// program goes on to end normally.
TEST_F(ProgramE2ETest, TemplatesNestedWithoutEndEndTheStepWithAnErrorAtTheirLine)
{
    m_home.write("TestSuite/Script/Deep.kx", "function main() {\r\n"
                                             "    SendToLog(\"before\", \"BLUE\");\r\n"
                                             "    var t = " + QByteArray("`${").repeated(40000) + "1"
                                                 + QByteArray("}`").repeated(40000) + ";\r\n"
                                             "}\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Deep.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    const QStringList errors = lines.filter(QStringLiteral("SCRIPT ERROR"));
    ASSERT_EQ(errors.size(), 1) << all.toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("\t0003\t"))) << errors[0].toStdString();
}

// Every record carries the line of the statement that made it: on lines
// with control words, declarations or those letters inside words, in
// brace-less bodies, after a comment, over several lines and in a
// function. Each text says the line it is logged from.
TEST_F(ProgramE2ETest, RecordsCarryTheLineOfTheStatementThatMadeThem)
{
    m_home.write("TestSuite/Script/Lines.kx", "function report(text) {\r\n"                              // 1
                                              "    return SendToLog(text, \"BLUE\");\r\n"                 // 2
                                              "}\r\n"                                                    // 3
                                              "function main() {\r\n"                                    // 4
                                              "    var a = SendToLog(\"5\", \"BLUE\");\r\n"                // 5
                                              "    if (true) SendToLog(\"6\", \"BLUE\");\r\n"              // 6
                                              "    for (var i = 0; i < 1; i++) SendToLog(\"7\", \"BLUE\");\r\n" // 7
                                              "    if (false) {\r\n"                                     // 8
                                              "    } else SendToLog(\"9\", \"BLUE\");\r\n"                 // 9
                                              "    SendToLog(JSON.stringify(10), \"BLUE\");\r\n"           // 10
                                              "    var Wifi = 1; SendToLog(\"11\", \"BLUE\");\r\n"          // 11
                                              "    report(\"2\");\r\n"                                    // 12
                                              "    var format =\r\n"                                     // 13
                                              "        SendToLog(\"13\",\r\n"                              // 14
                                              "            \"BLUE\");\r\n"                                // 15
                                              "    if (format === undefined) // not logged yet\r\n"      // 16
                                              "        SendToLog(\"17\", \"BLUE\");\r\n"                   // 17
                                              "    SendToLog(\"18\", \"BLUE\");\r\n"                       // 18
                                              "}\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Lines.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    const QList<QStringList> records = RecordsOf(lines, QStringLiteral("SendToLog"));
    ASSERT_EQ(records.size(), 10) << all.toStdString();
    for (const QStringList& columns : records) {
        const QString text = ReadColumn(columns.value(5)).section(u' ', 0, 0);
        EXPECT_EQ(columns.value(2), QStringLiteral("%1").arg(text.toInt(), 4, 10, QLatin1Char('0'))) << columns.join(u'\t').toStdString();
    }
}

// The program copied without its script engine module: a script run says
// so in the run log and ends its step, and the program ends cleanly.
TEST_F(ProgramE2ETest, AMissingScriptEngineModuleIsReportedAndTheStepEnds)
{
    QTemporaryDir bin;
    const QString built = QFileInfo(QStringLiteral(QUIBEX_EXE)).absolutePath();
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIBEX_EXE), bin.filePath(QStringLiteral("Quibex"))));
    for (const char* part : {"libquibex_program.so", "libvorrax.so"})
        ASSERT_TRUE(QFile::copy(built + u'/' + QLatin1String(part), bin.filePath(QLatin1String(part)))) << part;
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

// A later start that names another file before the first start's run has
// begun: the later file runs, and the output pane says that the first
// file's run gave way to it.
TEST_F(ProgramE2ETest, ARunThatGivesWayToALaterStartIsSaid)
{
    m_home.write("TestSuite/Script/S.kx", "function main() {\r\n    SendToLog(\"from S\", \"BLUE\");\r\n}\r\n");
    m_home.write("TestSuite/Script/T.kx", "function main() {\r\n    SendToLog(\"from T\", \"BLUE\");\r\n}\r\n");
    StartProgram({m_home.file("TestSuite/Script/S.kx")});
    QThread::msleep(300);
    QProcess later;
    later.setProcessEnvironment(m_program.processEnvironment());
    later.setProcessChannelMode(QProcess::MergedChannels);
    later.start(m_exe, {m_home.file("TestSuite/Script/T.kx")});
    ASSERT_TRUE(later.waitForFinished(30000));
    EXPECT_EQ(later.exitCode(), 0) << later.readAll().constData();
    const QStringList lines = WaitForEnds(1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    EXPECT_EQ(lines.filter(QStringLiteral("from T")).size(), 1) << all.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("from S")).isEmpty()) << all.toStdString();
    const QString said = QStringLiteral("The run of %1 gave way to %2.")
                             .arg(m_home.file("TestSuite/Script/S.kx"), m_home.file("TestSuite/Script/T.kx"));
    EXPECT_EQ(QString::fromUtf8(m_output).count(said), 1) << m_output.constData();
}

// Two later starts at the same moment, before the first start's run has
// begun: they reach the window together, one of them runs, and both runs
// that gave way are said, the first start's and the other later start's.
TEST_F(ProgramE2ETest, EveryRunThatGivesWayToStartsThatComeTogetherIsSaid)
{
    const QStringList names = {QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("U")};
    for (const QString& name : names)
        m_home.write("TestSuite/Script/" + name + ".kx",
                     "function main() {\r\n    SendToLog(\"from " + name.toUtf8() + "\", \"BLUE\");\r\n}\r\n");
    const auto script = [this](const QString& name) { return m_home.file("TestSuite/Script/" + name + ".kx"); };
    StartProgram({script(QStringLiteral("S"))});
    QThread::msleep(300);
    QProcess later[2];
    for (int i = 0; i < 2; ++i) {
        later[i].setProcessEnvironment(m_program.processEnvironment());
        later[i].setProcessChannelMode(QProcess::MergedChannels);
        later[i].start(m_exe, {script(names[i + 1])});
    }
    for (QProcess& start : later) {
        ASSERT_TRUE(start.waitForFinished(30000));
        EXPECT_EQ(start.exitCode(), 0) << start.readAll().constData();
    }
    const QStringList lines = WaitForEnds(1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    EXPECT_TRUE(lines.filter(QStringLiteral("from S")).isEmpty()) << all.toStdString();
    const bool tRan = !lines.filter(QStringLiteral("from T")).isEmpty();
    const QString ran = names[tRan ? 1 : 2];
    const QString passed = names[tRan ? 2 : 1];
    EXPECT_EQ(lines.filter(QStringLiteral("from ") + passed).size(), 0) << all.toStdString();
    const QString output = QString::fromUtf8(m_output);
    EXPECT_EQ(output.count(QStringLiteral("The run of %1 gave way to ").arg(script(QStringLiteral("S")))), 1)
        << m_output.constData();
    EXPECT_EQ(output.count(QStringLiteral("The run of %1 gave way to %2.").arg(script(passed), script(ran))), 1)
        << m_output.constData();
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
    const QStringList lines = RunProgram({m_home.file("TestSuite/Gap.Plan")}, 2);
    const QString all = lines.join('\n');
    const QStringList ends = lines.filter(QStringLiteral("SCRIPT END"));
    ASSERT_EQ(ends.size(), 2) << all.toStdString() << m_output.constData();
    // The missing case's step ends with its records too: why, under a code
    // of its own, then its end.
    const qsizetype missing = lines.indexOf(lines.filter(QStringLiteral("Script file cannot be opened")).value(0));
    ASSERT_GE(missing, 0) << all.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("Script file cannot be opened")).size(), 1) << all.toStdString();
    const QStringList columns = lines[missing].split(u'\t');
    EXPECT_EQ(columns.value(0), QStringLiteral("0013")) << all.toStdString();
    EXPECT_EQ(columns.mid(4, 3), QStringList({"Missing", "1", "1"})) << all.toStdString();
    EXPECT_TRUE(columns.value(7).endsWith(QLatin1String("Missing.kx"))) << all.toStdString();
    EXPECT_TRUE(lines.value(missing + 1).contains(QLatin1String("\tSCRIPT END\tMissing\t"))) << all.toStdString();
    EXPECT_TRUE(ends[1].contains(QLatin1String("Second"))) << all.toStdString();
    EXPECT_FALSE(m_output.contains("MessageBox:")) << m_output.constData();
}

// ---- Nothing a script logs is lost, and every step ends

// The files below the run log whose names match `pattern`, by file name.
QMap<QString, QByteArray> LogFiles(const QString& root, const QString& pattern)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            files.insert(it.fileName(), f.readAll());
    }
    return files;
}

// A plan of one case a script, in order: TestSuite/<plan>.Plan, each case's
// script main() { <body> } in TestSuite/Script/<case>.kx.
void WritePlan(TempProgramFolder& home, const QByteArray& plan, const QList<std::pair<QByteArray, QByteArray>>& cases)
{
    QByteArray xml = "<TestPlan name=\"" + plan + "\" loop=\"1\" checked=\"1\">\r\n";
    for (const auto& [name, body] : cases) {
        home.write("TestSuite/Script/" + name + ".kx", "function main() {\r\n" + body + "}\r\n");
        xml += "\t<TestCase name=\"" + name + "\" loop=\"1\" checked=\"1\" path=\"Script\\" + name + ".kx\"/>\r\n";
    }
    home.write("TestSuite/" + plan + ".Plan", xml + "</TestPlan>\r\n");
}

// Long texts, a NUL, a text far beyond any field, empty lines inside a
// text, a lone surrogate: each reaches the SendToLog file whole with its
// colour tag, one file line for each of its lines (empty ones too), a lone
// surrogate written as the record writes it; and its record gives it back.
TEST_F(ProgramE2ETest, EveryTextAScriptLogsReachesItsFileWhole)
{
    const struct {
        QString text;
        const char* colour;
        const char* tag;
        QByteArray filed; // empty: the text's own UTF-8 bytes
    } cases[] = {
        {QStringLiteral("긴 문장 and words, ").repeated(20), "BLUE", "[[BLUE]]", {}},
        {QStringLiteral("before") + QChar(0) + QStringLiteral("after"), "RED", "[[RED]]", {}},
        {QString(7000, u'x') + QStringLiteral("end"), "", "", {}},
        {QStringLiteral("a\n\nb"), "GREEN", "[[GREEN]]", "a\r\n\r\nb"},
        {QStringLiteral("a\r\n\r\n\r\nb\n"), "", "", "a\r\n\r\n\r\nb"},
        {QStringLiteral("A") + QChar(0xD800) + QStringLiteral("Z"), "BLUE", "[[BLUE]]", "A\\uD800Z"},
        {QChar(0xDC00) + QStringLiteral("\U0001F600") + QChar(0xDBFF), "", "", "\\uDC00\xF0\x9F\x98\x80\\uDBFF"},
    };
    QByteArray script = "function main() {\r\n";
    QByteArray expected;
    for (const auto& c : cases) {
        script += "    SendToLog(" + JsLiteral(c.text) + ", \"" + c.colour + "\");\r\n";
        expected += c.tag + (c.filed.isEmpty() ? c.text.toUtf8() : c.filed) + "\r\n";
    }
    script += "}\r\n";
    ASSERT_GT(cases[0].text.toUtf8().size(), 259);
    m_home.write("TestSuite/Script/Logged.kx", script);
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Logged.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();

    const QMap<QString, QByteArray> logs = LogFiles(m_home.file(m_logFolder), QStringLiteral("*__SendToLog_*.Log"));
    ASSERT_EQ(logs.keys(), QStringList{"Logged.kx__SendToLog_0001-0001.Log"});
    EXPECT_EQ(logs.first(), expected);
    EXPECT_FALSE(m_output.contains("not sent")) << m_output.constData();
    const QList<QStringList> records = RecordsOf(lines, QStringLiteral("SendToLog"));
    ASSERT_EQ(records.size(), qsizetype(std::size(cases))) << all.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ReadColumn(records[qsizetype(i)].value(5)), cases[i].text + QStringLiteral(" | ") + QLatin1String(cases[i].colour));
}

// Both handsets linked by the first case's UsbConnect: that step and the
// next each have the slave's logcat capture beside the master's.
TEST_F(ProgramE2ETest, EveryStepCapturesTheSlavesLogcatOnceBothHandsetsAreLinked)
{
    WritePlan(m_home, "Both", {{"Link", "    UsbConnect();\r\n    SendToLog(\"linked\", \"BLUE\");\r\n"},
                               {"Linked", "    M.DeviceName();\r\n    S.DeviceName();\r\n"}});
    const QStringList lines = RunProgram({m_home.file("TestSuite/Both.Plan")}, 2);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 2) << all.toStdString() << m_output.constData();
    const QList<QStringList> names = RecordsOf(lines, QStringLiteral("DeviceName"));
    ASSERT_EQ(names.size(), 2) << all.toStdString();
    EXPECT_EQ(names[1].value(4), QStringLiteral("SLAVE")) << all.toStdString();
    const QString logcat = m_home.file(m_logFolder);
    EXPECT_EQ(LogFiles(logcat, QStringLiteral("*_MLC.txt")).keys(),
              QStringList({"Link__0001-0001_MLC.txt", "Linked__0001-0001_MLC.txt"}));
    EXPECT_EQ(LogFiles(logcat, QStringLiteral("*_SLC.txt")).keys(),
              QStringList({"Link__0001-0001_SLC.txt", "Linked__0001-0001_SLC.txt"}));
}

// A script that asks for its end and goes on, fails after its end, throws
// an object or leaves through Exit: each step's records lie between its
// SCRIPT RUN and its SCRIPT END, the error at its line, and the plan goes on
// to the next case only once the script has returned.
TEST_F(ProgramE2ETest, EveryStepEndsWithItsRecordsWhateverEndedItsScript)
{
    const struct {
        const char* name;
        const char* body;        // main's lines
        QStringList records;     // the step's records between its run and its end: word, then line and text
    } cases[] = {
        {"LateThrow", "    End_Execute(0);\r\n    throw \"late\";\r\n", {"SCRIPT ERROR 0003 late"}},
        {"LateError", "    End_Execute(0);\r\n    SendToLog(\"after the end\", \"BLUE\");\r\n    missing.call();\r\n",
         {"SendToLog 0003 after the end | BLUE", "SCRIPT ERROR 0004 ReferenceError: missing is not defined"}},
        {"Thrown", "    throw {reason: \"bad\", codes: [1, 2]};\r\n", {"SCRIPT ERROR 0002 {\"reason\":\"bad\",\"codes\":[1,2]}"}},
        {"Exited", "    SendToLog(\"first\", \"BLUE\");\r\n    Exit();\r\n    SendToLog(\"never\", \"BLUE\");\r\n",
         {"SendToLog 0002 first | BLUE"}},
        {"Next", "    SendToLog(\"next\", \"BLUE\");\r\n", {"SendToLog 0002 next | BLUE"}},
    };
    QList<std::pair<QByteArray, QByteArray>> steps;
    for (const auto& c : cases)
        steps.append(std::make_pair(QByteArray(c.name), QByteArray(c.body)));
    WritePlan(m_home, "Ends", steps);
    const QStringList lines = RunProgram({m_home.file("TestSuite/Ends.Plan")}, int(std::size(cases)));
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), qsizetype(std::size(cases))) << all.toStdString() << m_output.constData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype at = 0; // the report files are read in the order of their names
        while (at < lines.size() && !lines[at].contains(QStringLiteral("\tSCRIPT RUN\t%1\t").arg(QLatin1String(c.name))))
            ++at;
        ASSERT_LT(at, lines.size()) << all.toStdString();
        QStringList records;
        for (++at; at < lines.size() && !lines[at].contains(QLatin1String("\tSCRIPT END\t")); ++at) {
            const QStringList columns = lines[at].split(u'\t');
            records << columns.value(3) + u' ' + columns.value(2) + u' '
                           + ReadColumn(columns.value(3) == QLatin1String("SCRIPT ERROR") ? columns.value(4) : columns.value(5));
        }
        ASSERT_LT(at, lines.size()) << all.toStdString();
        EXPECT_TRUE(lines[at].contains(QStringLiteral("\tSCRIPT END\t%1\t").arg(QLatin1String(c.name)))) << all.toStdString();
        EXPECT_EQ(records, c.records) << all.toStdString();
    }
}

// A failure reads as one in every record: a UsbConnect that linked both
// handsets answers TRUE, a Type the handset could not take is refused
// before it is sent and says why.
TEST_F(ProgramE2ETest, ARefusedCommandSaysWhyAndUsbConnectSaysWhatItDid)
{
    m_home.write("TestSuite/Script/Refused.kx", "function main() {\r\n"
                                                "    UsbConnect();\r\n"
                                                "    M.Type(\"two\\nlines\");\r\n"
                                                "    M.Type(\"one line\");\r\n"
                                                "}\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Refused.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    const QList<QStringList> connects = RecordsOf(lines, QStringLiteral("UsbConnect"));
    ASSERT_EQ(connects.size(), 1) << all.toStdString();
    EXPECT_EQ(connects[0].mid(0, 1) + connects[0].mid(2, 3), QStringList({"0017", "0002", "UsbConnect", "TRUE"}));
    const QList<QStringList> types = RecordsOf(lines, QStringLiteral("Type"));
    ASSERT_EQ(types.size(), 2) << all.toStdString();
    EXPECT_EQ(ReadColumn(types[0].value(6)), QStringLiteral("FALSE (the text holds a line end, not sent)"));
    EXPECT_EQ(types[1].value(6), QStringLiteral("TRUE")) << all.toStdString();
    QList<QByteArray> typed;
    for (const QByteArray& request : s_sim->Simulator().Requests("master", "agent"))
        if (request.startsWith("type "))
            typed << request;
    ASSERT_EQ(typed.size(), 1) << "the refused text never reaches the handset";
    EXPECT_TRUE(typed[0].startsWith("type one line")) << typed[0].constData();
}

// ---- Serial peers: the handsets' modem ports and the LoRa module

// A modem or LoRa module behind a pseudo-terminal that the option file maps
// to a COM port: each command (up to its carriage return) gets the answer
// its table gives, after that answer's delay; a command the table holds no
// answer for hangs the line up.
class SerialPeer {
public:
    struct Answer {
        int delayMs = 0;
        QByteArray bytes;
    };
    explicit SerialPeer(std::map<QByteArray, Answer> answers) : m_answers(std::move(answers))
    {
        m_thread = std::thread([this] { Serve(); });
    }
    ~SerialPeer()
    {
        m_stop = true;
        m_thread.join();
    }
    const QString& Device() const { return m_pty.Device(); }
    // The commands as the peer read them, in order.
    QList<QByteArray> Heard()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_heard;
    }

private:
    void Serve()
    {
        QByteArray got;
        while (!m_stop && m_pty.IsOpen()) {
            got += m_pty.ReadAvailable();
            const qsizetype end = got.indexOf('\r');
            if (end < 0) {
                QThread::msleep(5);
                continue;
            }
            const QByteArray command = got.left(end).trimmed(); // a line feed after CR starts the next
            got.remove(0, end + 1);
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_heard << command;
            }
            const auto it = m_answers.find(command);
            if (it == m_answers.end()) {
                m_pty.CloseMaster();
                return;
            }
            QThread::msleep(it->second.delayMs);
            m_pty.WriteSome(it->second.bytes);
        }
    }

    PtyPeer m_pty;
    std::map<QByteArray, Answer> m_answers;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    QList<QByteArray> m_heard;
    std::thread m_thread;
};

// A modem port that did not open or a modem that did not say OK, a LoRa
// module that does not answer, answers one line of two or goes away: each
// command's record says it failed and why, while the script gets what it
// always gets ("" from AtCommand, "Error" from the module commands). An
// answer that comes after its command gave up is drained before the next
// command goes out, never taken as that command's answer.
TEST_F(ProgramE2ETest, SerialCommandsThatFailAreRecordedWithTheirCause)
{
    SerialPeer modem({{"AT+CSQ", {0, "+CSQ: 20,99\r\nOK\r\n"}}, {"AT+CFUN=9", {0, "ERROR\r\n"}}});
    SerialPeer module({{"AT+NONE", {0, ""}},
                       {"AT+ONE", {0, "OK\r\n"}},
                       {"AT+A", {800, "LATE1\r\nOK\r\n"}},
                       {"AT+B", {300, "B1\r\nOK\r\n"}}});
    ASSERT_FALSE(modem.Device().isEmpty());
    ASSERT_FALSE(module.Device().isEmpty());
    m_home.write("Quibex_Option.ini", "[COM PORTS]\r\nCOM7=" + module.Device().toUtf8() + "\r\nCOM8="
                                          + modem.Device().toUtf8() + "\r\nCOM9=" + m_home.file("gone/tty9").toUtf8()
                                          + "\r\n");
    DeviceAssignment a;
    a.FromBytes(m_home.read("DeviceInfo.cfg"));
    a.nSlaveComPort = 8; // the master has no modem port
    m_home.write("DeviceInfo.cfg", a.ToBytes());
    m_home.write("TestSuite/Script/Serial.kx", "function main() {\r\n"
                                               "    SendToLog(\"at [\" + M.AtCommand(\"AT+CFUN=1\") + \"]\", \"\");\r\n"
                                               "    UsbConnect();\r\n"
                                               "    S.AtCommand(\"AT+CSQ\");\r\n"
                                               "    S.AtCommand(\"AT+CFUN=9\");\r\n"
                                               "    DevOpen(9, 115200);\r\n"
                                               "    DevOpen(7, 115200);\r\n"
                                               "    SendToLog(\"none \" + DevSetATCmd(\"AT+NONE\"), \"\");\r\n"
                                               "    SendToLog(\"one \" + DevGetATCmd(\"AT+ONE\"), \"\");\r\n"
                                               "    DevGetATCmd(\"AT+A\");\r\n"
                                               "    DevGetATCmd(\"AT+B\");\r\n"
                                               "    SendToLog(\"lost \" + DevSetATCmd(\"AT+BYE\"), \"\");\r\n"
                                               "    SendToLog(\"gone \" + DevSetATCmd(\"AT+B\"), \"\");\r\n"
                                               "}\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Serial.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();

    // Each record: command, device, parameters, answer.
    const QStringList expected[] = {
        {"AtCommand", "COMMON", "M | AT+CFUN=1", "FAIL (the modem port did not open: COM0 is not mapped)"},
        {"SendToLog", "COMMON", "at [] | ", ""},
        {"AtCommand", "COMMON", "S | AT+CSQ", ""},
        {"AtCommand", "COMMON", "S | AT+CFUN=9", "FAIL (the modem's answer holds no OK: ERROR)"},
        {"DevOpen", "LORA", "9|115200", "FALSE (COM9 is not present)"},
        {"DevOpen", "LORA", "7|115200", "TRUE"},
        {"DevSetATCmd", "LORA", "AT+NONE", "Error (no answer from the module within 500 ms)"},
        {"SendToLog", "COMMON", "none Error | ", ""},
        {"DevGetATCmd", "LORA", "AT+ONE", "Error (1 of the 2 awaited lines came within 500 ms: OK)"},
        {"SendToLog", "COMMON", "one Error | ", ""},
        {"DevGetATCmd", "LORA", "AT+A", "Error (no answer from the module within 500 ms)"},
        {"DevGetATCmd", "LORA", "AT+B", "B1\r\nOK\r\n"},
        {"DevSetATCmd", "LORA", "AT+BYE", "Error (the module's port COM7 was lost)"},
        {"SendToLog", "COMMON", "lost Error | ", ""},
        {"DevSetATCmd", "LORA", "AT+B", "Error (the module's port COM7 was lost)"},
        {"SendToLog", "COMMON", "gone Error | ", ""},
    };
    QList<QStringList> records;
    for (const QString& line : lines) {
        const QStringList columns = line.split(u'\t');
        const QString command = columns.value(3);
        if (command == QLatin1String("AtCommand") || command.startsWith(QLatin1String("Dev"))
            || command == QLatin1String("SendToLog"))
            records << QStringList{command, columns.value(4), ReadColumn(columns.value(5)), ReadColumn(columns.value(6))};
    }
    ASSERT_EQ(records.size(), qsizetype(std::size(expected))) << all.toStdString();
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(records[qsizetype(i)].join(u'\t').toStdString(), expected[i].join(u'\t').toStdString());
    EXPECT_EQ(modem.Heard(), (QList<QByteArray>{"AT+CSQ", "AT+CFUN=9"}));
    EXPECT_EQ(module.Heard(), (QList<QByteArray>{"AT+NONE", "AT+ONE", "AT+A", "AT+B", "AT+BYE"}));
    // The late answer was drained before AT+B went out, and traced.
    EXPECT_TRUE(m_output.contains("Drained before AT+B (no answer to it) ========LATE1\r\nOK\r\n")) << m_output.constData();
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

    // The handsets plugged back after a pull, listed by the adb server.
    void PlugBack()
    {
        QString error;
        if (!s_sim->Simulator().Running()) {
            ASSERT_TRUE(s_sim->Simulator().Restart(&error)) << error.toStdString();
        }
        ASSERT_TRUE(s_sim->Server().WaitForDevices({"emulator-5554", "emulator-5556"}, 15000, &error)) << error.toStdString();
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
        // The step's records end with the stop and the step's own end; a
        // stop that came between two steps is in the run's log, under the
        // step before it.
        const auto stopped = [](const QStringList& lines) {
            static const QRegularExpression betweenSteps(QStringLiteral("\tStop\t.*\t[^\t]+__\\d{4}-\\d{4}$"));
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].contains(QLatin1String("\tStop\t")))
                    return (i + 1 < lines.size() && lines[i + 1].contains(QLatin1String("\tSCRIPT END\t")))
                           || betweenSteps.match(lines[i]).hasMatch();
            return false;
        };
        const QStringList lines = WaitForReport(stopped);
        atStop();
        const qint64 stoppedMs = sincePull.elapsed();
        const QStringList after = lines.mid(pulledAt);
        std::cout << "[ lost handset ] the run stopped " << stoppedMs << " ms after the pull\n";
        // The pull takes both handsets, and either loss may be seen first:
        // the run log says that one, then that the run stopped, then the
        // step's end. The other handset's loss stands before the Stop when
        // it was seen before the stop ended the run, and is not filed after.
        static const QRegularExpression aLoss(QStringLiteral("\tADB Device Changed\temulator-555[46](\t|$)"));
        const QStringList losses = after.filter(aLoss);
        EXPECT_GE(losses.size(), 1) << after.join('\n').toStdString();
        for (const char* serial : {"emulator-5554", "emulator-5556"})
            EXPECT_LE(losses.filter(QLatin1String(serial)).size(), 1) << after.join('\n').toStdString();
        EXPECT_EQ(after.filter(QStringLiteral("\tADB Device Changed\t")).size(), losses.size()) << after.join('\n').toStdString();
        EXPECT_EQ(after.filter(QStringLiteral("\tStop\t")).size(), 1) << after.join('\n').toStdString();
        EXPECT_TRUE(stopped(after)) << after.join('\n').toStdString();
        // Once the loss is in the log, no command answers success.
        const qsizetype said = after.indexOf(losses.value(0));
        for (qsizetype i = said; i >= 0 && i < after.size(); ++i)
            EXPECT_FALSE(after[i].contains(QLatin1String("\tTRUE"))) << after.join('\n').toStdString();
        // A command the lost handset could not carry out says so: never a
        // plain FALSE or an empty name as if the handset had answered.
        for (const QString& line : after) {
            EXPECT_FALSE(line.endsWith(QLatin1String("\tFALSE"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QLatin1String("\tDeviceName\t")) && line.endsWith(u'\t')) << line.toStdString();
        }
        // Every record that failed after the pull failed of the loss, and
        // says so after the loss is said: a master's or a slave's command
        // names its own handset's loss, whichever was seen first.
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (!after[i].contains(QLatin1String("\tFALSE (")) && !after[i].contains(QLatin1String("\tFAIL (")))
                continue;
            EXPECT_GT(i, said) << after.join('\n').toStdString();
            EXPECT_TRUE(QRegularExpression(OwnLossCause(after[i])).match(after[i]).hasMatch()) << after[i].toStdString();
        }
        // Nothing runs on: the log stays as it was at the stop, but for the
        // record of the one command that was under way then, which the step
        // no longer takes: the run's log files it under the step's name. A
        // loss seen after the run's end is no record of the run.
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 1500)
            Drain(20);
        const QStringList later = ReportLines().mid(lines.size());
        EXPECT_LE(later.size(), 1) << later.join('\n').toStdString();
        for (const QString& line : later) {
            EXPECT_FALSE(line.contains(QLatin1String("\tADB Device Changed\t"))) << line.toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\t[^\t]+__\\d{4}-\\d{4}$")).match(line).hasMatch())
                << line.toStdString();
        }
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
// the server's restart is held until three seconds after the pull; the
// device list then read leaves "listed" behind. With "no-server" the
// restart starts no server.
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
                                "if [ \"$1\" = devices ] && [ -e \"$here/no-server\" ]; then\n"
                                "    exit 1\n"
                                "fi\n"
                                "if [ \"$1\" = devices ] && [ -e \"$here/pulled\" ]; then\n"
                                "    while [ -d \"$here\" ] && [ ! -e \"$here/grace-over\" ]; do sleep 0.01; done\n"
                                "    " + adb.toUtf8() + " \"$@\"\n"
                                "    status=$?\n"
                                "    touch \"$here/listed\"\n"
                                "    exit $status\n"
                                "fi\n"
                                "exec " + adb.toUtf8() + " \"$@\"\n");
        ASSERT_TRUE(QFile::setPermissions(AdbFile("adb"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString AdbFile(const char* name) const { return m_home.file(QStringLiteral("ADB/") + QLatin1String(name)); }
    // Arms the script, does `then` (what makes the program stop the
    // server) and pulls the handsets when the script asks.
    void PullAtTheNextServerStop(const std::function<void()>& then = [] {})
    {
        for (const char* left : {"pull-now", "pulled", "grace-over", "listed"})
            QFile::remove(AdbFile(left));
        m_home.write("ADB/armed", "");
        then();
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
    // The stopped script's UsbConnect sends nothing more and holds nothing.
    EXPECT_EQ(EndProgram(), 0);
    ShowLossTraces();
}

// A fast loop of touches after UsbConnect, on the master or on both
// handsets in turn, the handsets pulled once the touches have begun: the
// run stops with Stop, no touch after the loss answers success, and every
// touch that failed names its own handset's loss, after the loss seen
// first (the slave's may be, also when only the master is touched).
TEST_F(LostHandsetE2ETest, PullingTheHandsetsDuringAFastLoopStopsTheRun)
{
    const struct {
        const char* name;
        const char* touches; // the loop's body
        int begun;           // touches filed before the pull
    } cases[] = {
        {"master", "        M.Touch(5, 5, 0);\r\n", 2},
        {"both", "        M.Touch(5, 5, 0);\r\n        S.Touch(5, 5, 0);\r\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        PlugBack();
        if (HasFatalFailure())
            return;
        m_home.write("TestSuite/Script/Touches.kx", QByteArray("function main() {\r\n"
                                                               "    UsbConnect();\r\n"
                                                               "    for (var i = 0; i < 1000; i++) {\r\n")
                                                        + c.touches + "    }\r\n}\r\n");
        StartProgram({m_home.file("TestSuite/Script/Touches.kx")});
        PullMasterWhen(Holds(QStringLiteral("\tTouch\t"), c.begun));
        EXPECT_EQ(EndProgram(), 0);
        ShowLossTraces();
    }
}

// Loops of touches and waits, the handsets pulled at different points of
// them: twenty times in a loop of short waits, where the loss is mostly
// seen by a touch, and twice during a long wait, which the loss cuts
// short. No wait after the loss reads as done (PullMasterWhen checks that
// no record after the loss answers TRUE); a wait the loss cut short did
// not wait its time, and its record says it failed of the loss.
TEST_F(LostHandsetE2ETest, AWaitALossCutShortIsNoFullWait)
{
    const struct {
        const char* wait; // SetWait's milliseconds
        int pulls;
        bool cutShort;    // the pull comes during a wait: the loss cuts it short
    } loops[] = {{"40", 20, false}, {"5000", 2, true}};
    for (const auto& loop : loops) {
        m_home.write("TestSuite/Script/Waits.kx", QByteArray("function main() {\r\n"
                                                             "    UsbConnect();\r\n"
                                                             "    for (var i = 0; i < 100000; i++) {\r\n"
                                                             "        M.Touch(5, 5, 0);\r\n"
                                                             "        SetWait(") + loop.wait + ");\r\n"
                                                  "    }\r\n"
                                                  "}\r\n");
        for (int pull = 1; pull <= loop.pulls; ++pull) {
            SCOPED_TRACE("SetWait(" + std::string(loop.wait) + "), pull " + std::to_string(pull));
            QDir(m_home.file("TestSuite/Log")).removeRecursively();
            PlugBack();
            if (HasFatalFailure())
                return;
            StartProgram({m_home.file("TestSuite/Script/Waits.kx")});
            // A touch's record comes as its wait begins, a wait's as the next
            // touch goes out: pulled at once, the touch is under way; a
            // little later, the next wait.
            const QString ready = loop.cutShort ? QStringLiteral("\tTouch\t") : QStringLiteral("\tSetWait\t");
            PullMasterWhen(Holds(ready, 2 + pull % 3), [pull] {
                QThread::msleep(unsigned(pull % 4) * 12);
                s_sim->Simulator().Kill();
            });
            // Every wait of the run: the ones before the loss waited their
            // time; the one the loss cut short is filed in the step, or in
            // the run's log when the stop ended the step before it.
            const QStringList lines = ReportLines();
            const QList<QStringList> waits = RecordsOf(lines, QStringLiteral("SetWait"));
            for (const QStringList& wait : waits)
                EXPECT_TRUE(wait.value(6) == QLatin1String("TRUE")
                            || QRegularExpression(OwnLossCause(wait.join(u'\t'))).match(wait.value(6)).hasMatch())
                    << wait.join(u'\t').toStdString();
            if (loop.cutShort) {
                ASSERT_FALSE(waits.isEmpty()) << lines.join('\n').toStdString();
                EXPECT_NE(waits.last().value(6), QLatin1String("TRUE")) << lines.join('\n').toStdString();
            }
            EXPECT_EQ(EndProgram(), 0);
            ShowLossTraces();
        }
    }
}

// The handsets pulled after a run has ended, from at once to seconds after
// its SCRIPT END: the loss belongs to no run. The run's files stay as the
// run left them (no loss, no Stop for a step that ended on its own, no
// run.Log); the trace says the loss.
TEST_F(LostHandsetE2ETest, AHandsetPulledAfterTheRunBelongsToNoRun)
{
    m_home.write("TestSuite/Script/Short.kx", "function main() {\r\n"
                                              "    UsbConnect();\r\n"
                                              "    SendToLog(\"linked\", \"BLUE\");\r\n"
                                              "}\r\n");
    for (const int delayMs : {0, 0, 5, 10, 20, 40, 100, 400, 1500}) {
        SCOPED_TRACE("pulled " + std::to_string(delayMs) + " ms after the end");
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        PlugBack();
        if (HasFatalFailure())
            return;
        m_output.clear();
        StartProgram({m_home.file("TestSuite/Script/Short.kx")});
        const QStringList ended = WaitForReport(Holds(QStringLiteral("\tSCRIPT END\t")), 60000);
        ASSERT_EQ(ended.filter(QStringLiteral("\tSCRIPT END\t")).size(), 1) << ended.join('\n').toStdString() << m_output.constData();
        QElapsedTimer sinceEnd;
        sinceEnd.start();
        while (sinceEnd.elapsed() < delayMs)
            Drain(1);
        s_sim->Simulator().Kill();
        // The program sees the handsets go (its device list follows the adb
        // server) and says the first while it still links them, then has
        // time to file what it would.
        static const QRegularExpression said(QStringLiteral("handset emulator-555[46] was lost after the run"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 15000 && !said.match(QString::fromUtf8(m_output)).hasMatch())
            Drain(20);
        EXPECT_TRUE(said.match(QString::fromUtf8(m_output)).hasMatch()) << m_output.constData();
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 1000)
            Drain(20);
        const QStringList lines = ReportLines();
        const std::string shown = lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("\tADB Device Changed\t")).size(), 0) << shown;
        EXPECT_EQ(lines.filter(QStringLiteral("\tStop\t")).size(), 0) << shown;
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains(QLatin1String("\tSCRIPT END\tShort.kx\t"))) << shown;
        const QStringList runs = QDir(m_home.file("TestSuite/Log")).entryList({QStringLiteral("LOG__*")}, QDir::Dirs);
        ASSERT_EQ(runs.size(), 1) << shown;
        EXPECT_FALSE(QFile::exists(m_home.file("TestSuite/Log/" + runs[0] + "/run.Log"))) << shown;
        EXPECT_EQ(EndProgram(), 0);
    }
}

// The master pulled while a script's UsbConnect restarts the agents, as
// the master is asked for each of these shell steps in turn: UsbConnect
// does not answer success, and the run stops with Stop.
TEST_F(LostHandsetE2ETest, PullingTheMasterDuringUsbConnectStopsTheRun)
{
    m_home.write("TestSuite/Script/Touches.kx", "function main() {\r\n"
                                                "    UsbConnect();\r\n"
                                                "    for (var i = 0; i < 1000; i++) {\r\n"
                                                "        M.Touch(5, 5, 0);\r\n"
                                                "    }\r\n"
                                                "}\r\n");
    for (const char* step : {"ps qoragent", "/data/local/tmp/qoragent", "getprop"}) {
        SCOPED_TRACE(step);
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        PlugBack();
        if (HasFatalFailure())
            return;
        s_sim->Simulator().ClearLog();
        StartProgram({m_home.file("TestSuite/Script/Touches.kx")});
        const auto asked = [step](const QStringList&) {
            for (const QByteArray& request : s_sim->Simulator().Requests("master", "shell"))
                if (request.startsWith(step))
                    return true;
            return false;
        };
        const QStringList after = PullMasterWhen(asked);
        // Filed only when it ended before the stop ended the step.
        const QList<QStringList> connects = RecordsOf(after, QStringLiteral("UsbConnect"));
        ASSERT_LE(connects.size(), 1) << after.join('\n').toStdString();
        for (const QStringList& connect : connects)
            EXPECT_TRUE(ReadColumn(connect.value(4)).startsWith(QLatin1String("FALSE ("))) << after.join('\n').toStdString();
        EXPECT_EQ(EndProgram(), 0);
        ShowLossTraces();
    }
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

// The handset hangs on the name request it was sent, and is pulled while
// the request waits: the request is lost in flight. Its record, if the run
// still files it before the stop, says it failed (PullMasterWhen checks
// every record after the pull).
TEST_F(LostHandsetE2ETest, ARequestLostInFlightIsRecordedAsAFailure)
{
    m_home.write("TestSuite/Script/Names.kx", "function main() {\r\n"
                                              "    UsbConnect();\r\n"
                                              "    for (var i = 0; i < 100000; i++) {\r\n"
                                              "        M.DeviceName();\r\n"
                                              "    }\r\n"
                                              "}\r\n");
    StartProgram({m_home.file("TestSuite/Script/Names.kx")});
    PullMasterWhen(Holds(QStringLiteral("\tDeviceName\t"), 2), [this] {
        const auto asked = [] {
            qsizetype count = 0;
            for (const QByteArray& request : s_sim->Simulator().Requests("master", "shell"))
                count += request.contains("getprop") ? 1 : 0;
            return count;
        };
        ASSERT_TRUE(s_sim->Simulator().Control(QStringLiteral("master shell-hold")));
        // The loop asks without a pause: a request that came while the hold
        // was being armed is held already and counted here, else the next
        // one comes at once.
        const qsizetype before = asked();
        QElapsedTimer t;
        t.start();
        while (asked() <= before && t.elapsed() < 300)
            Drain(5);
        s_sim->Simulator().Kill();
    });
    EXPECT_EQ(EndProgram(), 0);
    ShowLossTraces();
}

// No handset to link: UsbConnect's record says it failed and why, and the
// script goes on.
TEST_F(LostHandsetE2ETest, AUsbConnectThatLinksNoHandsetIsRecordedAsAFailure)
{
    s_sim->Simulator().Kill();
    QElapsedTimer gone;
    gone.start();
    while (s_sim->Server().Adb({"devices"}).output.contains("emulator-") && gone.elapsed() < 30000)
        QThread::msleep(100);
    ASSERT_FALSE(s_sim->Server().Adb({"devices"}).output.contains("emulator-")) << "the adb server still lists the handsets";
    m_home.write("TestSuite/Script/Alone.kx", "function main() {\r\n"
                                              "    UsbConnect();\r\n"
                                              "    SendToLog(\"after\", \"BLUE\");\r\n"
                                              "}\r\n");
    const QStringList lines = RunProgram({m_home.file("TestSuite/Script/Alone.kx")}, 1);
    const QString all = lines.join('\n');
    ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
    const QList<QStringList> connects = RecordsOf(lines, QStringLiteral("UsbConnect"));
    ASSERT_EQ(connects.size(), 1) << all.toStdString();
    EXPECT_EQ(connects[0].value(0), QStringLiteral("0017"));
    const QString answer = ReadColumn(connects[0].value(4));
    EXPECT_TRUE(answer.startsWith(QLatin1String("FALSE (")) && answer.endsWith(u')') && answer.size() > 8)
        << answer.toStdString();
    EXPECT_EQ(RecordsOf(lines, QStringLiteral("SendToLog")).size(), 1) << all.toStdString();
}

// ---- Boxes nobody attends, and the end of the program while a box waits

// No box in a run named on the command line or in a plan run: the box's
// text is in the run log, the command is recorded with its answer (a switch
// that failed answers FALSE) and the run goes on to its end.
TEST_F(ProgramE2ETest, ABoxInAnUnattendedRunGoesToTheRunLogAndTheRunGoesOn)
{
    struct Case {
        const char* name;
        const char* body;          // main's lines
        bool asPlan;               // run as the one case of a plan
        const char* boxText;
        const char* commandRecord; // the command's record, empty for none
    };
    const Case cases[] = {
        {"FTConnect without an FT232", "    FTInit();\r\n    FTConnect();\r\n", false, "Connection Fail !!!",
         "\tFTConnect\t"},
        {"FTUSBOn before FTConnect", "    FTInit();\r\n    FTUSBOn();\r\n", false, "Please Connect to FT232", "\tFTUSBOn\t"},
        {"alert in a plan", "    alert(\"Insert the SIM card\");\r\n", true, "Insert the SIM card", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        m_home.write("TestSuite/Script/Box.kx", QByteArray("function main() {\r\n") + c.body
                                                    + "    SendToLog(\"after\", \"BLUE\");\r\n}\r\n");
        m_home.write("TestSuite/Box.Plan", "<TestPlan name=\"Box\" loop=\"1\" checked=\"1\">\r\n"
                                           "\t<TestCase name=\"Box\" loop=\"1\" checked=\"1\" path=\"Script\\Box.kx\"/>\r\n"
                                           "</TestPlan>\r\n");
        const QStringList lines =
            RunProgram({m_home.file(c.asPlan ? "TestSuite/Box.Plan" : "TestSuite/Script/Box.kx")}, 1);
        const QString all = lines.join('\n');
        ASSERT_EQ(lines.filter(QStringLiteral("SCRIPT END")).size(), 1) << all.toStdString() << m_output.constData();
        const QList<QStringList> box = RecordsOf(lines, QStringLiteral("MessageBox"));
        ASSERT_EQ(box.size(), 1) << all.toStdString();
        // A kind of its own: no reader counts it as a command.
        EXPECT_EQ(box[0].value(0), QStringLiteral("0012")) << all.toStdString();
        EXPECT_EQ(box[0].value(4), QLatin1String(c.boxText)) << all.toStdString();
        if (*c.commandRecord) {
            const QStringList command = lines.filter(QLatin1String(c.commandRecord));
            ASSERT_EQ(command.size(), 1) << all.toStdString();
            EXPECT_TRUE(command[0].endsWith(QLatin1String("\tFALSE"))) << command[0].toStdString();
        }
        EXPECT_EQ(lines.filter(QStringLiteral("SendToLog")).size(), 1) << all.toStdString();
    }
}

class DesktopE2ETest : public RestartPullE2ETest {
protected:
    void SetUp() override
    {
        RestartPullE2ETest::SetUp();
        m_desktop = std::make_unique<Desktop>();
        ASSERT_TRUE(m_desktop->IsUp()) << m_desktop->Problem().toStdString();
    }

    // The program's main window, once it is up.
    QByteArray MainWindow() const
    {
        return m_desktop->Shell(QStringLiteral("timeout 60 xdotool search --sync --onlyvisible --name '^Quibex Tool$' | head -n 1"));
    }
    // The program's boxes share the window's title.
    int QuibexWindows() const
    {
        return m_desktop->Shell(QStringLiteral("xdotool search --onlyvisible --name '^Quibex Tool$' | wc -l")).toInt();
    }
    // Waits until the About box has come and gone: the keys typed before it
    // have reached the window.
    void SyncKeys(const QByteArray& wid) const
    {
        m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool key --delay 100 alt+h a; "
                         "timeout 60 xdotool search --sync --onlyvisible --name 'Orvanti Infomation' >/dev/null; "
                         "xdotool key Escape; "
                         "timeout 60 sh -c 'while xdotool search --onlyvisible --name \"Orvanti Infomation\" >/dev/null; do sleep 0.1; done'");
    }
    enum class Close { CloseBox, FileExit, Terminate };
    // Ends the program the user's way; how long it took to end (-1: it did not end).
    qint64 CloseProgram(Close how, const QByteArray& wid)
    {
        QElapsedTimer t;
        t.start();
        switch (how) {
        case Close::CloseBox:
            m_desktop->ClickCloseBox(wid);
            break;
        case Close::FileExit:
            m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool key --delay 100 alt+f x");
            break;
        case Close::Terminate:
            SendTerm(m_program);
            break;
        }
        const qint64 started = t.elapsed(); // the hand's own time: the pointer's travel, the keys
        t.restart();
        const bool ended = m_program.waitForFinished(30000);
        m_output += m_program.readAll();
        if (!ended) {
            m_program.kill();
            m_program.waitForFinished(10000);
            return -1;
        }
        (void)started;
        return t.elapsed();
    }
    // Closes the program `how`: it ends within 2 s, cleanly.
    void CloseAndExpectTheEndAtOnce(const char* name, Close how, const QByteArray& wid)
    {
        const qint64 endedMs = CloseProgram(how, wid);
        std::cout << "[ closing ] " << name << ": ended " << endedMs << " ms after the close\n";
        EXPECT_GE(endedMs, 0) << "the program never ended";
        EXPECT_LE(endedMs, 2000);
        EXPECT_EQ(m_program.exitCode(), 0);
    }
    // Starts the program with `args`; once its window takes keys, forgets
    // the handsets' requests so far and presses `keys` (as xdotool names
    // them). The window, empty when it never came up.
    QByteArray StartAndPress(const QStringList& args, const QByteArray& keys)
    {
        StartProgram(args);
        const QByteArray wid = MainWindow();
        if (wid.isEmpty())
            return wid;
        SyncKeys(wid);
        s_sim->Simulator().ClearLog();
        m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool key --delay 100 " + keys);
        return wid;
    }
    void RestartHandsets()
    {
        QString error;
        if (!s_sim->Simulator().Running()) {
            ASSERT_TRUE(s_sim->Simulator().Restart(&error)) << error.toStdString();
        }
        s_sim->Server().Adb({"start-server"});
        ASSERT_TRUE(s_sim->Server().WaitForDevices({"emulator-5554", "emulator-5556"}, 15000, &error)) << error.toStdString();
    }

    static inline const std::pair<const char*, Close> kCloses[] = {
        {"close box", Close::CloseBox}, {"File > Exit", Close::FileExit}, {"SIGTERM", Close::Terminate}};
};

// ---- A handset pulled at any request of a short script's UsbConnect

// The script ends right after UsbConnect: the end races the stop that the
// loss asks for.
const QByteArray kConnectScript = "function main() {\r\n"
                                  "    var r = UsbConnect();\r\n"
                                  "    SendToLog(\"connect=\" + r, \"BLUE\");\r\n"
                                  "}\r\n";

// One window on a desktop runs the script again and again, as a user
// presses Run after each pull (the first run is the command line's).
class PulledConnectE2ETest : public DesktopE2ETest {
protected:
    // The requests the handsets were sent since the log was cleared.
    static int HandsetRequests()
    {
        int count = 0;
        for (const qbsim::LogEntry& entry : s_sim->Simulator().Log())
            count += QStringList{"shell", "sync", "framebuffer", "agent", "vsr"}.contains(entry.kind) ? 1 : 0;
        return count;
    }
    // Presses Run until a run log is begun (the window may still be on its
    // way back from the last run); false when none came.
    bool PressRun(const QByteArray& wid)
    {
        const QString logRoot = m_home.file("TestSuite/Log");
        for (int attempt = 0; attempt < 60; ++attempt) {
            m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool key F5");
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 150) {
                if (!QDir(logRoot).entryList({QStringLiteral("LOG__*")}, QDir::Dirs).isEmpty())
                    return true;
                Drain(10);
            }
        }
        return false;
    }
    // The step's report lines and the run's own, once the run log holds the
    // step's end and a Stop (at most 20 s); a box that came is closed and
    // said in `boxes`.
    std::pair<QStringList, QStringList> WaitForStoppedEnd(int* boxes)
    {
        QStringList step;
        QStringList run;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            step.clear();
            run.clear();
            QDirIterator it(m_home.file("TestSuite/Log"), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString name = it.next();
                QFile f(name);
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
                if (name.endsWith(QLatin1String("/run.Log")))
                    run = lines;
                else if (name.endsWith(QLatin1String("/Connect.kx__0001-0001.Log")))
                    step = lines;
            }
            const QStringList all = step + run;
            if (!all.filter(QStringLiteral("\tSCRIPT END\t")).isEmpty() && !all.filter(QStringLiteral("\tStop\t")).isEmpty())
                break;
            if (QuibexWindows() > 1) {
                ++*boxes;
                m_desktop->Shell("xdotool key Return");
            }
            Drain(20);
        }
        return {step, run};
    }
};

// Both handsets pulled a few milliseconds after each request of UsbConnect
// in turn, with that request in flight, in a script that ends right after
// it: every run log says the loss in the step, then the Stop, then a
// SCRIPT END that names the script; every failed record names the loss and
// comes after it; no box asks about anything.
TEST_F(PulledConnectE2ETest, APullAtAnyRequestOfUsbConnectLeavesTheLossTheStopAndANamedEnd)
{
    m_home.write("TestSuite/Script/Connect.kx", kConnectScript);
    const QString script = m_home.file("TestSuite/Script/Connect.kx");
    StartProgram({script});
    const QByteArray wid = MainWindow().trimmed();
    ASSERT_FALSE(wid.isEmpty());
    const QStringList first = WaitForReport(Holds(QStringLiteral("\tSCRIPT END\t")), 60000);
    ASSERT_EQ(first.filter(QStringLiteral("\tSendToLog\t")).size(), 1) << first.join('\n').toStdString();
    ASSERT_TRUE(first.filter(QStringLiteral("\tSendToLog\t"))[0].contains(QLatin1String("connect=1 | BLUE")))
        << first.join('\n').toStdString();
    const int requests = HandsetRequests();
    ASSERT_GT(requests, 3);

    std::cout << "[ pulled connect ] UsbConnect sends " << requests << " handset requests\n";

    constexpr int kRuns = 60;
    QElapsedTimer total;
    total.start();
    for (int run = 0; run < kRuns; ++run) {
        const int request = 1 + run % requests;
        const int delayMs = (run + run / requests) % 4;
        SCOPED_TRACE("pulled " + std::to_string(delayMs) + " ms after request " + std::to_string(request));
        PlugBack();
        if (HasFatalFailure())
            break;
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        ASSERT_TRUE(PressRun(wid)) << "Run never started a run";
        // Armed once the run is on (UsbConnect restarts the adb server
        // before its first request): the idle window asks the handsets too.
        s_sim->Simulator().ClearLog();
        ASSERT_TRUE(s_sim->Simulator().Control(QStringLiteral("pull-at %1 %2").arg(request).arg(delayMs)));
        int boxes = 0;
        const auto [step, late] = WaitForStoppedEnd(&boxes);
        const QString all = (step + QStringList{"-- run.Log:"} + late).join('\n');
        const std::string shown = all.toStdString();
        EXPECT_EQ(boxes, 0) << shown;
        // The simulator logs the request it ends on.
        const bool pulled = HandsetRequests() >= request;
        EXPECT_TRUE(pulled) << "UsbConnect sent fewer requests than before\n" << shown;
        if (!pulled) {
            s_sim->Simulator().Control(QStringLiteral("pull-at 0 0"));
            continue;
        }
        s_sim->Simulator().Kill(); // reaps it
        // The step: the loss, the Stop, the end that names its script.
        const QStringList ends = (step + late).filter(QStringLiteral("\tSCRIPT END\t"));
        ASSERT_EQ(ends.size(), 1) << shown;
        const QStringList end = ends[0].split(u'\t');
        EXPECT_EQ(end.mid(3, 4), (QStringList{"SCRIPT END", "Connect.kx", "1", "1"})) << shown;
        EXPECT_EQ(QFileInfo(end.value(7)).fileName(), QStringLiteral("Connect.kx")) << shown;
        EXPECT_EQ((step + late).filter(QStringLiteral("\tStop\t")).size(), 1) << shown;
        const auto firstWith = [&step](const QString& part) {
            for (qsizetype i = 0; i < step.size(); ++i)
                if (step[i].contains(part))
                    return i;
            return qsizetype(-1);
        };
        const qsizetype loss = firstWith(QStringLiteral("\tADB Device Changed\temulator-555"));
        const qsizetype stop = firstWith(QStringLiteral("\tStop\tConnect.kx\t"));
        const qsizetype stepEnd = step.indexOf(ends[0]);
        EXPECT_GE(loss, 0) << shown;
        EXPECT_GT(stop, loss) << shown;
        EXPECT_EQ(stepEnd, stop + 1) << shown;
        // What failed failed of the loss, and says so after it.
        for (qsizetype i = 0; i < step.size(); ++i) {
            const QString answer = step[i].section(u'\t', -1);
            const bool failed = step[i].contains(QLatin1String("\tFALSE (")) || step[i].contains(QLatin1String("\tFAIL ("));
            if (!failed)
                continue;
            EXPECT_GT(i, loss) << shown;
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\(handset emulator-555[46] was lost\\)$")).match(answer).hasMatch()
                        || QRegularExpression(QStringLiteral("\\(handset emulator-555[46] was lost\\)\t")).match(step[i]).hasMatch())
                << step[i].toStdString();
        }
    }
    std::cout << "[ pulled connect ] " << kRuns << " pulled runs took " << total.elapsed() << " ms\n";
    EXPECT_EQ(EndProgram(), 0);
    ShowLossTraces();
}


// The script reconnects again and again; the handsets go as the adb server
// restarts. The connect fails, and the program still ends at once whichever
// way it is closed.
TEST_F(DesktopE2ETest, AHandsetLostAsTheServerRestartsNeverHoldsTheEnd)
{
    const QByteArray script = "function main() {\r\n"
                              "    for (var i = 0; i < 100000; i++) {\r\n"
                              "        UsbDisconnect();\r\n"
                              "        UsbConnect();\r\n"
                              "        M.DeviceName();\r\n"
                              "    }\r\n"
                              "}\r\n";
    for (const auto& [name, how] : kCloses) {
        SCOPED_TRACE(name);
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        m_home.write("TestSuite/Script/Reconnect.kx", script);
        StartProgram({m_home.file("TestSuite/Script/Reconnect.kx")});
        const QByteArray wid = MainWindow();
        ASSERT_FALSE(wid.isEmpty());
        const QStringList before = WaitForReport(Holds(QStringLiteral("\tDeviceName\t"), 2));
        ASSERT_EQ(before.filter(QStringLiteral("\tDeviceName\t")).size(), 2) << before.join('\n').toStdString();
        // The handsets go the moment the program stops the adb server to
        // restart it: a cable pulled at the worst time.
        PullAtTheNextServerStop();
        // The failed connect: a box, or in this unattended run its record;
        // or the run already stopped for the lost handset.
        const auto failed = [this] {
            const QStringList lines = ReportLines();
            return QuibexWindows() > 1 || !lines.filter(QStringLiteral("\tMessageBox\t")).isEmpty()
                   || !lines.filter(QStringLiteral("\tStop\t")).isEmpty();
        };
        QElapsedTimer t;
        t.start();
        while (!failed() && t.elapsed() < 60000)
            Drain(50);
        std::cout << "[ closing ] " << name << ": boxes " << QuibexWindows() - 1 << ", box records "
                  << ReportLines().filter(QStringLiteral("\tMessageBox\t")).size() << " after " << t.elapsed() << " ms\n";
        CloseAndExpectTheEndAtOnce(name, how, wid);
        RestartHandsets();
    }
}

// A box the worker waits on (the window's Connect, the handsets gone as the
// server restarts) is open when the program is closed: it ends at once, and
// the edits typed before are kept in a copy beside the script.
TEST_F(DesktopE2ETest, ClosingOverABoxOfTheWorkerEndsAtOnceWithTheEditsKept)
{
    const QByteArray script = "function main() {\r\n    M.DeviceName();\r\n}\r\n";
    for (const auto& [name, how] : kCloses) {
        SCOPED_TRACE(name);
        m_home.write("TestSuite/Script/Typed.kx", script);
        QFile::remove(m_home.file("TestSuite/Script/Typed.kx.unsaved"));
        StartProgram({QStringLiteral("--open"), m_home.file("TestSuite/Script/Typed.kx")});
        const QByteArray wid = MainWindow();
        ASSERT_FALSE(wid.isEmpty());
        SyncKeys(wid);
        m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool type --delay 50 'typed '");
        SyncKeys(wid);
        // Device Control > Connect, and no adb server comes back from its
        // restart: the master's channel to it cannot be opened.
        m_home.write("ADB/no-server", "");
        m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool key --delay 100 alt+f Right Right Right c");
        QElapsedTimer t;
        t.start();
        while (QuibexWindows() < 2 && t.elapsed() < 60000)
            Drain(50);
        ASSERT_GE(QuibexWindows(), 2) << "no box came up" << m_output.constData();
        CloseAndExpectTheEndAtOnce(name, how, wid);
        QFile::remove(AdbFile("no-server"));
        EXPECT_EQ(m_home.read("TestSuite/Script/Typed.kx"), script);
        EXPECT_EQ(m_home.read("TestSuite/Script/Typed.kx.unsaved"), "typed " + script);
        RestartHandsets();
    }
}

// The window's Connect, the handsets gone as it restarts the adb server,
// waits for them in the device list the new server gives: closing then ends
// the program at once whichever way, the wait given up.
TEST_F(DesktopE2ETest, ClosingWhileTheConnectWaitsForTheDeviceListEndsAtOnce)
{
    for (const auto& [name, how] : kCloses) {
        SCOPED_TRACE(name);
        StartProgram(QStringList());
        const QByteArray wid = MainWindow();
        ASSERT_FALSE(wid.isEmpty());
        SyncKeys(wid);
        PullAtTheNextServerStop([&] {
            m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool key --delay 100 alt+f Right Right Right c");
        });
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(AdbFile("listed")) && t.elapsed() < 60000)
            Drain(5);
        ASSERT_TRUE(QFile::exists(AdbFile("listed"))) << m_output.constData();
        CloseAndExpectTheEndAtOnce(name, how, wid);
        RestartHandsets();
    }
}

// A script or plan named on the command line that cannot be opened: no box
// and no run; the output pane and the run log say why.
TEST_F(DesktopE2ETest, AFileOnTheCommandLineThatCannotBeOpenedOpensNoBox)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("Outside.Plan"));
    QFile plan(outside);
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.write("<TestPlan name=\"Outside\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n");
    plan.close();
    const struct {
        const char* what;
        QString path;
        const char* code; // of the record
        const char* reason;
    } cases[] = {
        {"missing script", m_home.file("TestSuite/Script/Missing.kx"), "0013", "Script file cannot be opened"},
        {"missing plan", m_home.file("TestSuite/Missing.Plan"), "0014", "Plan file cannot be opened"},
        {"plan outside the program folder", outside, "0015", "Plan file is not inside the program folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        m_output.clear();
        StartProgram({c.path});
        const QByteArray wid = MainWindow();
        ASSERT_FALSE(wid.isEmpty());
        const QStringList lines = WaitForReport(Holds(QLatin1String(c.reason)), 30000);
        const QStringList records = lines.filter(QLatin1String(c.reason));
        ASSERT_EQ(records.size(), 1) << lines.join('\n').toStdString() << m_output.constData();
        EXPECT_TRUE(records[0].startsWith(QLatin1String(c.code) + u'\t')) << records[0].toStdString();
        EXPECT_TRUE(records[0].contains(u'\t' + c.path)) << records[0].toStdString();
        // The run the command line asked for would have started by now.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && QuibexWindows() < 2)
            Drain(50);
        EXPECT_EQ(QuibexWindows(), 1);
        EXPECT_TRUE(s_sim->Simulator().Requests("master", "shell").isEmpty());
        EXPECT_EQ(EndProgram(), 0);
        EXPECT_FALSE(m_output.contains("MessageBox:")) << m_output.constData();
    }
}

// A run started from the editor waits on its script's box when a signal
// comes or the desktop session ends: the run stops as Stop stops it before
// the box goes, so nothing the script asks for after the box reaches a
// handset, and the step ends with the stop and its end. The program then
// ends cleanly.
TEST_F(DesktopE2ETest, AnEndFromOutsideDuringARunsBoxStopsTheRunBeforeTheBoxGoes)
{
    QProcess session;
    session.start(QStringLiteral(SESSION_MANAGER_EXE), QStringList());
    ASSERT_TRUE(session.waitForReadyRead(10000)) << session.readAllStandardError().constData();
    m_addedEnvironment.insert(QStringLiteral("SESSION_MANAGER"), QString::fromUtf8(session.readLine().trimmed()));
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"SIGTERM", [this] { SendSignal(m_program, SIGTERM); }},
        {"SIGINT", [this] { SendSignal(m_program, SIGINT); }},
        {"SIGHUP", [this] { SendSignal(m_program, SIGHUP); }},
        {"the session ends", [&session] {
             session.write("end\n");
             session.waitForBytesWritten(10000);
         }},
    };
    const QByteArray script = "function main() {\r\n"
                              "    UsbConnect();\r\n"
                              "    alert(\"Insert the SIM card\");\r\n"
                              "    M.Touch(5, 5, 0);\r\n"
                              "    SendToLog(\"after the box\", \"BLUE\");\r\n"
                              "}\r\n";
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        QDir(m_home.file("TestSuite/Log")).removeRecursively();
        m_home.write("TestSuite/Script/Alert.kx", script);
        m_output.clear();
        ASSERT_FALSE(StartAndPress({QStringLiteral("--open"), m_home.file("TestSuite/Script/Alert.kx")}, "F5").isEmpty());
        QElapsedTimer t;
        t.start();
        while (!(m_output.contains("MessageBox: Insert the SIM card") && QuibexWindows() >= 2) && t.elapsed() < 60000)
            Drain(50);
        ASSERT_GE(QuibexWindows(), 2) << "no box came up" << m_output.constData();
        end();
        EXPECT_TRUE(m_program.waitForFinished(30000));
        m_output += m_program.readAll();
        EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_program.exitCode(), 0);

        EXPECT_TRUE(Touches().isEmpty()) << m_output.constData();
        const QStringList lines = ReportLines();
        const QString all = lines.join('\n');
        EXPECT_TRUE(RecordsOf(lines, QStringLiteral("Touch")).isEmpty()) << all.toStdString();
        EXPECT_TRUE(RecordsOf(lines, QStringLiteral("SendToLog")).isEmpty()) << all.toStdString();
        // The step's last records: the stop, then its end.
        ASSERT_EQ(lines.filter(QStringLiteral("\tStop\t")).size(), 1) << all.toStdString();
        const qsizetype stop = lines.indexOf(lines.filter(QStringLiteral("\tStop\t")).first());
        EXPECT_EQ(stop, lines.size() - 2) << all.toStdString();
        EXPECT_TRUE(lines.last().contains(QLatin1String("\tSCRIPT END\t"))) << all.toStdString();
        RestartHandsets();
    }
}

// Device Control > Connect, the handsets pulled while the agent is being
// installed or as the adb server restarts: the user reads that they went,
// no step is said to succeed after that, and no box asks about the step
// their loss took down.
TEST_F(DesktopE2ETest, HandsetsLostDuringConnectAreSaidToHaveGoneWithoutABox)
{
    const auto connect = [this](const QByteArray& wid) {
        m_desktop->Shell("xdotool windowactivate --sync " + wid + "; xdotool key --delay 100 alt+f Right Right Right c");
    };
    const struct {
        const char* when;
        std::function<void(const QByteArray& wid)> pull;
    } cases[] = {
        // In the pause after the agent was made runnable: the agent's start
        // and its version request fail next.
        {"during the agent's installation",
         [&](const QByteArray& wid) {
             connect(wid);
             QElapsedTimer t;
             t.start();
             while (!s_sim->Simulator().Requests("master", "shell").contains("chmod 755 /data/local/tmp/qoragent")
                    && t.elapsed() < 60000)
                 Drain(5);
             ASSERT_TRUE(s_sim->Simulator().Requests("master", "shell").contains("chmod 755 /data/local/tmp/qoragent"))
                 << m_output.constData();
             s_sim->Simulator().Kill();
         }},
        {"as the adb server restarts", [&](const QByteArray& wid) { PullAtTheNextServerStop([&] { connect(wid); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        m_output.clear();
        StartProgram(QStringList());
        const QByteArray wid = MainWindow();
        ASSERT_FALSE(wid.isEmpty());
        SyncKeys(wid);
        s_sim->Simulator().ClearLog();
        const qsizetype startedAt = m_output.size();
        c.pull(wid);
        if (HasFatalFailure())
            return;
        QElapsedTimer sincePull;
        sincePull.start();
        int mostWindows = 1;
        while (!m_output.mid(startedAt).contains("SUCCESS :: DEVICE : [MSG : DISCONNECT]") && sincePull.elapsed() < 60000) {
            Drain(20);
            mostWindows = qMax(mostWindows, QuibexWindows());
        }
        const QByteArray after = m_output.mid(startedAt);
        EXPECT_EQ(mostWindows, 1) << after.constData();
        EXPECT_FALSE(after.contains("MessageBox:")) << after.constData();
        const qsizetype master = after.indexOf("FAIL :: MASTER : 000 : [MSG : HANDSET emulator-5554 DISCONNECTED DURING CONNECT]");
        const qsizetype slave = after.indexOf("FAIL :: SLAVE : 000 : [MSG : HANDSET emulator-5556 DISCONNECTED DURING CONNECT]");
        const qsizetype disconnected = after.indexOf("SUCCESS :: DEVICE : [MSG : DISCONNECT]");
        ASSERT_GE(master, 0) << after.constData();
        EXPECT_GT(slave, master) << after.constData();
        ASSERT_GT(disconnected, slave) << after.constData();
        // Between the loss and the disconnect: the failed step, no success.
        const QByteArray steps = after.mid(slave, disconnected - slave);
        EXPECT_FALSE(steps.contains("SUCCESS ::")) << after.constData();
        EXPECT_TRUE(steps.contains("FAIL :: MASTER : 000 : [MSG : ") || steps.contains("FAIL :: DEVICE : [MSG : "))
            << after.constData();
        EXPECT_EQ(EndProgram(), 0);
        RestartHandsets();
    }
}

// A master whose killed agent takes 400 ms to end.
class SlowAgentEndE2ETest : public ProgramE2ETest {
protected:
    static void SetUpTestSuite()
    {
        QJsonObject scenario = simsupport::DefaultScenario();
        QJsonArray handsets = scenario[QStringLiteral("handsets")].toArray();
        QJsonObject master = handsets[0].toObject();
        QJsonObject agent = master[QStringLiteral("agent")].toObject();
        agent[QStringLiteral("endsAfterKillMs")] = 400;
        master[QStringLiteral("agent")] = agent;
        handsets[0] = master;
        scenario[QStringLiteral("handsets")] = handsets;
        s_scenarioDir = new QTemporaryDir;
        s_sim = new simsupport::SimulatedHandsets;
        if (!s_sim->Start(simsupport::WriteScenario(scenario, s_scenarioDir->path())))
            s_error = s_sim->Error();
    }
    static void TearDownTestSuite()
    {
        ProgramE2ETest::TearDownTestSuite();
        delete s_scenarioDir;
        s_scenarioDir = nullptr;
    }
    static inline QTemporaryDir* s_scenarioDir = nullptr;
};

// The master's agent starts failing during a run: the command that found it
// so restarts it, waits for the killed agent to end, and is answered by the
// new one. No command fails for it.
TEST_F(SlowAgentEndE2ETest, TheAgentRestartWaitsForTheKilledAgentToEnd)
{
    m_home.write("TestSuite/Script/Touches.kx", "function main() {\r\n"
                                                "    UsbConnect();\r\n"
                                                "    for (var i = 0; i < 100000; i++) {\r\n"
                                                "        M.Touch(5, 5, 0);\r\n"
                                                "    }\r\n"
                                                "}\r\n");
    StartProgram({m_home.file("TestSuite/Script/Touches.kx")});
    QElapsedTimer t;
    t.start();
    while (Touches().size() < 3 && t.elapsed() < 60000)
        Drain(20);
    ASSERT_GE(Touches().size(), 3) << m_output.constData();
    ASSERT_TRUE(s_sim->Simulator().Control(QStringLiteral("master agent-fail")));
    // The restart: the failing agent's end, a new one started, and touches
    // answered by it. Answers the touches before the agent failed, or -1
    // while the restart is not through.
    const auto touchesBefore = [] {
        int before = 0;
        int after = 0;
        enum { Running, Failing, Ended, Started } turn = Running;
        for (const qbsim::LogEntry& entry : s_sim->Simulator().Log()) {
            if (entry.handset != QLatin1String("master"))
                continue;
            if (entry.kind == QLatin1String("control") && entry.text.endsWith("agent-fail"))
                turn = Failing;
            else if (turn == Failing && entry.kind == QLatin1String("process") && entry.text.endsWith(" ended"))
                turn = Ended;
            else if (turn == Ended && entry.kind == QLatin1String("shell") && entry.text == "/data/local/tmp/qoragent")
                turn = Started;
            else if (entry.kind == QLatin1String("agent") && entry.text.startsWith("touch ") && turn == Running)
                ++before;
            else if (entry.kind == QLatin1String("agent") && entry.text.startsWith("touch ") && turn == Started)
                ++after;
        }
        return after >= 2 ? before : -1;
    };
    t.restart();
    while (touchesBefore() < 0 && t.elapsed() < 60000)
        Drain(20);
    const int before = touchesBefore();
    EXPECT_GE(before, 3) << m_output.constData();
    // The handset has answered the touch after the restart; the program
    // records it once the answer is back.
    WaitForReport([&](const QStringList& lines) { return RecordsOf(lines, QStringLiteral("Touch")).size() >= before + 2; },
                  60000);
    EXPECT_EQ(EndProgram(), 0);
    // The touch that met the failing agent and the one after it were
    // answered TRUE, as all before them.
    const QStringList lines = ReportLines();
    const QList<QStringList> touches = RecordsOf(lines, QStringLiteral("Touch"));
    ASSERT_GE(touches.size(), before + 2) << lines.join('\n').toStdString();
    for (int i = 0; i < before + 2; ++i)
        EXPECT_EQ(touches[i].value(6).toStdString(), "TRUE") << touches[i].join(u'\t').toStdString();
    EXPECT_FALSE(m_output.contains("Kill qoragent fail")) << m_output.constData();
}

} // namespace
