// The run hooks: stops at break points and single steps, F5 and F10 taken
// while a line is held, the exception wait, and script lines from other
// panes. The hook runs on a thread of its own, as on the script engine's;
// this thread plays the UI thread.
#include "bufferrecorder.h"
#include "common/interruptiblewait.h"
#include "run/runlinemap.h"
#include "run/scriptrunhooks.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Counts the key presses it receives, as a widget with focus would.
struct KeyTarget : QObject {
    std::vector<int> keys;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(e)->key());
        return QObject::event(e);
    }
};

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class ScriptRunHooksTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CKxTextBuffer buffer;
    CScriptRunHooks hooks{&buffer};
    KeyTarget target;
    double holdCpuSeconds = 0;

    ScriptRunHooksTest() { LoadLines(buffer, dir.filePath(QStringLiteral("r.kx")), QByteArrayList(10, "step();")); }
    ~ScriptRunHooksTest() override { buffer.ClearAll(); }

    void PostKey(int key) { QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier)); }
    // Runs the action on this thread once the line is held and the hold is shown.
    void WhenHeld(std::function<void()> action)
    {
        auto poll = new QTimer(&target);
        QObject::connect(poll, &QTimer::timeout, &target, [this, poll, action] {
            if (!hooks.IsWaiting())
                return;
            poll->deleteLater();
            QCoreApplication::sendPostedEvents(&hooks); // the mark and the key filter
            action();
        });
        poll->start(2);
    }
    // The hook on a thread of its own, with a run's wait installed, while
    // this thread delivers events; the hold's end is shown when it returns.
    int RunLine(int lineNumber, std::shared_ptr<CInterruptibleWait> wait = std::make_shared<CInterruptibleWait>())
    {
        std::atomic<bool> done{false};
        int result = -1;
        std::thread engine([&] {
            CInterruptibleWait::ThreadScope scope(wait);
            const double before = ThreadCpuSeconds();
            result = hooks.OnScriptLine(lineNumber);
            holdCpuSeconds = ThreadCpuSeconds() - before;
            done = true;
        });
        while (!done) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine.join();
        QCoreApplication::sendPostedEvents(&hooks);
        return result;
    }
};

TEST_F(ScriptRunHooksTest, LineWithoutBreakpointRunsAtOnce)
{
    bool fired = false;
    QTimer::singleShot(0, &target, [&] { fired = true; });
    EXPECT_EQ(hooks.OnScriptLine(3), 1); // here, on this thread: it holds nothing
    EXPECT_FALSE(fired); // no event loop ran
    EXPECT_FALSE(hooks.GetStepFlag());
}

TEST_F(ScriptRunHooksTest, BreakpointWaitsForF5AndShowsTheMarkMeanwhile)
{
    struct Case {
        const char* name;
        int lineNumber;
        int breakpointLine;
        uint32_t otherFlags;
    };
    const Case cases[] = {
        {"plain break point", 4, 3, 0},
        {"break point with a bookmark", 6, 5, LF_BOOKMARK_FIRST << 2},
        {"line 0 counts as the first line", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.SetLineFlag(c.breakpointLine, LF_BREAKPOINT, true, false);
        if (c.otherFlags)
            buffer.SetLineFlag(c.breakpointLine, c.otherFlags, true, true);
        uint32_t flagsWhileWaiting = 0;
        bool waiting = false;
        WhenHeld([&] {
            flagsWhileWaiting = buffer.GetLineFlags(c.breakpointLine);
            waiting = hooks.IsWaiting();
            PostKey(Qt::Key_F5);
        });
        EXPECT_EQ(RunLine(c.lineNumber), 1);
        EXPECT_TRUE(waiting);
        EXPECT_TRUE(flagsWhileWaiting & LF_EXECUTION);
        EXPECT_FALSE(hooks.GetStepFlag());
        EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
        EXPECT_TRUE(target.keys.empty()); // F5 was taken, not delivered
        buffer.SetLineFlag(c.breakpointLine, LF_BREAKPOINT, false, false);
    }
}

// A break point on a later line of a statement that spans lines holds the
// run at that statement, with the mark on the statement's first line; a
// line that a statement inside it holds holds only at that one.
TEST_F(ScriptRunHooksTest, ABreakPointInsideAStatementHoldsAtTheStatement)
{
    // Lines from 1: a statement on 3 to 6 that holds one on 4 and one that
    // starts on 5, and goes on on 6 after them; line 7 is no statement's (a
    // comment, a brace).
    hooks.SetRunStatements({0, 0, 3, 4, 5, 3, 0});
    struct Case {
        const char* name;
        int breakpointLine; // from 1
        int reported;       // the line the run reports
        int markedLine;     // from 1; 0: the line runs on
    };
    const Case cases[] = {
        {"on the statement's first line", 3, 3, 3},
        {"on a line of a statement inside it", 4, 3, 0},
        {"that statement holds there itself", 4, 4, 4},
        {"on a line where another statement starts", 5, 3, 0},
        {"that one holds there", 5, 5, 5},
        {"on its line after the statements inside it", 6, 3, 3},
        {"on a line outside any statement", 7, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.SetLineFlag(c.breakpointLine - 1, LF_BREAKPOINT, true, false);
        int marked = 0;
        WhenHeld([&] {
            marked = buffer.FindLineWithFlag(LF_EXECUTION) + 1;
            PostKey(Qt::Key_F5);
        });
        EXPECT_EQ(RunLine(c.reported), 1);
        qDeleteAll(target.findChildren<QTimer*>()); // a hold that never came
        EXPECT_EQ(marked, c.markedLine);
        EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
        buffer.SetLineFlag(c.breakpointLine - 1, LF_BREAKPOINT, false, false);
    }
    // A new run's statements replace the last run's.
    hooks.SetRunStatements({});
    buffer.SetLineFlag(3, LF_BREAKPOINT, true, false);
    EXPECT_EQ(RunLine(3), 1);
    qDeleteAll(target.findChildren<QTimer*>());
    buffer.SetLineFlag(3, LF_BREAKPOINT, false, false);
}

TEST_F(ScriptRunHooksTest, F10StepsToTheNextLine)
{
    buffer.SetLineFlag(1, LF_BREAKPOINT, true, false);
    WhenHeld([&] { PostKey(Qt::Key_F10); });
    EXPECT_EQ(RunLine(2), 1);
    EXPECT_TRUE(hooks.GetStepFlag());
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);

    int markedLine = -1;
    WhenHeld([&] {
        markedLine = buffer.FindLineWithFlag(LF_EXECUTION);
        PostKey(Qt::Key_F5);
    });
    EXPECT_EQ(RunLine(3), 1); // no break point, stops because of the step
    EXPECT_EQ(markedLine, 2);
    EXPECT_FALSE(hooks.GetStepFlag());
    EXPECT_TRUE(target.keys.empty());
}

TEST_F(ScriptRunHooksTest, PauseStopsTheNextLineAndStopEndsTheWait)
{
    struct Case {
        const char* name;
        bool interruptRun; // the run's wait is interrupted (the page unloaded) instead
    };
    for (const Case c : {Case{"stop clears the step flag", false}, Case{"the run is stopped", true}}) {
        SCOPED_TRACE(c.name);
        auto run = std::make_shared<CInterruptibleWait>();
        hooks.SetStepFlag(true); // the pause command
        WhenHeld([&] {
            if (c.interruptRun)
                run->Interrupt();
            else
                hooks.SetStepFlag(false);
        });
        EXPECT_EQ(RunLine(7, run), 1);
        EXPECT_FALSE(hooks.IsWaiting());
        EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
        hooks.SetStepFlag(false);
    }
}

TEST_F(ScriptRunHooksTest, OtherKeysAreDeliveredOnceWhileWaiting)
{
    buffer.SetLineFlag(0, LF_BREAKPOINT, true, false);
    WhenHeld([&] {
        PostKey(Qt::Key_A);
        PostKey(Qt::Key_Return);
        QTimer::singleShot(20, &target, [&] { PostKey(Qt::Key_F5); });
    });
    EXPECT_EQ(RunLine(1), 1);
    EXPECT_EQ(target.keys, (std::vector<int>{Qt::Key_A, Qt::Key_Return}));
    PostKey(Qt::Key_F5); // no wait any more: F5 goes to its receiver
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(target.keys.back(), int(Qt::Key_F5));
}

TEST_F(ScriptRunHooksTest, EditsDuringTheWaitLeaveNoStaleMark)
{
    hooks.SetStepFlag(true);
    WhenHeld([&] {
        int endLine = 0, endChar = 0;
        buffer.InsertTextNoUndo(nullptr, 0, 0, "moved();\r\n", endLine, endChar); // the mark moves to line 9
        PostKey(Qt::Key_F10);
    });
    EXPECT_EQ(RunLine(9), 1);
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);

    // The script lost lines while it ran: its later line numbers lie past the end.
    ASSERT_TRUE(buffer.DeleteTextNoUndo(nullptr, 2, 0, buffer.GetLineCount() - 1, 0));
    WhenHeld([&] { PostKey(Qt::Key_F5); });
    EXPECT_EQ(RunLine(40), 1);
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
}

// The run's lines taken, then a line typed above a break point while a line
// is held: the held statement keeps the mark (it moved down with the typed
// line), the break point moved with its line and still holds its statement,
// and the run's later lines are marked where they went.
TEST_F(ScriptRunHooksTest, EditsAfterTheRunStartedKeepMarksAndBreakPointsOnTheirStatements)
{
    hooks.TakeRunLines();
    buffer.SetLineFlag(4, LF_BREAKPOINT, true, false);
    hooks.SetStepFlag(true); // Pause
    int markedWhileHeld = -1, markedAfterEdit = -1;
    WhenHeld([&] {
        markedWhileHeld = buffer.FindLineWithFlag(LF_EXECUTION);
        // At the start of the held line: the line's flags stay with the
        // typed text, the statement goes one line down.
        int endLine = 0, endChar = 0;
        buffer.InsertTextNoUndo(nullptr, 1, 0, "typed();\r\n", endLine, endChar);
        QCoreApplication::sendPostedEvents(&hooks);
        markedAfterEdit = buffer.FindLineWithFlag(LF_EXECUTION);
        PostKey(Qt::Key_F10);
    });
    EXPECT_EQ(RunLine(2), 1); // a single step
    EXPECT_EQ(markedWhileHeld, 1);
    EXPECT_EQ(markedAfterEdit, 2);

    int marked = -1;
    WhenHeld([&] {
        marked = buffer.FindLineWithFlag(LF_EXECUTION);
        PostKey(Qt::Key_F5);
    });
    EXPECT_EQ(RunLine(3), 1);
    EXPECT_EQ(marked, 3);

    ASSERT_TRUE(buffer.GetLineFlags(5) & LF_BREAKPOINT); // moved with its line
    marked = -1;
    WhenHeld([&] {
        marked = buffer.FindLineWithFlag(LF_EXECUTION);
        PostKey(Qt::Key_F5);
    });
    EXPECT_EQ(RunLine(5), 1); // the run reports its own line 5
    EXPECT_EQ(marked, 5);
    qDeleteAll(target.findChildren<QTimer*>());

    // Another script loaded: none of the run's lines is in it, so its break
    // points hold nothing of the run.
    LoadLines(buffer, dir.filePath(QStringLiteral("other.kx")), QByteArrayList(10, "other();"));
    buffer.SetLineFlag(4, LF_BREAKPOINT, true, false);
    bool heldInOther = false;
    WhenHeld([&] {
        heldInOther = true;
        PostKey(Qt::Key_F5);
    });
    EXPECT_EQ(RunLine(5), 1);
    EXPECT_FALSE(heldInOther);
    qDeleteAll(target.findChildren<QTimer*>());
}

// The step flag's every change is told, on the thread that made it.
TEST_F(ScriptRunHooksTest, EveryChangeOfTheStepFlagIsTold)
{
    int told = 0;
    QObject::connect(&hooks, &CScriptRunHooks::stepFlagChanged, &target, [&] { ++told; }, Qt::DirectConnection);
    hooks.SetStepFlag(true);
    hooks.SetStepFlag(true); // no change
    EXPECT_EQ(told, 1);
    WhenHeld([&] { PostKey(Qt::Key_F5); });
    EXPECT_EQ(RunLine(1), 1); // held by the flag, F5 clears it
    EXPECT_EQ(told, 2);
    buffer.SetLineFlag(2, LF_BREAKPOINT, true, false);
    WhenHeld([&] { PostKey(Qt::Key_F10); });
    EXPECT_EQ(RunLine(3), 1); // the break point sets it, F10 keeps it
    EXPECT_EQ(told, 3);
    hooks.SetStepFlag(false);
    EXPECT_EQ(told, 4);
}

// Where the lines of "a();", "    b();", "    c();", "" are after one edit.
TEST(RunLineMap, TheRunsLinesFollowEachEdit)
{
    const QByteArrayList text{"a();", "    b();", "    c();", ""};
    struct Case {
        const char* name;
        bool insert;
        TextPos start, end;
        std::vector<int> lines; // each run line's editor line, -1 gone
    };
    const Case cases[] = {
        {"a line break at the start of b's line", true, {0, 1}, {0, 2}, {0, 2, 3, 4}},
        {"a line break in b's indentation", true, {4, 1}, {0, 2}, {0, 2, 3, 4}},
        {"a line break at the end of b's line", true, {8, 1}, {0, 2}, {0, 1, 3, 4}},
        {"a line break inside b", true, {6, 1}, {0, 2}, {0, 1, 3, 4}},
        {"two lines typed above a", true, {0, 0}, {0, 2}, {2, 3, 4, 5}},
        {"text typed at the end of a", true, {4, 0}, {9, 0}, {0, 1, 2, 3}},
        {"c joined onto b", false, {8, 1}, {0, 2}, {0, 1, 1, 2}},
        {"b's line deleted", false, {0, 1}, {0, 2}, {0, -1, 1, 2}},
        {"b's text deleted", false, {4, 1}, {8, 1}, {0, -1, 2, 3}},
        {"b's first character deleted", false, {4, 1}, {5, 1}, {0, 1, 2, 3}},
        {"b's indentation deleted", false, {0, 1}, {4, 1}, {0, 1, 2, 3}},
        {"from inside a to inside c", false, {2, 0}, {6, 2}, {0, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRunLineMap map;
        map.Take(text);
        if (c.insert)
            map.Insert(c.start, c.end);
        else
            EXPECT_EQ(map.Delete(c.start, c.end), std::find(c.lines.begin(), c.lines.end(), -1) != c.lines.end());
        std::vector<int> lines;
        for (int r = 0; r < int(text.size()); ++r)
            lines.push_back(map.EditorLine(r));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(RunLineMap, BreakPointLinesAreTheRunsLinesOnThem)
{
    CRunLineMap map;
    EXPECT_EQ(map.RunLinesOn({1, 3}), (std::vector<int>{1, 3})); // nothing taken: the same lines
    EXPECT_EQ(map.EditorLine(7), 7);
    map.Take({"a();", "b();", "c();"});
    map.Insert({0, 1}, {0, 2});                                   // b and c one line down
    EXPECT_EQ(map.RunLinesOn({0, 1, 2, 3}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(map.RunLinesOn({1}), (std::vector<int>{}));         // the typed line is no run line
    map.Delete({4, 0}, {0, 2});                                   // b joined onto a
    EXPECT_EQ(map.RunLinesOn({0}), (std::vector<int>{0, 1}));
    map.Drop();
    EXPECT_EQ(map.RunLinesOn({0, 1, 2}), (std::vector<int>{}));
    EXPECT_EQ(map.EditorLine(0), -1);
}

TEST_F(ScriptRunHooksTest, WaitingUsesLittleCpu)
{
    hooks.SetStepFlag(true);
    WhenHeld([&] { QTimer::singleShot(300, &target, [&] { PostKey(Qt::Key_F5); }); });
    EXPECT_EQ(RunLine(1), 1);
    EXPECT_LT(holdCpuSeconds, 0.1); // a spinning wait burns the whole 0.3 s
}

TEST_F(ScriptRunHooksTest, ExceptionWaitHoldsTheLineUntilTheDeviceIsHandled)
{
    struct Case {
        const char* name;
        bool clearPending; // else the device reports both flags (active)
    };
    for (const Case c : {Case{"exception cleared", true}, Case{"exception active", false}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> pending{true}, active{false};
        hooks.SetDeviceHooks({[&] { return pending.load(); }, [&] { return active.load(); }, [] { return true; }});
        hooks.SetStepFlag(true);
        target.keys.clear();
        WhenHeld([&] {
            PostKey(Qt::Key_B);
            PostKey(Qt::Key_F5);
            // Nobody wakes the hold: it has to notice by itself.
            QTimer::singleShot(30, &target, [&] { (c.clearPending ? pending : active) = !c.clearPending; });
        });
        EXPECT_EQ(RunLine(2), 0);
        EXPECT_FALSE(hooks.GetStepFlag());
        EXPECT_EQ(target.keys, std::vector<int>{Qt::Key_B});
        EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
    }
}

TEST_F(ScriptRunHooksTest, LostConnectionStopsTheLine)
{
    hooks.SetDeviceHooks({[] { return false; }, [] { return false; }, [] { return false; }});
    hooks.SetStepFlag(true);
    EXPECT_EQ(hooks.OnScriptLine(1), 0);
    EXPECT_FALSE(hooks.GetStepFlag());
}

TEST_F(ScriptRunHooksTest, ScriptLineTextKeepsOneLineBreak)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"a\nb", "ab\r\n"}, {"Touch(1);\r\n", "Touch(1);\r\n"}, {"x\r\n\ny", "xy\r\n"}, {"p\rq", "p\rq\r\n"}, {"", "\r\n"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CScriptRunHooks::ScriptLineText(in), out) << in.constData();
}

} // namespace
