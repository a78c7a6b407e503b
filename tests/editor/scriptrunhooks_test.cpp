// The run hooks: stops at break points and single steps, F5 and F10 taken
// while waiting, the exception wait, and script lines from other panes.
#include "bufferrecorder.h"
#include "mframe/editor/scriptrunhooks.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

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

    ScriptRunHooksTest() { LoadLines(buffer, dir.filePath(QStringLiteral("r.kx")), QByteArrayList(10, "step();")); }
    ~ScriptRunHooksTest() override { buffer.ClearAll(); }

    void PostKey(int key) { QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier)); }
    // Runs the action once the wait has started and the events before it are delivered.
    void Later(int ms, std::function<void()> action) { QTimer::singleShot(ms, &target, std::move(action)); }
};

TEST_F(ScriptRunHooksTest, LineWithoutBreakpointRunsAtOnce)
{
    bool fired = false;
    Later(0, [&] { fired = true; });
    EXPECT_EQ(hooks.OnScriptLine(3), 1);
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
        Later(30, [&] {
            flagsWhileWaiting = buffer.GetLineFlags(c.breakpointLine);
            waiting = hooks.IsWaiting();
            PostKey(Qt::Key_F5);
        });
        EXPECT_EQ(hooks.OnScriptLine(c.lineNumber), 1);
        EXPECT_TRUE(waiting);
        EXPECT_TRUE(flagsWhileWaiting & LF_EXECUTION);
        EXPECT_FALSE(hooks.GetStepFlag());
        EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
        EXPECT_TRUE(target.keys.empty()); // F5 was taken, not delivered
        buffer.SetLineFlag(c.breakpointLine, LF_BREAKPOINT, false, false);
    }
}

TEST_F(ScriptRunHooksTest, F10StepsToTheNextLine)
{
    buffer.SetLineFlag(1, LF_BREAKPOINT, true, false);
    Later(20, [&] { PostKey(Qt::Key_F10); });
    EXPECT_EQ(hooks.OnScriptLine(2), 1);
    EXPECT_TRUE(hooks.GetStepFlag());
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);

    int markedLine = -1;
    Later(20, [&] {
        markedLine = buffer.FindLineWithFlag(LF_EXECUTION);
        PostKey(Qt::Key_F5);
    });
    EXPECT_EQ(hooks.OnScriptLine(3), 1); // no break point, stops because of the step
    EXPECT_EQ(markedLine, 2);
    EXPECT_FALSE(hooks.GetStepFlag());
    EXPECT_TRUE(target.keys.empty());
}

TEST_F(ScriptRunHooksTest, PauseStopsTheNextLineAndStopEndsTheWait)
{
    hooks.SetStepFlag(true); // the pause command
    Later(20, [&] { hooks.SetStepFlag(false); }); // the stop command
    EXPECT_EQ(hooks.OnScriptLine(7), 1);
    EXPECT_FALSE(hooks.IsWaiting());
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
}

TEST_F(ScriptRunHooksTest, OtherKeysAreDeliveredOnceWhileWaiting)
{
    buffer.SetLineFlag(0, LF_BREAKPOINT, true, false);
    Later(20, [&] {
        PostKey(Qt::Key_A);
        PostKey(Qt::Key_Return);
        Later(20, [&] { PostKey(Qt::Key_F5); });
    });
    EXPECT_EQ(hooks.OnScriptLine(1), 1);
    EXPECT_EQ(target.keys, (std::vector<int>{Qt::Key_A, Qt::Key_Return}));
    PostKey(Qt::Key_F5); // no wait any more: F5 goes to its receiver
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(target.keys.back(), int(Qt::Key_F5));
}

TEST_F(ScriptRunHooksTest, EditsDuringTheWaitLeaveNoStaleMark)
{
    hooks.SetStepFlag(true);
    Later(20, [&] {
        int endLine = 0, endChar = 0;
        buffer.InsertTextNoUndo(nullptr, 0, 0, "moved();\r\n", endLine, endChar); // the mark moves to line 9
        PostKey(Qt::Key_F10);
    });
    EXPECT_EQ(hooks.OnScriptLine(9), 1);
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);

    // The script lost lines while it ran: its later line numbers lie past the end.
    ASSERT_TRUE(buffer.DeleteTextNoUndo(nullptr, 2, 0, buffer.GetLineCount() - 1, 0));
    Later(20, [&] { PostKey(Qt::Key_F5); });
    EXPECT_EQ(hooks.OnScriptLine(40), 1);
    EXPECT_EQ(buffer.FindLineWithFlag(LF_EXECUTION), -1);
}

TEST_F(ScriptRunHooksTest, WaitingUsesLittleCpu)
{
    hooks.SetStepFlag(true);
    Later(300, [&] { PostKey(Qt::Key_F5); });
    const double cpuBefore = ThreadCpuSeconds();
    EXPECT_EQ(hooks.OnScriptLine(1), 1);
    EXPECT_LT(ThreadCpuSeconds() - cpuBefore, 0.1); // a spinning wait burns the whole 0.3 s
}

TEST_F(ScriptRunHooksTest, ExceptionWaitHoldsTheLineUntilTheDeviceIsHandled)
{
    struct Case {
        const char* name;
        bool clearPending; // else the device reports both flags (active)
    };
    for (const Case c : {Case{"exception cleared", true}, Case{"exception active", false}}) {
        SCOPED_TRACE(c.name);
        bool pending = true, active = false;
        hooks.SetDeviceHooks({[&] { return pending; }, [&] { return active; }, [] { return true; }});
        hooks.SetStepFlag(true);
        target.keys.clear();
        Later(20, [&] {
            PostKey(Qt::Key_B);
            PostKey(Qt::Key_F5);
            // No further event arrives: the wait has to notice by itself.
            Later(30, [&] { (c.clearPending ? pending : active) = !c.clearPending; });
        });
        EXPECT_EQ(hooks.OnScriptLine(2), 0);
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

TEST_F(ScriptRunHooksTest, InsertScriptLineIsOnePasteStep)
{
    BufferRecorder view;
    buffer.AddView(&view);
    TextPos cursor;
    ASSERT_TRUE(hooks.InsertScriptLine("Press(\"OK\");\n", TextPos{4, 1}, TextPos{4, 1}, &view, cursor));
    EXPECT_EQ(buffer.GetLine(1), QByteArray("stepPress(\"OK\");"));
    EXPECT_EQ(buffer.GetLine(2), QByteArray("();"));
    EXPECT_EQ(cursor, (TextPos{0, 2}));
    EXPECT_EQ(buffer.GetUndoLabel(), QStringLiteral("Paste"));

    // Over a selection (given end first): the group is named by its first record.
    ASSERT_TRUE(hooks.InsertScriptLine("Wait(1);", TextPos{3, 4}, TextPos{0, 3}, &view, cursor));
    EXPECT_EQ(buffer.GetLine(3), QByteArray("Wait(1);"));
    EXPECT_EQ(buffer.GetLine(4), QByteArray("p();"));
    EXPECT_EQ(buffer.GetUndoLabel(), QStringLiteral("Delete Selection"));
    TextPos undoCursor;
    ASSERT_TRUE(buffer.Undo(undoCursor));
    ASSERT_TRUE(buffer.Undo(undoCursor));
    EXPECT_EQ(buffer.SnapshotLines(), QByteArrayList(10, "step();"));
    buffer.RemoveView(&view);

    buffer.SetReadOnly(true);
    EXPECT_FALSE(hooks.InsertScriptLine("x", TextPos{0, 0}, TextPos{0, 0}, nullptr, cursor));
}

} // namespace
