/*
 * Tests CScrRun against a dialog built from fake command, frame, editor and output services. Start
 * writes the page built from the given lines into CurScriptRunFile.htm in the program folder and
 * has the dialog run it. While the editor is in step mode, Start only clears that flag. Stop
 * clears the flag and loads CurScriptStopFile.htm. The fixture's prefix defines LineCommand,
 * ToolQuit, SetVal and End_Execute as clicks on hidden inputs, which is how the script's calls
 * reach the fakes.
 */
#include "run/jsparserdlg.h"
#include "runfakes.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

class ScrRunTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    FakeScrUserCmd cmd;
    FakeFrame frame;
    FakeEditor editor;
    RecordingOutput output;
    std::unique_ptr<CJSParserDlg> dlg;
    // ToolQuit calls End_Execute with "0", so a script that reaches the end of main ends the run
    // with code 0.
    const QString prefix = QStringLiteral("</script>\n<input type=\"hidden\" id=\"SetVal\">\n<script>\n"
                                          "function LineCommand(n) { var e = document.getElementById(\"LINE\"); e.value = n; e.click(); }\nfunction ToolQuit() { End_Execute(\"0\"); }\n"
                                          "function SetVal(a, b) { var e = document.getElementById(\"SetVal\");"
                                          " e.value = a + \"|\" + b; e.click(); }\n"
                                          "function End_Execute(c) { var e = document.getElementById(\"End_Execute\");"
                                          " e.value = c; e.click(); }\n");

    void SetUp() override
    {
        CJSParserDlg::Parts parts;
        parts.cmd = &cmd;
        parts.frame = &frame;
        parts.editor = &editor;
        parts.output = &output;
        dlg = std::make_unique<CJSParserDlg>(parts);
    }

    // Looks at every signal recorded so far before each 100 ms wait, so a pageFinished emitted
    // before the call still counts. It gives up after 50 waits, about 5 s.
    bool WaitFinished(QSignalSpy& spy, const QString& path)
    {
        for (int i = 0; i < 50; ++i) {
            for (const QList<QVariant>& args : spy)
                if (args.value(0).toString() == path)
                    return true;
            spy.wait(100);
        }
        return false;
    }
};

TEST_F(ScrRunTest, StartFromTheWorkerBuildsTheSnapshotPageAndRunsIt)
{
    const QStringList lines = {"function main() {", "    SetVal(\"x\", \"1\");", "}"};
    // Constructed with the header "old"; SetHeader replaces it, and the page written must use the
    // new prefix.
    CScrRun run(dlg.get(), &editor, QStringLiteral("old"));
    run.SetHeader(prefix);
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    int started = -1;
    std::atomic<QThread*> lineThread{nullptr};
    editor.onLine = [&](int) { lineThread = QThread::currentThread(); };
    // Start is called from a separate std::thread; a result of 1 means the run started.
    std::thread worker([&] { started = run.Start(lines); });
    worker.join();
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(WaitFinished(spy, CScrRun::PagePath()));
    QCoreApplication::processEvents();
    // The script ran on the host's engine thread, neither here nor on the worker.
    EXPECT_EQ(lineThread.load(), dlg->EngineThread());

    EXPECT_EQ(CScrRun::PagePath(), home.file(QStringLiteral("CurScriptRunFile.htm")));
    EXPECT_EQ(QString::fromUtf8(home.read(QStringLiteral("CurScriptRunFile.htm"))),
              ScriptPage::Compose(prefix, ScriptPage::BuildBody(lines)));
    // The page file must be readable and writable by its owner and by no one else.
    const QFileDevice::Permissions perms = QFile::permissions(CScrRun::PagePath());
    EXPECT_TRUE(perms.testFlag(QFileDevice::ReadOwner) && perms.testFlag(QFileDevice::WriteOwner));
    EXPECT_EQ(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                       | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_EQ(cmd.vars.value("x"), "1");
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    // Nothing but the page is left in the folder (no temporary file).
    EXPECT_EQ(QDir(home.path()).entryList({"CurScript*"}, QDir::Files).size(), 1);
}

TEST_F(ScrRunTest, StartWhilePausedOnlyResumes)
{
    // With step mode on, Start resumes instead of building a page, so no page file is created.
    editor.step = true;
    CScrRun run(dlg.get(), &editor, prefix);
    EXPECT_EQ(run.Start({"function main() {", "}"}), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor.step.load());
    EXPECT_FALSE(QFile::exists(CScrRun::PagePath()));
}

TEST_F(ScrRunTest, StopClearsTheStepFlagAndLoadsTheStopPage)
{
    editor.step = true;
    CScrRun run(dlg.get(), &editor, prefix);
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    // The stop page is loaded even with no page running, and no end is reported to the frame.
    EXPECT_EQ(run.Stop(), 1);
    EXPECT_FALSE(editor.step.load());
    ASSERT_TRUE(WaitFinished(spy, home.file(QStringLiteral("CurScriptStopFile.htm"))));
    EXPECT_TRUE(frame.ends.empty());
}

TEST_F(ScrRunTest, UnwritablePageEndsTheRunInsteadOfHanging)
{
    // A folder at the page's path makes writing the page fail. The run must still end, with code 0
    // and exactly one SCRIPT ERROR line.
    QDir(home.path()).mkdir(QStringLiteral("CurScriptRunFile.htm")); // a folder where the page goes
    CScrRun run(dlg.get(), &editor, prefix);
    EXPECT_EQ(run.Start({"function main() {", "}"}), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.ends.empty(); }, 5000));
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    ASSERT_EQ(output.lines.filter("SCRIPT ERROR").size(), 1);
}

TEST_F(ScrRunTest, StartWithoutHostFails)
{
    // Without a host Start returns 0, while Stop still returns 1.
    CScrRun run(nullptr, &editor, prefix);
    EXPECT_EQ(run.Start({}), 0);
    EXPECT_EQ(run.Stop(), 1);
}

} // namespace
