// The interruptible wait of the script engine's thread: a stop from another
// thread ends a sleep, a hold and the program's message-pumping wait on that
// thread, and a wake makes a hold look at its condition again.
#include "common/apputils.h"
#include "common/interruptiblewait.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs `body` on a thread of its own with `wait` installed, and `meanwhile`
// here once the body has started.
void OnWaitingThread(const std::shared_ptr<CInterruptibleWait>& wait, const std::function<void()>& body,
                     const std::function<void()>& meanwhile)
{
    std::atomic<bool> started{false};
    std::thread engine([&] {
        CInterruptibleWait::ThreadScope scope(wait);
        started = true;
        body();
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(20ms);
    meanwhile();
    engine.join();
}

TEST(InterruptibleWait, InterruptEndsEveryKindOfWaitOnTheThread)
{
    struct Case {
        const char* name;
        std::function<bool(CInterruptibleWait&)> wait; // false: it was interrupted
    };
    const Case cases[] = {
        {"sleep", [](CInterruptibleWait& w) { return w.Sleep(300000); }},
        {"hold", [](CInterruptibleWait& w) { return w.WaitUntil([] { return false; }); }},
        {"polled hold", [](CInterruptibleWait& w) { return w.WaitUntil([] { return false; }, 1000); }},
        {"the program's wait", [](CInterruptibleWait& w) {
             CAppUtils::WaitWithMessagePump(300000); // a five-minute SetWait
             return !w.IsInterrupted();
         }},
    };
    for (const Case& c : cases) {
        auto wait = std::make_shared<CInterruptibleWait>();
        bool ended = true;
        OnWaitingThread(wait, [&] { ended = c.wait(*wait); }, [&] { wait->Interrupt(); });
        EXPECT_FALSE(ended) << c.name;
        // Once interrupted, a wait does not start at all.
        EXPECT_FALSE(wait->Sleep(300000)) << c.name;
    }
}

TEST(InterruptibleWait, WakeMakesAHoldAskAgain)
{
    auto wait = std::make_shared<CInterruptibleWait>();
    std::atomic<bool> go{false};
    std::atomic<int> asked{0};
    bool done = false;
    OnWaitingThread(wait, [&] { done = wait->WaitUntil([&] { ++asked; return go.load(); }); },
                    [&] {
                        go = true;
                        wait->Wake();
                    });
    EXPECT_TRUE(done);
    EXPECT_EQ(asked.load(), 2); // once at the start, once on the wake: no polling
}

// A sleep (a script's SetWait) keeps its time whatever wakes the thread's
// holds meanwhile (the keys and commands of a paused run); only a stop ends
// it early.
TEST(InterruptibleWait, OnlyAStopCutsASleepShort)
{
    auto wait = std::make_shared<CInterruptibleWait>();
    std::atomic<bool> ended{false};
    bool slept = true;
    OnWaitingThread(wait, [&] {
        slept = wait->Sleep(600000);
        ended = true;
    }, [&] {
        for (int i = 0; i < 5; ++i)
            wait->Wake();
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(ended.load());
        wait->Interrupt();
    });
    EXPECT_FALSE(slept);
}

TEST(InterruptibleWait, OnlyTheInstallingThreadHasIt)
{
    auto wait = std::make_shared<CInterruptibleWait>();
    EXPECT_EQ(CInterruptibleWait::Current(), nullptr);
    std::shared_ptr<CInterruptibleWait> seen;
    std::thread other([&] {
        CInterruptibleWait::ThreadScope scope(wait);
        seen = CInterruptibleWait::Current();
    });
    other.join();
    EXPECT_EQ(seen, wait);
    EXPECT_EQ(CInterruptibleWait::Current(), nullptr);
    // Without one, the program's wait still waits (and ends) as before.
    CAppUtils::WaitWithMessagePump(1);
}

} // namespace
