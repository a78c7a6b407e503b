// Start-up work deferred past the window's first frame runs once, after the
// window is on the screen; a shown window that is never exposed still gets
// it, and a window closed before its frame gets none.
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
    // The latest time is far off: only the expose can start the work here.
    RunAfterFirstFrame(window, [&] {
        ++runs;
        exposedWhenRun = window.windowHandle()->isExposed();
    }, 600000);
    EXPECT_EQ(runs, 0) << "the work waits for the loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    EXPECT_TRUE(exposedWhenRun);
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, AShownWindowThatIsNeverExposedAgainGetsTheWorkAtTheLatestTime)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50); // no expose is left to come
    int runs = 0;
    RunAfterFirstFrame(window, [&] { ++runs; }, 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, AWindowClosedBeforeItsFrameGetsNoWork)
{
    for (const int latestMs : {0, 100}) {
        QWidget window;
        int runs = 0;
        RunAfterFirstFrame(window, [&] { ++runs; }, latestMs);
        window.show();
        window.close();
        QTest::qWait(300);
        EXPECT_EQ(runs, 0) << latestMs;
    }
}

} // namespace
