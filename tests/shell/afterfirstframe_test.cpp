// Start-up work deferred past the window's first frame runs once, after the
// window is on the screen, and still runs for a window the screen never
// shows.
#include "mframe/shell/afterfirstframe.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(AfterFirstFrame, RunsOnceAfterTheWindowIsExposed)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    int runs = 0;
    bool exposedWhenRun = false;
    RunAfterFirstFrame(window, [&] {
        ++runs;
        exposedWhenRun = window.windowHandle()->isExposed();
    }, 300);
    EXPECT_EQ(runs, 0) << "the work waits for the loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    EXPECT_TRUE(exposedWhenRun);
    QTest::qWait(500); // past the latest time as well
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, RunsForAWindowThatIsNeverShown)
{
    QWidget window;
    int runs = 0;
    RunAfterFirstFrame(window, [&] { ++runs; }, 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
}

} // namespace
