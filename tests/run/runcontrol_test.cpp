// Run control across the threads: the script runs on the host's engine
// thread, the window's commands (Stop, pause, F5, F10, a message box's
// answer) come from this test's thread as they come from the UI thread, and
// the editor's real run hooks hold lines with the engine thread's wait.
#include "common/apputils.h"
#include "common/interruptiblewait.h"
#include "common/mframeoption.h"
#include "run/scriptrunhooks.h"
#include "output/outputdispatch.h"
#include "output/outputwnd.h"
#include "run/jsparserdlg.h"
#include "run/scriptmessages.h"
#include "run/scriptuibridge.h"
#include "run/userfunctionlib.h"
#include "bufferhostfixture.h"
#include "runfakes.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace {

// The view of the output pane: every command it is handed, on its thread.
class RecordingView : public IOutputView {
public:
    void Apply(const OutputCommand* commands, qsizetype count) override
    {
        for (qsizetype i = 0; i < count; ++i)
            if (commands[i].kind == OutputCommand::ReportLine)
                reportLines << commands[i].text;
    }
    QStringList reportLines;
};

class RunControlTest : public BufferHostTest {
protected:
    RecordingOutput output;
    QObject keyTarget; // where the window's key presses go
    std::function<void(const QString&)> box = [](const QString&) {};
    std::atomic<int> attempts{0};

    void SetUp() override
    {
        BufferHostTest::SetUp();
        cmd.onCall = [this](const QString&) { ++attempts; };
    }
    void Open(const QByteArrayList& script, IRunOutput* runOutput)
    {
        OpenScript(script, runOutput, [this](const QString& text) { box(text); });
    }
    void Run() { ASSERT_EQ(StartRun(), 1); }
    QString StopPage() const { return home.file(QStringLiteral("CurScriptStopFile.htm")); }
    bool Finished(QSignalSpy& spy, const QString& path, int ms = 10000)
    {
        return QTest::qWaitFor([&] {
            for (const QList<QVariant>& args : spy)
                if (args.value(0).toString() == path)
                    return true;
            return false;
        }, ms);
    }
    // Held at this line index, with the mark shown.
    bool HeldAt(int index)
    {
        return QTest::qWaitFor([&] { return hooks->IsWaiting() && buffer.FindLineWithFlag(LF_EXECUTION) == index; }, 5000);
    }
    void PressKey(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&keyTarget, &press);
    }
    // Read only while the engine's thread is held or done.
    QString Var(const char* name) const { return cmd.vars.value(QLatin1String(name)); }
};

const QByteArrayList kFourSteps = {"function main() {", "    SetVal(\"a\", 1);", "    SetVal(\"b\", 2);",
                                   "    SetVal(\"c\", 3);", "    SetVal(\"d\", 4);", "}"};

TEST_F(RunControlTest, BreakPointSingleStepAndContinueThroughTheHooks)
{
    Open(kFourSteps, &output);
    buffer.SetLineFlag(2, LF_BREAKPOINT, true, false); // SetVal("b")
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    Run();

    ASSERT_TRUE(HeldAt(2));
    EXPECT_EQ(Var("a"), "1");
    EXPECT_FALSE(cmd.vars.contains("b"));
    EXPECT_TRUE(hooks->GetStepFlag());

    PressKey(Qt::Key_F10); // one line on: the next line stops again
    ASSERT_TRUE(HeldAt(3));
    EXPECT_EQ(Var("b"), "2");
    EXPECT_FALSE(cmd.vars.contains("c"));

    // A break point set while the script is held counts for the lines ahead.
    buffer.SetLineFlag(4, LF_BREAKPOINT, true, false);
    PressKey(Qt::Key_F5); // continue: runs to the next break point
    ASSERT_TRUE(HeldAt(4));
    EXPECT_EQ(Var("c"), "3");

    PressKey(Qt::Key_F5);
    ASSERT_TRUE(Finished(spy, CScrRun::PagePath()));
    QCoreApplication::processEvents();
    EXPECT_EQ(Var("d"), "4");
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
    EXPECT_FALSE(hooks->IsWaiting());
}

TEST_F(RunControlTest, PauseHoldsALoopOfDeviceCommandsAndResumeRunsOn)
{
    Open({"function main() {", "    while (1) {", "        M.Touch(540, 960);", "    }", "}"}, &output);
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    Run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts.load() > 10; }, 5000));

    hooks->SetStepFlag(true); // the pause command, from this (the UI) thread
    ASSERT_TRUE(HeldAt(2));
    const int heldAt = attempts.load();
    QTest::qWait(50);
    EXPECT_EQ(attempts.load(), heldAt); // nothing runs while held
    EXPECT_EQ(frame.status.last(), "3:0003"); // the LINE status of the held line

    hooks->SetStepFlag(false); // "Resume"
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts.load() > heldAt + 10; }, 5000));
    // The mark is taken down on this thread, by a call queued at the resume.
    EXPECT_TRUE(QTest::qWaitFor([&] { return buffer.FindLineWithFlag(LF_EXECUTION) == -1; }, 5000));
    dlg->RequestStop();
    ASSERT_TRUE(Finished(spy, StopPage()));
    EXPECT_TRUE(frame.ends.empty());
}

// Pause during a SetWait: the wait takes its full time, then the next
// statement holds before its command reaches the handset; Resume runs it.
TEST_F(RunControlTest, PauseDuringASetWaitHoldsTheNextStatementOnceTheWaitIsOver)
{
    std::atomic<bool> waiting{false};
    std::atomic<bool> waited{false};
    cmd.onWait = [&](int ms) {
        waiting = true;
        CAppUtils::WaitWithMessagePump(unsigned(ms));
        waited = true;
    };
    Open({"function main() {", "    SetWait(1500);", "    M.Touch(1, 2);", "}"}, &output);
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    Run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.load(); }, 5000));
    hooks->SetStepFlag(true); // Pause, from this (the UI) thread
    ASSERT_TRUE(QTest::qWaitFor([&] { return hooks->IsWaiting(); }, 10000)) << "no statement held after the wait";
    EXPECT_TRUE(waited.load());
    EXPECT_EQ(attempts.load(), 0);
    hooks->SetStepFlag(false); // Resume: the touch
    ASSERT_TRUE(Finished(spy, CScrRun::PagePath()));
    EXPECT_EQ(attempts.load(), 1);
    EXPECT_FALSE(hooks->IsWaiting());
}

// A line the engine reports just before a stop reaches the window after the
// stop is shown; the report of a stopped page is dropped.
TEST(ScriptUiBridge, LineReportsOfAStoppedPageAreDropped)
{
    FakeFrame frame;
    QObject ui;
    CScriptUiBridge bridge(&ui, &frame, {});
    const auto report = [&](std::shared_ptr<CInterruptibleWait> page, const char* line) {
        std::thread engine([&] {
            CInterruptibleWait::ThreadScope scope(page);
            bridge.SetStatus(3, QString::fromLatin1(line));
        });
        engine.join();
    };
    const auto page = std::make_shared<CInterruptibleWait>();
    report(page, "0003");
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.status.join(' '), "3:0003");

    report(page, "0004");
    page->Interrupt(); // the stop, before the window takes the report
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.status.join(' '), "3:0003");

    report(std::make_shared<CInterruptibleWait>(), "0001"); // the next page's lines show
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.status.join(' '), "3:0003 3:0001");
}

TEST_F(RunControlTest, StopWhileHeldAtALineEndsTheRun)
{
    Open(kFourSteps, &output);
    buffer.SetLineFlag(1, LF_BREAKPOINT, true, false);
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    Run();
    ASSERT_TRUE(HeldAt(1));
    dlg->RequestStop();
    ASSERT_TRUE(Finished(spy, StopPage()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buffer.FindLineWithFlag(LF_EXECUTION) == -1; }, 5000));
    EXPECT_FALSE(hooks->IsWaiting());
    EXPECT_FALSE(hooks->GetStepFlag());
    EXPECT_TRUE(cmd.vars.isEmpty());
    EXPECT_TRUE(frame.ends.empty());
    // F5 goes back to its receivers once nothing is held.
    QTest::qWait(20);
    struct KeyCounter : QObject {
        int f5 = 0;
        bool event(QEvent* e) override
        {
            f5 += e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5;
            return QObject::event(e);
        }
    } counter;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&counter, &press);
    EXPECT_EQ(counter.f5, 1);
}

TEST_F(RunControlTest, StopEndsAPresencePollAndNoFurtherAttemptFollows)
{
    g_MFrameOption.Assign(OPT_OBJECT_CHECK_TIME, QStringLiteral("700"));
    g_MFrameOption.Assign(OPT_OBJECT_MAX_WAIT, QStringLiteral("300000"));
    cmd.intAnswer[QStringLiteral("IsObjectByTextRO")] = 0;
    Open({"function main() {", "    SetVal(\"shown\", M.IsObjectByTextRO(\"android.widget.Button\", \"OK\", 0));",
          "    SetVal(\"after\", 1);", "}"},
         &output);
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    Run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts.load() >= 2; }, 10000)); // polling, in a pause
    const int atStop = attempts.load();
    dlg->RequestStop();
    ASSERT_TRUE(Finished(spy, StopPage()));
    QTest::qWait(50);
    EXPECT_LE(attempts.load(), atStop + 1); // at most the attempt already on the wire
    EXPECT_FALSE(cmd.vars.contains("shown"));
    EXPECT_FALSE(cmd.vars.contains("after"));
    EXPECT_TRUE(frame.ends.empty());
}

TEST_F(RunControlTest, MessageBoxIsAnsweredOnTheUiThreadWhileTheEngineWaits)
{
    QStringList shown;
    bool engineHeld = false;
    box = [&](const QString& text) {
        shown << text;
        engineHeld = dlg->IsScriptCallActive() && !cmd.vars.contains("after");
        // A modal box: this thread's events go on until the user answers.
        QEventLoop answered;
        QTimer::singleShot(50, &answered, &QEventLoop::quit);
        answered.exec();
    };
    Open({"function main() {", "    alert(\"Insert the SIM card\");", "    SetVal(\"after\", 1);", "}"}, &output);
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    Run();
    ASSERT_TRUE(Finished(spy, CScrRun::PagePath()));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{"Insert the SIM card"});
    EXPECT_TRUE(engineHeld);
    EXPECT_EQ(Var("after"), "1");
    EXPECT_EQ(frame.ends, std::vector<int>{0});
}

TEST_F(RunControlTest, StopWhileAMessageBoxIsOpenEndsTheRunAtOnce)
{
    bool endedWhileOpen = false;
    QSignalSpy* spy = nullptr;
    box = [&](const QString&) {
        // The user leaves the box open; the run is stopped meanwhile (device
        // removal, the Stop button of another window).
        QTimer::singleShot(0, dlg.get(), [&] { dlg->RequestStop(); });
        endedWhileOpen = Finished(*spy, StopPage());
    };
    Open({"function main() {", "    alert(\"Waiting\");", "    SetVal(\"after\", 1);", "}"}, &output);
    QSignalSpy finished(dlg.get(), &CJSParserDlg::pageFinished);
    spy = &finished;
    Run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() > 0 || endedWhileOpen; }, 10000));
    EXPECT_TRUE(endedWhileOpen);
    EXPECT_FALSE(cmd.vars.contains("after"));
    EXPECT_TRUE(frame.ends.empty());
}

TEST_F(RunControlTest, TenThousandOutputLinesFromTheEngineArriveInOrder)
{
    g_MFrameOption.Assign(OPT_DEBUG_LEVEL, QStringLiteral("3"));
    RecordingView view;
    COutputWnd::SetView(&view);
    Open({"function main() {", "    for (var i = 0; i < 10000; i++) {", "        SendToReport(\"line\" + i, \"x\");",
          "    }", "}"},
         nullptr); // the program's output pane
    COutputWnd::BeginStep(ReportRecord{}); // as every run of the program does
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    Run();
    ASSERT_TRUE(Finished(spy, CScrRun::PagePath(), 30000));
    auto burst = [&] { return view.reportLines.filter(QStringLiteral("[PARAM : line")); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return burst().size() >= 10000; }, 10000));
    const QStringList lines = burst();
    ASSERT_EQ(lines.size(), 10000);
    for (int i = 0; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].contains(QStringLiteral("[PARAM : line%1 | x]").arg(i))) << i << ": " << lines[i].toStdString();
    COutputWnd::SetView(nullptr);
}

} // namespace
