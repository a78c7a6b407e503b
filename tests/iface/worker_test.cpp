// The device worker's mailbox: order, waits, calls, start-up and shut-down.
#include "fakes.h"
#include "ifstestsupport.h"

#include "common/apputils.h"
#include "iface/devicestate.h"
#include "iface/ifsmain.h"
#include "iface/targetlock.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>

namespace {

// A gate a handler waits at until the test opens it.
class Gate {
public:
    // Releases every current and later Pass; once open the gate never closes again.
    void Open()
    {
        {
            // m_open is set under the lock and notified after it, so a Pass that starts in between
            // sees it and no wakeup is lost.
            std::lock_guard<std::mutex> lock(m_lock);
            m_open = true;
        }
        m_cond.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_cond.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cond;
    bool m_open = false;
};

// Two distinct do-nothing log callbacks, so the test can tell which device record got which.
void MasterLog(char*, int, void*) {}
void SlaveLog(char*, int, void*) {}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override { InstallVorrax(m_folder); }
    // Runs after every test, also one that already called Exit itself, so a second Exit must be
    // harmless.
    void TearDown() override { m_worker.Exit(); }
    // Master and slave log callbacks and the frame; the three null arguments are left unset.
    int Init() { return m_worker.Init(MasterLog, SlaveLog, nullptr, nullptr, nullptr, &m_frame); }

    TempProgramFolder m_folder;
    FakeFrame m_frame;
    CIFSMain m_worker;
};

} // namespace

TEST_F(WorkerTest, InitSetsUpRecordsAndExitReleasesThem)
{
    ASSERT_EQ(Init(), 1);
    // Init gives every channel buffer kChannelBufferBytes of data and an event; Exit frees them
    // all and zeroes the fields.
    for (const ChannelBuffer& b : g_ChannelBuffer) {
        EXPECT_EQ(b.nCapacity, kChannelBufferBytes);
        EXPECT_NE(b.pData, nullptr);
        EXPECT_NE(b.hEvent, nullptr);
    }
    EXPECT_EQ(g_DeviceState[0].pfnLog, &MasterLog);
    EXPECT_EQ(g_DeviceState[1].pfnLog, &SlaveLog);
    EXPECT_EQ(g_DeviceState[1].pFrame, &m_frame);

    EXPECT_EQ(m_worker.Exit(), 1);
    for (const ChannelBuffer& b : g_ChannelBuffer) {
        EXPECT_EQ(b.nCapacity, 0);
        EXPECT_EQ(b.pData, nullptr);
        EXPECT_EQ(b.hEvent, nullptr);
    }
}

TEST_F(WorkerTest, PostedMessagesRunInOrderOnTheWorkerThread)
{
    std::mutex lock;
    QList<int> order;
    std::set<std::thread::id> threads;
    // Records the int each message carries and the thread it ran on.
    m_worker.SetTargetFactory(IFS_USB, FakeFactory([&](sCmdType cmd) {
        std::lock_guard<std::mutex> guard(lock);
        order << *static_cast<int*>(cmd.pData);
        threads.insert(std::this_thread::get_id());
        return 1;
    }));
    ASSERT_EQ(Init(), 1);

    int blocks[50];
    for (int i = 0; i < 50; ++i) {
        blocks[i] = i;
        // Only the last post waits; since messages run in order, its return means all 50 ran, so
        // order is complete without more waiting.
        EXPECT_EQ(m_worker.PostCmd(IFS_USB, &blocks[i], sizeof(int), i == 49 ? 1 : 0), 1);
    }
    QList<int> expected;
    for (int i = 0; i < 50; ++i)
        expected << i;
    EXPECT_EQ(order, expected);
    // All on one thread, and not the test's own.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(WorkerTest, TimedOutWaitLeavesTheMessageQueuedAndReleasesNoOtherWaiter)
{
    Gate first, second;
    std::atomic<int> secondHandled{0};
    m_worker.SetTargetFactory(IFS_USB, FakeFactory([&](sCmdType cmd) {
        if (*static_cast<int*>(cmd.pData) == 1) {
            first.Pass();
        } else {
            second.Pass();
            secondHandled = 1;
        }
        return 1;
    }));
    ASSERT_EQ(Init(), 1);

    int one = 1, two = 2;
    // With a 50 ms wait the first post gives up with 0 while its handler is held at the gate; the
    // message keeps running.
    m_worker.SetPostWaitTimeout(50);
    EXPECT_EQ(m_worker.PostCmd(IFS_USB, &one, sizeof one, 1), 0); // still running

    m_worker.SetPostWaitTimeout(CIFSMain::kPostWaitMs);
    // The second post waits on its own message and must not be released by the first message's
    // late completion.
    auto secondPost = std::async(std::launch::async, [&] {
        const int result = m_worker.PostCmd(IFS_USB, &two, sizeof two, 1);
        return std::make_pair(result, secondHandled.load());
    });
    first.Open(); // the late completion of the first message
    // 200 ms after the first message finished, the second post is still waiting, since its handler
    // is held at the second gate.
    EXPECT_EQ(secondPost.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    second.Open();
    const auto [result, handledAtReturn] = secondPost.get();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(handledAtReturn, 1);
}

TEST_F(WorkerTest, CallRunsOnTheCallersThreadAndDispatchesByType)
{
    std::thread::id handlerThread;
    m_worker.SetTargetFactory(IFS_DATA, FakeFactory([&](sCmdType cmd) {
        handlerThread = std::this_thread::get_id();
        // CallCmd returns the handler's value: nSize 2 plus 40 gives 42.
        return cmd.nSize + 40;
    }));
    std::atomic<int> touched{0};
    m_worker.SetTargetFactory(IFS_USB, FakeFactory([&](sCmdType) { return ++touched; }));
    ASSERT_EQ(Init(), 1);

    EXPECT_EQ(m_worker.CallCmd(IFS_DATA, nullptr, 2), 42);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    // Types 3 and 9 have no handler, nor does IFS_ADB here, so each call answers 0 and the IFS_USB
    // handler is never touched.
    EXPECT_EQ(m_worker.CallCmd(3, nullptr, 0), 0);
    EXPECT_EQ(m_worker.CallCmd(9, nullptr, 0), 0);
    EXPECT_EQ(m_worker.CallCmd(IFS_ADB, nullptr, 0), 0);  // no handset links here
    // A posted message with no handler is dropped, but its waiter still gets 1.
    EXPECT_EQ(m_worker.PostCmd(3, nullptr, 0, 1), 1);      // dropped, waiter released
    EXPECT_EQ(m_worker.PostCmd(IFS_LORA, nullptr, 0, 1), 1);
    // Without a run-state machine on the thread a run-state command is
    // dropped too, and its waiter released.
    int stop = UI_CMD_STOP;
    EXPECT_EQ(m_worker.CallCmd(IFS_MAIN, &stop, sizeof stop), 0);
    EXPECT_EQ(m_worker.PostCmd(IFS_MAIN, &stop, sizeof stop, 1), 1);
    EXPECT_EQ(touched.load(), 0);
}

TEST_F(WorkerTest, HandlersExistWhenInitReturns)
{
    // The factory takes 50 ms; Init must not return before handlers exist, so the first call
    // already reaches one and finds the library loaded.
    m_worker.SetTargetFactory(IFS_USB, [](CIFSVorrax* vorrax, CBaseFrame*) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a slow start-up
        return std::make_unique<FakeTarget>([vorrax](sCmdType) { return vorrax->IsLoaded() ? 7 : -1; });
    });
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(m_worker.CallCmd(IFS_USB, nullptr, 0), 7);
}

TEST_F(WorkerTest, ExitWaitsForTheRunningMessageWhileEventsFlow)
{
    Gate gate;
    std::atomic<bool> finished{false};
    m_worker.SetTargetFactory(IFS_USB, FakeFactory([&](sCmdType) {
        gate.Pass();
        finished = true;
        return 1;
    }));
    ASSERT_EQ(Init(), 1);
    // Posted without waiting; the handler then blocks at the gate.
    m_worker.PostCmd(IFS_USB, nullptr, 0, 0);
    // Only an event delivered on this thread during Exit opens the gate.
    QTimer::singleShot(20, [&] { gate.Open(); });
    EXPECT_EQ(m_worker.Exit(), 1);
    EXPECT_TRUE(finished.load());
}

TEST_F(WorkerTest, ExitLetsARunningCallFinishBeforeItsHandlerGoes)
{
    // The handler's deleter sets deleted; a call that runs after it marks usedAfterDelete.
    std::atomic<bool> deleted{false};
    std::atomic<bool> usedAfterDelete{false};
    std::atomic<int> calls{0};
    m_worker.SetTargetFactory(IFS_USB, FakeFactory(
                                           [&](sCmdType) {
                                               std::this_thread::sleep_for(std::chrono::microseconds(200));
                                               if (deleted)
                                                   usedAfterDelete = true;
                                               ++calls;
                                               return 1;
                                           },
                                           [&] { deleted = true; }));
    ASSERT_EQ(Init(), 1);
    std::atomic<bool> stop{false};
    std::thread caller([&] {
        while (!stop)
            m_worker.CallCmd(IFS_USB, nullptr, 0);
    });
    // At least 20 calls must have run, so Exit starts while calls are in flight.
    while (calls.load() < 20)
        std::this_thread::yield();
    m_worker.Exit();
    EXPECT_TRUE(deleted.load());
    // After Exit a call answers 0 without reaching any handler.
    EXPECT_EQ(m_worker.CallCmd(IFS_USB, nullptr, 0), 0);
    stop = true;
    caller.join();
    EXPECT_FALSE(usedAfterDelete.load());
}

TEST_F(WorkerTest, ExitFromANestedWaitInsideACallDoesNotHang)
{
    // Closing the program while a command waits with events flowing: the
    // worker cannot take the handler from under the waiting call, nor run a
    // message queued for the same handler.
    std::atomic<bool> exited{false};
    std::atomic<bool> deleted{false};
    std::atomic<int> postedRuns{0};
    m_worker.SetTargetFactory(IFS_USB, FakeFactory(
                                           [&](sCmdType cmd) {
                                               // Posted messages carry size 0 and the outer call
                                               // size 1, so the two are told apart.
                                               if (cmd.nSize == 0)
                                                   return ++postedRuns;
                                               // Queues a message for the same handler while the
                                               // call runs, then schedules Exit from inside the
                                               // call's own event pump.
                                               m_worker.PostCmd(IFS_USB, nullptr, 0, 0);
                                               QTimer::singleShot(20, [&] {
                                                   m_worker.Exit();
                                                   exited = true;
                                               });
                                               // Pumps events in 5 ms steps, up to about five
                                               // seconds, until Exit has run; the handler still
                                               // exists then, so it returns 5.
                                               for (int i = 0; i < 1000 && !exited; ++i)
                                                   CAppUtils::WaitWithMessagePump(5);
                                               return deleted ? -1 : 5;
                                           },
                                           [&] { deleted = true; }));
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(m_worker.CallCmd(IFS_USB, nullptr, 1), 5);
    EXPECT_TRUE(exited.load());
    EXPECT_TRUE(deleted.load()); // once the call had returned
    // The message queued during the call never runs.
    EXPECT_EQ(postedRuns.load(), 0);
    // Exit also unloaded the library and freed every buffer.
    EXPECT_FALSE(m_worker.Vorrax().IsLoaded());
    for (const ChannelBuffer& b : g_ChannelBuffer)
        EXPECT_EQ(b.pData, nullptr);
}

TEST_F(WorkerTest, TightLoopOfCallsDoesNotStarvePostedMessages)
{
    std::atomic<int> posted{0};
    m_worker.SetTargetFactory(IFS_USB, FakeFactory([&](sCmdType cmd) {
        // Posts carry size 1 and the looping calls size 0, so only posts are counted.
        if (cmd.nSize == 1)
            ++posted;
        return 1;
    }));
    ASSERT_EQ(Init(), 1);
    std::atomic<bool> stop{false};
    std::thread caller([&] {
        while (!stop)
            m_worker.CallCmd(IFS_USB, nullptr, 0);
    });
    // Each waiting post must complete even while another thread calls without pause.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_worker.PostCmd(IFS_USB, nullptr, 1, 1), 1);
    stop = true;
    caller.join();
    EXPECT_EQ(posted.load(), 20);
}

TEST(TargetLock, AWaiterThatGivesUpDoesNotBlockThoseBehindIt)
{
    CTargetLock lock;
    lock.Lock();
    EXPECT_EQ(lock.Depth(), 1);
    // The owner may lock again, and Depth counts its holds.
    lock.Lock(); // recursive
    EXPECT_EQ(lock.Depth(), 2);

    std::atomic<bool> giveUp{false};
    // LockUnless queues a waiter that gives up once its predicate holds; Wake makes waiters check
    // again.
    auto quitter = std::async(std::launch::async, [&] { return lock.LockUnless([&](std::thread::id) { return giveUp.load(); }); });
    // 20 ms so the quitter is queued ahead of next.
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // queued first
    auto next = std::async(std::launch::async, [&] {
        lock.Lock();
        lock.Unlock();
        return true;
    });
    giveUp = true;
    lock.Wake();
    EXPECT_FALSE(quitter.get());
    lock.Unlock();
    // One hold is left, so next keeps waiting; the quitter leaving neither handed the lock on nor
    // blocked it.
    EXPECT_EQ(next.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout); // still held once
    lock.Unlock();
    EXPECT_TRUE(next.get());
    EXPECT_EQ(lock.Depth(), 0);
}

TEST(WorkerWithoutLibrary, ThreadEndsWithoutHandlers)
{
    TempProgramFolder folder; // no device-link library in it
    CIFSMain worker;
    worker.SetTargetFactory(IFS_USB, FakeFactory([](sCmdType) { return 1; }));
    // Without the library Init still answers 1, but no handlers are built.
    ASSERT_EQ(worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(worker.CallCmd(IFS_USB, nullptr, 0), 0);
    worker.SetPostWaitTimeout(30);
    // A waiting post times out with 0 after 30 ms, while a post that does not wait is accepted
    // with 1.
    EXPECT_EQ(worker.PostCmd(IFS_USB, nullptr, 0, 1), 0);
    EXPECT_EQ(worker.PostCmd(IFS_USB, nullptr, 0, 0), 1);
    EXPECT_EQ(worker.Exit(), 1);
}
