// The execution manager with a fake runner and window, writing real run-log
// folders into a temporary program folder.
#include "memorytree.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/textcodec.h"
#include "editor/mframedoc.h"
#include "output/outputwnd.h"
#include "output/outputtestsupport.h"
#include "plan/planfile.h"
#include "plan/srcexecutemgr.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Stands in for the script runner: it records start and stop in the shared log and copies the
// lines it is started with into the host's runLines, so a test sees exactly what a run would have
// executed. Every call reports success with 1.
class FakeRunner : public IScriptRunner {
public:
    FakeRunner(QStringList& log, QStringList& lines) : m_log(log), m_lines(lines) {}
    int Start(const QStringList& lines) override
    {
        m_log << "runner start";
        m_lines = lines;
        return 1;
    }
    int Stop() override { m_log << "runner stop"; return 1; }
    void SetHeader(const QString&) override {}

private:
    QStringList& m_log;
    QStringList& m_lines;
};

// Plays the window. Each call the manager makes is appended to log, and OpenNextScript answers
// with whatever answer holds. The opened callback names the step, so the log shows which case was
// opened. It also owns the tree and plan file the schedule is built from.
class FakeHost : public IExecuteHost {
public:
    HandOver OpenNextScript(int) override { log << "open " + opened(); return answer; }
    void OnStop() override { log << "stop command"; }
    void PostScriptEnd() override { log << "script end"; }
    void ToggleStepFlag() override { log << "step flag"; }
    void ExpandPlan() override {}
    // Not an override: SetUp connects it to statusChanged, so status codes land in the same log,
    // in order with the host calls.
    void SetStatus(int code, const QString&) { log << QString("status %1").arg(code); }

    std::function<QString()> opened = [] { return QString(); };
    HandOver answer = Opened;
    QStringList log;
    QStringList runLines; // what the runner was last started with
    MemoryTree tree;
    CPlanFile plan;
};

class ExecMgrTest : public ::testing::Test {
protected:
    // Program folders and options must exist before the manager is built. The clock is pinned so
    // run folder names are fixed, giving LOG__20261213093000 below.
    void SetUp() override
    {
        CAppUtils::CreateProgramFolders();
        g_MFrameOption.LoadOptions();
        COutputWnd::SetClock([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0)); });
        // Every runner the manager asks for is a FakeRunner writing into the host's log and
        // runLines.
        manager = std::make_unique<CSrcExecuteMgr>(host, [this](const QString&) { return std::make_unique<FakeRunner>(host.log, host.runLines); });
        QObject::connect(manager.get(), &CSrcExecuteMgr::statusChanged,
                         [this](int code, const QString& text) { host.SetStatus(code, text); });
        // Reads the manager's current step, so it can only be set once manager exists.
        host.opened = [this] { return manager->CurrentStep().name; };
    }
    // The clock, document hooks, message box handler and open log files are global, so each is
    // reset here to keep them out of the next test.
    void TearDown() override
    {
        COutputWnd::CloseLogFiles();
        COutputWnd::SetClock({});
        CAppUtils::SetDocumentHooks({});
        SetMessageBoxHandler({});
    }
    // The plan always sits under TestSuite, so case paths in the XML resolve against that folder.
    void loadPlan(const QByteArray& xml)
    {
        home.write("TestSuite/Plan.Plan", xml);
        host.plan.SetFile(home.file("TestSuite/Plan.Plan"));
        ASSERT_EQ(host.plan.Load(host.tree), 1);
    }
    // Renders each step as type, name and index/count, so a whole schedule compares as one string
    // list.
    QStringList schedule() const
    {
        QStringList out;
        for (const sExecuteFileType& s : CSrcExecuteMgr::BuildSchedule(host.tree, host.plan))
            out << QString("%1 %2 %3/%4").arg(s.type).arg(s.name).arg(s.index).arg(s.count);
        return out;
    }
    // Every file below the run folder, relative to the log folder.
    QStringList runLogFiles() const
    {
        QStringList out;
        const QString root = CAppUtils::GetLogFolder();
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(root).relativeFilePath(it.next());
        // Sorted so the listing does not depend on the order the file system returns.
        out.sort();
        return out;
    }

    TempProgramFolder home;
    FakeHost host;
    std::unique_ptr<CSrcExecuteMgr> manager;
};

TEST_F(ExecMgrTest, ScheduleFlattensCheckedItemsByLoop)
{
    loadPlan("<TestPlan name=\"P\" loop=\"2\" checked=\"1\">"
             "<TestCase name=\"Case(1)\" path=\"a.kx\" checked=\"1\" loop=\"3\"/>"
             "</TestPlan>");
    // Plan loop 2 and case loop 3: each plan pass is a type 0 step, three type 4 case steps and a
    // closing type 1 step, ten steps in all.
    EXPECT_EQ(schedule(), QStringList({"0 P 1/2", "4 Case(1) 1/3", "4 Case(1) 2/3", "4 Case(1) 3/3", "1 P 1/2",
                                       "0 P 2/2", "4 Case(1) 1/3", "4 Case(1) 2/3", "4 Case(1) 3/3", "1 P 2/2"}));
    // Step 1 is the first case step, and its relative path a.kx is resolved against the plan
    // file's folder.
    const sExecuteFileType first = CSrcExecuteMgr::BuildSchedule(host.tree, host.plan)[1];
    EXPECT_EQ(first.path, home.file("TestSuite/a.kx"));
}

TEST_F(ExecMgrTest, ScheduleSkipsUncheckedSubtreesAndKeepsEmptySuites)
{
    loadPlan("<TestPlan name=\"P\" loop=\"1\" checked=\"0\">"
             "<TestSuite name=\"Off\" checked=\"0\" loop=\"1\"><TestCase name=\"x\" path=\"x.kx\" checked=\"1\" loop=\"1\"/></TestSuite>"
             "<TestSuite name=\"Half\" checked=\"4\" loop=\"1\">"
             "<TestCase name=\"on\" path=\"on.kx\" checked=\"1\" loop=\"1\"/>"
             "<TestCase name=\"off\" path=\"off.kx\" checked=\"0\" loop=\"1\"/></TestSuite>"
             "<TestSuite name=\"Empty\" checked=\"1\" loop=\"2\"/>"
             "<TestCase name=\"zero\" path=\"z.kx\" checked=\"1\" loop=\"0\"/>"
             "</TestPlan>");
    // Off is unchecked, so its checked case is dropped. Half keeps only its checked case. Empty
    // has no cases, yet its type 2 and 3 steps appear once per loop. The case with loop 0 gives no
    // step.
    EXPECT_EQ(schedule(), QStringList({"0 P 1/1", "2 Half 1/1", "4 on 1/1", "3 Half 1/1", "2 Empty 1/2", "3 Empty 1/2",
                                       "2 Empty 2/2", "3 Empty 2/2", "1 P 1/1"}));

    loadPlan("<TestPlan name=\"P\" loop=\"0\" checked=\"1\"><TestCase name=\"c\" path=\"c.kx\" checked=\"1\" loop=\"1\"/></TestPlan>");
    // Loaded into a fresh tree rather than host.tree, which still holds the earlier plan.
    MemoryTree fresh;
    host.plan.Load(fresh);
    // A plan loop of 0 leaves the schedule empty.
    EXPECT_TRUE(CSrcExecuteMgr::BuildSchedule(fresh, host.plan).empty());
}

TEST_F(ExecMgrTest, ScheduleSizeIsCountedBeforeAnythingIsBuilt)
{
    struct Case {
        const char* planLoop;
        const char* suiteLoop;
        const char* caseLoop;
        // Each plan pass is two steps, plus two steps per suite pass, plus one per case pass:
        // loops 1, 3, 2 give 2 + 3 * (2 + 2) = 14. A suite loop of 0 leaves just the plan's 2 * 2.
        qint64 size; // saturates one past the limit
    } cases[] = {
        {"1", "3", "2", 2 + 3 * (2 + 2)},
        {"2", "0", "5", 2 * 2},
        {"-4", "1", "1", 0},
        {"500", "998", "0", 500 * (2 + 998 * 2)},
        {"10000", "1000", "1", CSrcExecuteMgr::kMaxScheduleSteps + 1},
        {"2147483647", "2147483647", "2147483647", CSrcExecuteMgr::kMaxScheduleSteps + 1},
    };
    for (const Case& c : cases) {
        const QString xml = QStringLiteral("<TestPlan name=\"P\" loop=\"%1\" checked=\"1\">"
                                           "<TestSuite name=\"S\" checked=\"1\" loop=\"%2\">"
                                           "<TestCase name=\"C\" path=\"c.kx\" checked=\"1\" loop=\"%3\"/></TestSuite></TestPlan>");
        home.write("TestSuite/Plan.Plan", xml.arg(c.planLoop, c.suiteLoop, c.caseLoop).toUtf8());
        host.plan.SetFile(home.file("TestSuite/Plan.Plan"));
        MemoryTree tree;
        ASSERT_EQ(host.plan.Load(tree), 1);
        EXPECT_EQ(CSrcExecuteMgr::ScheduleSize(tree), c.size) << c.planLoop << " " << c.suiteLoop << " " << c.caseLoop;
        const size_t built = CSrcExecuteMgr::BuildSchedule(tree, host.plan).size();
        // Once the counted size is over the limit, BuildSchedule returns an empty schedule instead
        // of building the steps.
        EXPECT_EQ(built, c.size > CSrcExecuteMgr::kMaxScheduleSteps ? 0 : size_t(c.size)) << c.planLoop;
    }
}

TEST_F(ExecMgrTest, PlanRunOverTheScheduleLimitIsRefusedWithAMessage)
{
    QString shown;
    // The handler takes the text in place of a dialog, so the refusal message can be checked.
    SetMessageBoxHandler([&](const QString& text, const QString&, int) { shown = text; return 1; });
    loadPlan("<TestPlan name=\"P\" loop=\"2147483647\" checked=\"1\">"
             "<TestCase name=\"C\" path=\"c.kx\" checked=\"1\" loop=\"2147483647\"/></TestPlan>");
    // The limit is checked when the run is prepared, so StartPlan has no schedule to run and
    // returns 0.
    manager->PreparePlanRun(host.tree, host.plan); // the window's Plan Run: refused there
    EXPECT_EQ(manager->StartPlan(), 0);
    EXPECT_EQ(shown, "The plan's loop counts make more than 1000000 steps; lower them to run the plan.");
    EXPECT_TRUE(manager->Schedule().empty());
    EXPECT_EQ(manager->NextStep(), 0);
    // Nothing ran: the runner was never started.
    EXPECT_FALSE(host.log.contains("runner start"));
}

TEST_F(ExecMgrTest, PlanRunWalksStepsWritesFoldersAndRecords)
{
    loadPlan("<TestPlan name=\"Phone\" loop=\"1\" checked=\"1\">"
             "<TestSuite name=\"Call/..\" checked=\"1\" loop=\"1\"><TestCase name=\"Dial\" path=\"d.kx\" checked=\"1\" loop=\"2\"/></TestSuite>"
             "</TestPlan>");
    home.write("TestSuite/d.kx", "function main() {\r\n    M.Dial(\"112\");\r\n}\r\n");
    manager->PreparePlanRun(host.tree, host.plan); // the window's Plan Run
    // The tree changes after the snapshot: the run keeps the schedule it was given.
    host.tree.SetCheckState(host.tree.Children(0).first(), CCheckTree::Unchecked);
    // Dial has loop 2, so NextStep stops at its two passes with index 1 then 2, and the next call
    // returns 0 once no case is left.
    ASSERT_EQ(manager->StartPlan(), 1);
    ASSERT_EQ(manager->NextStep(), 1);
    EXPECT_EQ(manager->CurrentStep().index, 1);
    manager->RunCurrent();
    ASSERT_EQ(manager->NextStep(), 1);
    EXPECT_EQ(manager->CurrentStep().index, 2);
    manager->RunCurrent();
    EXPECT_EQ(manager->NextStep(), 0);
    EXPECT_TRUE(manager->IsPlanRun());
    // Status 0 comes when the plan starts and status 7 when it ends, with one open and one runner
    // start for each case pass between them.
    EXPECT_EQ(host.log, QStringList({"status 0", "open Dial", "runner start", "open Dial", "runner start", "status 7"}));
    // The runner gets the lines of the step's file.
    EXPECT_EQ(host.runLines, QStringList({"function main() {", "    M.Dial(\"112\");", "}", ""}));

    const QStringList files = runLogFiles();
    // "Call/.." is cleaned before it becomes a folder name.
    EXPECT_TRUE(files.contains("LOG__20261213093000/Phone__0001-0001/Call_____0001-0001/Dial__0001-0002.Log"))
        << qPrintable(files.join('\n'));
    const QString first = files.filter("Dial__0001-0002.Log").value(0);
    QFile report(CAppUtils::GetLogFolder() + "/" + first);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    // The report opens with a 0007 record of tab-separated fields: a timestamp, 0000, SCRIPT RUN,
    // the case name, its index and its count. The script's path ends the record.
    EXPECT_TRUE(QString(text).contains(QRegularExpression("^0007\t[0-9/: ]+\t0000\tSCRIPT RUN\tDial\t1\t2\t"))) << text.constData();
    EXPECT_TRUE(text.endsWith("d.kx\r\n"));
}

TEST_F(ExecMgrTest, CaseWhoseScriptCannotOpenIsRecordedAndSkipped)
{
    loadPlan("<TestPlan name=\"P\" loop=\"1\" checked=\"1\"><TestCase name=\"Gone\" path=\"gone.kx\" checked=\"1\" loop=\"1\"/></TestPlan>");
    home.write("TestSuite/gone.kx", "function main() {\r\n}\r\n");
    manager->PreparePlanRun(host.tree, host.plan);
    manager->StartPlan();
    // All four cases below rerun this one step, changing only the host's answer and whether the
    // file exists.
    ASSERT_EQ(manager->NextStep(), 1);
    struct Case {
        const char* name;
        IExecuteHost::HandOver answer;
        bool fileThere;
        bool runs;
    };
    const Case cases[] = {
        {"opened", IExecuteHost::Opened, true, true},
        {"a slow window: the script runs anyway", IExecuteHost::NoAnswer, true, true},
        {"the window could not open it", IExecuteHost::NotOpened, true, false},
        {"the file is gone", IExecuteHost::Opened, false, false},
    };
    for (const Case& c : cases) {
        host.log.clear();
        host.answer = c.answer;
        // Only the last case removes the file, so the first three find it in place.
        if (!c.fileThere)
            QFile::remove(home.file("TestSuite/gone.kx"));
        manager->RunCurrent();
        EXPECT_EQ(host.log.contains("runner start"), c.runs) << c.name;
        EXPECT_EQ(host.log.contains("script end"), !c.runs) << c.name;
    }
    const QStringList files = runLogFiles();
    QFile report(CAppUtils::GetLogFolder() + "/" + files.filter("Gone__0001-0001.Log").value(0));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // Its own kind of record, in the event form: the case, its loop and the file.
    const QString text = QString::fromUtf8(report.readAll());
    // The failed open is its own 0013 record: timestamp, 0000, the message, the case name, loop
    // index, count and file path, each tab-separated.
    EXPECT_TRUE(text.contains(QRegularExpression("\n0013\t[0-9/: ]+\t0000\tScript file cannot be opened\tGone\t1\t1\t[^\t]*gone\\.kx\r\n")))
        << qPrintable(text);
}

// A window that keeps its script (edits it could keep nowhere) stops the
// plan before the case: nothing runs, the case ends as a stopped one and
// no case follows.
TEST_F(ExecMgrTest, ACaseWhoseScriptTheWindowRefusesStopsThePlan)
{
    // Both cases use a.kx, so Second could open. Only the refusal on First keeps it from running.
    loadPlan("<TestPlan name=\"P\" loop=\"1\" checked=\"1\">"
             "<TestCase name=\"First\" path=\"a.kx\" checked=\"1\" loop=\"1\"/>"
             "<TestCase name=\"Second\" path=\"a.kx\" checked=\"1\" loop=\"1\"/></TestPlan>");
    home.write("TestSuite/a.kx", "function main() {\r\n}\r\n");
    manager->PreparePlanRun(host.tree, host.plan);
    ASSERT_EQ(manager->StartPlan(), 1);
    ASSERT_EQ(manager->NextStep(), 1);
    host.answer = IExecuteHost::Refused;
    manager->RunCurrent();
    EXPECT_EQ(manager->NextStep(), 0);
    // No runner start: after the refused open the manager goes straight to script end and then to
    // the closing status.
    EXPECT_EQ(host.log, QStringList({"status 0", "open First", "script end", "status 7"}));

    const QStringList files = runLogFiles();
    EXPECT_TRUE(files.filter("Second").isEmpty()) << qPrintable(files.join('\n'));
    QFile report(CAppUtils::GetLogFolder() + "/" + files.filter("First__0001-0001.Log").value(0));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << qPrintable(files.join('\n'));
    const QString text = QString::fromUtf8(report.readAll());
    // The report ends with a 0009 record followed by the SCRIPT END line, and holds no cannot-open
    // record.
    EXPECT_TRUE(text.contains(QRegularExpression("\r\n0009\t[^\r]*\r\n[^\r]*\tSCRIPT END\t[^\r]*\r\n$"))) << qPrintable(text);
    EXPECT_FALSE(text.contains("Script file cannot be opened")) << qPrintable(text);
}

TEST_F(ExecMgrTest, SingleRunNeedsASavedScriptAndPassesWithoutLintTool)
{
    QString shown;
    SetMessageBoxHandler([&](const QString& text, const QString&, int) { shown = text; return 1; });
    CMFrameDoc document;
    ASSERT_TRUE(document.OnNewDocument());
    manager->PrepareScriptRun(document); // Run on a script that has no name yet
    EXPECT_EQ(manager->RunScript(), 0);
    EXPECT_EQ(shown, "Please, Save the Script File");
    // Refusing an unnamed script also sends the host's stop command.
    EXPECT_TRUE(host.log.contains("stop command"));

    // Run saves the edited script on the window's thread and hands its lines over.
    const QString path = home.file("TestSuite/Login.kx");
    home.write("TestSuite/Login.kx", "function main() {\r\n}\r\n");
    ASSERT_TRUE(document.OnOpenDocument(path));
    int endLine = 0, endChar = 0;
    document.GetTextBuffer().InsertText(nullptr, 1, 0, "    M.Touch(1, 2);\r\n", endLine, endChar, 0);
    // PrepareScriptRun takes the text at this point. The line typed afterwards reaches neither the
    // saved file nor runLines.
    manager->PrepareScriptRun(document);
    document.GetTextBuffer().InsertText(nullptr, 0, 0, "// typed after Run\r\n", endLine, endChar, 0);
    host.log.clear();
    EXPECT_EQ(manager->RunScript(), 1);
    EXPECT_EQ(home.read("TestSuite/Login.kx"), QByteArray("function main() {\r\n    M.Touch(1, 2);\r\n}\r\n"));
    EXPECT_EQ(host.runLines, QStringList({"function main() {", "    M.Touch(1, 2);", "}", ""}));
    EXPECT_FALSE(manager->IsPlanRun());
    EXPECT_TRUE(host.log.contains("runner start"));
    EXPECT_EQ(manager->NextStep(), 0); // a single run has no schedule
    manager->Stop(1);
    const QStringList files = runLogFiles();
    // A single run's log is named after the script file, with its own 0001-0001 index and count.
    QFile report(CAppUtils::GetLogFolder() + "/" + files.filter("Login.kx__0001-0001.Log").value(0));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << qPrintable(files.join(" ; "));
    const QByteArray text = report.readAll();
    // A single run's report begins with a 0003 record, not the plan run's 0007.
    EXPECT_TRUE(text.startsWith("0003\t")) << text.constData();
    EXPECT_TRUE(text.contains("\r\n0009\t")); // the stop record

    // A run the window did not prepare (the command line's) runs the file as saved.
    host.runLines.clear();
    EXPECT_EQ(manager->RunScript(), 1);
    EXPECT_EQ(host.runLines, QStringList({"function main() {", "    M.Touch(1, 2);", "}", ""}));
}

// A reading chosen for a script in the editor is the one its runs read it
// in: a plan run, a run the window did not prepare (the command line's) and
// the window's own run.
TEST_F(ExecMgrTest, RunsReadAScriptInTheReadingChosenForIt)
{
    // "Kakao창" in CP949, "Kakaoâ" (with a C1 sign) in UTF-8.
    const QByteArray twoWays = "// Kakao\xC3\xA2\r\nSendToLog(\"\xC3\xA2\");\r\n";
    home.write("TestSuite/k.kx", twoWays);
    const QString path = home.file("TestSuite/k.kx");
    loadPlan("<TestPlan name=\"P\" loop=\"1\" checked=\"1\"><TestCase name=\"K\" path=\"k.kx\" checked=\"1\" loop=\"1\"/></TestPlan>");
    const QStringList utf8Lines{QString::fromUtf8("// Kakao\u00e2"), QString::fromUtf8("SendToLog(\"\u00e2\");"), ""};
    const QStringList cp949Lines{QString::fromUtf8("// Kakao창"), QString::fromUtf8("SendToLog(\"창\");"), ""};
    // Which reading these bytes get by guess is not fixed here, so the test picks the other one.
    // That way a run can only get chosenLines if the stored choice is honoured.
    const bool guessedCp949 = StoredReadingOf(twoWays) == StoredEncoding::Cp949;
    const StoredEncoding chosen = guessedCp949 ? StoredEncoding::Utf8 : StoredEncoding::Cp949;
    const QStringList chosenLines = guessedCp949 ? utf8Lines : cp949Lines;
    {
        CMFrameDoc document;
        ASSERT_TRUE(document.OnOpenDocument(path));
        // The choice outlives this document, which is closed at the end of the block before any
        // run.
        ASSERT_TRUE(document.ReopenAs(chosen));
    }

    manager->PreparePlanRun(host.tree, host.plan);
    ASSERT_EQ(manager->StartPlan(), 1);
    ASSERT_EQ(manager->NextStep(), 1);
    manager->RunCurrent();
    EXPECT_EQ(host.runLines, chosenLines);
    EXPECT_EQ(manager->NextStep(), 0);

    CMFrameDoc document;
    ASSERT_TRUE(document.OnOpenDocument(path)); // the next open
    // A later open of the same unchanged file comes back in the chosen reading.
    EXPECT_EQ(document.GetTextBuffer().GetReading(), chosen);
    host.runLines.clear();
    EXPECT_EQ(manager->RunScript(), 1); // the command line's: the file as saved
    EXPECT_EQ(host.runLines, chosenLines);
    host.runLines.clear();
    manager->PrepareScriptRun(document); // F5 with nothing typed: nothing written
    EXPECT_EQ(manager->RunScript(), 1);
    EXPECT_EQ(host.runLines, chosenLines);
    // None of the runs rewrote the file: its bytes are still the ones written at the start.
    EXPECT_EQ(home.read("TestSuite/k.kx"), twoWays);

    // Once the bytes change outside the program, they are read as they read.
    home.write("TestSuite/k.kx", twoWays + "\r\n");
    host.runLines.clear();
    EXPECT_EQ(manager->RunScript(), 1);
    // The first line now matches the reading guessed for the bytes, so the stored choice no longer
    // applies.
    EXPECT_EQ(host.runLines.value(0), (guessedCp949 ? cp949Lines : utf8Lines).value(0));
}

TEST_F(ExecMgrTest, StopWithoutRunnerDoesNothing)
{
    manager->Stop(1);
    EXPECT_TRUE(host.log.isEmpty());
    // Stop with no run started writes no run log files.
    EXPECT_TRUE(runLogFiles().isEmpty());
}

// The lint tool: a script in the program folder writing result.txt.
TEST_F(ExecMgrTest, LintVerdicts)
{
    // Each tool writes its result to the path given as its second argument, three header lines
    // first. Here a count of 0 errors passes, 2 errors fails, and a result with only headers or no
    // new result passes.
    struct Case { const char* script; int verdict; };
    const Case cases[] = {
        {"printf 'h1\\nh2\\nh3\\nline 1: warning\\n\\n0 error(s), 3 warning(s)\\n' > \"$2\"", 1},
        {"printf 'h1\\nh2\\nh3\\n2 error(s), 0 warning(s)\\n' > \"$2\"", 0},
        {"printf 'h1\\nh2\\nh3\\n' > \"$2\"", 1},       // only the header lines
        {"exit 0", 1},                                     // wrote nothing: no verdict against it
        {"sleep 5", 0},                                    // past the limit
    };
    // 500 ms is less than the sleep 5 tool needs, so that case runs past the limit and fails.
    manager->SetLintTimeout(500);
    for (const Case& c : cases) {
        home.write("result.txt", "h\nh\nh\n9 error(s)\n"); // a stale result never decides
        home.write("jsl_kx.sh", QByteArray("#!/bin/sh\n") + c.script + "\n");
        QFile::setPermissions(home.file("jsl_kx.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(manager->LintScript(home.file("a.kx")), c.verdict) << c.script;
    }
    QFile::remove(home.file("jsl_kx.sh"));
    // With no lint tool present the script is let through.
    EXPECT_EQ(manager->LintScript(home.file("a.kx")), 1);
}

// A tool that gives no verdict because it cannot run fails the check, and
// the "Debug Script" tab says why. Its result is read as UTF-8, else CP949.
TEST_F(ExecMgrTest, LintToolThatCannotRunFailsWithTheReason)
{
    // Catches what would go to the output window, so the reason can be looked for in TAB_1's plain
    // lines.
    RecordingView view;
    COutputWnd::SetView(&view);
    const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    struct Case {
        QByteArray tool;
        QFile::Permissions permissions;
        int verdict;
        QString line; // among the tab's lines
    } cases[] = {
        {"#!/bin/sh\nexit 0\n", QFile::ReadOwner | QFile::WriteOwner, 0,
         "The lint tool jsl_kx.sh is not executable: the script is not run."},
        {"#!/nonexistent/interpreter\n", runnable, 0, "The lint tool jsl_kx.sh could not be started: the script is not run."},
        {"#!/bin/sh\nkill -SEGV $$\n", runnable, 0, "The lint tool jsl_kx.sh crashed: the script is not run."},
        {"#!/bin/sh\nprintf 'h1\\nh2\\nh3\\n\\307\\321\\261\\333: warning\\n0 error(s)\\n' > \"$2\"\n", runnable, 1,
         QStringLiteral("\uD55C\uAE00: warning")},
        {"#!/bin/sh\nprintf 'h1\\nh2\\nh3\\n\\355\\225\\234: warning\\n1 error(s)\\n' > \"$2\"\n", runnable, 0,
         QStringLiteral("\uD55C: warning")},
    };
    manager->SetLintTimeout(5000);
    for (const Case& c : cases) {
        home.write("jsl_kx.sh", c.tool);
        QFile::setPermissions(home.file("jsl_kx.sh"), c.permissions);
        EXPECT_EQ(manager->LintScript(home.file("a.kx")), c.verdict) << c.tool.constData();
        // PumpUntil gives queued output time to reach the view before the check gives up.
        EXPECT_TRUE(PumpUntil([&] { return view.Texts(OutputCommand::PlainLine, TAB_1).contains(c.line); }))
            << c.tool.constData() << "\n" << view.Texts(OutputCommand::PlainLine, TAB_1).join('\n').toStdString();
    }
    // Detached before view goes out of scope.
    COutputWnd::SetView(nullptr);
}

TEST_F(ExecMgrTest, UserFunctionLibraryWrittenInCp949IsReadAsSuch)
{
    home.write("UserFunction.js", "</script>\r\n// \xC7\xD1\xB1\xDB\r\nfunction UserFunction(d) {}\r\n");
    manager->BuildScriptHeader();
    // The library is read as CP949 and its CRLF endings become LF in the header.
    EXPECT_TRUE(manager->Header().startsWith(QStringLiteral("</script>\n// \uD55C\uAE00\nfunction UserFunction(d) {}\n")))
        << manager->Header().toStdString();
    // Korean whose CP949 bytes are also valid UTF-8 ("// 체크" would read "// üũ").
    home.write("UserFunction.js", "</script>\r\n// \xC3\xBC\xC5\xA9\r\nfunction UserFunction(d) {}\r\n");
    manager->BuildScriptHeader();
    EXPECT_TRUE(manager->Header().startsWith(QString::fromUtf8("</script>\n// 체크\nfunction UserFunction(d) {}\n")))
        << manager->Header().toStdString();
}

TEST_F(ExecMgrTest, HeaderListsLibraryEntriesAndFolderFiles)
{
    home.write("UserFunction.js", "</script>\r\nfunction UserFunction(d) {}\r\n");
    home.write("TestSuite/UserFunction/x.js", "");
    QDir().mkpath(home.file("TestSuite/UserFunction/sub"));
    g_MFrameOption.SetOption("UserFunction", OPT_USER_FUNCTION, "a.js|b.js|c\".js");
    g_MFrameOption.SetOption("UserFunctionCount", OPT_USER_FUNCTION_COUNT, "1");
    manager->BuildScriptHeader();
    // The header is the library text, then one script tag for each listed entry up to the count,
    // then one for each file in TestSuite/UserFunction, and last the opening script that makes M
    // and S. The sub folder adds nothing.
    EXPECT_EQ(manager->Header(), "</script>\nfunction UserFunction(d) {}\n"
                                 "<script type=\"text/javascript\" src=\"a.js\"></script>\n"
                                 "<script type=\"text/javascript\" src=\"" + home.file("TestSuite/UserFunction/x.js") + "\"></script>\n"
                                 "<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");

    g_MFrameOption.SetOption("UserFunctionCount", OPT_USER_FUNCTION_COUNT, "4");
    manager->BuildScriptHeader();
    // With a count of 4 over three listed entries, the entry holding a quote does not appear as
    // written, and an empty src appears.
    EXPECT_FALSE(manager->Header().contains("c\".js"));
    EXPECT_TRUE(manager->Header().contains("src=\"\"")); // more entries counted than listed
    QFile::remove(home.file("UserFunction.js"));
    manager->BuildScriptHeader();
    // Without the library file the header is empty, whatever the options list.
    EXPECT_EQ(manager->Header(), "");
}

} // namespace
