// The LoRa server's downlink tick against the real worker: ticks never pile
// up while the LoRa front end is busy, and Stop ends them.
#include "iface/ifsmain.h"
#include "lora/lorarequest.h"
#include "lora/loraticker.h"
#include "support/tempprogramfolder.h"
#include "ifstestsupport.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

struct SlowLora : IIfsTarget {
    std::atomic<int>* calls;
    std::atomic<int>* busyMs;
    int ProcessRequest(sCmdType cmd) override
    {
        if (static_cast<LoraRequest*>(cmd.pData)->code == LORA_SERVER_FLUSH_CMD)
            ++*calls;
        QThread::msleep(ulong(busyMs->load()));
        return 1;
    }
};

TEST(LoraTickerTest, TicksWaitForABusyWorkerAndStopEndsThem)
{
    TempProgramFolder home;
    InstallVorrax(home, VORRAX_LIBRARY_FILE);
    std::atomic<int> calls{0};
    std::atomic<int> busyMs{400};
    CIFSMain worker;
    worker.SetTargetFactory(IFS_LORA, [&](CIFSVorrax*, CBaseFrame*) {
        auto lora = std::make_unique<SlowLora>();
        lora->calls = &calls;
        lora->busyMs = &busyMs;
        return lora;
    });
    ASSERT_EQ(worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);

    CLoraTicker ticker(worker);
    ticker.Start();
    QThread::msleep(1300);
    // A 50 ms tick for 1.3 s would be 26 posts; each waits for the last,
    // so a front end busy for 400 ms sees at most four.
    EXPECT_LE(calls.load(), 4);

    busyMs = 0;
    ticker.Stop();
    QThread::msleep(500); // the tick in flight, if any, ends
    const int afterStop = calls.load();
    QThread::msleep(300);
    EXPECT_EQ(calls.load(), afterStop);

    ticker.Start(); // a restarted server ticks again
    for (int i = 0; i < 1000 && calls.load() == afterStop; ++i)
        QThread::msleep(10);
    EXPECT_GT(calls.load(), afterStop);
    ticker.Stop();
    worker.Exit();
}

} // namespace
