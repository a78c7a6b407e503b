// The device worker's mailbox: the cost of a posted message waited for
// (goal: under 50 us a round trip) and of a direct call (under 1 us).
#include "iface/ifsmain.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class NoOpTarget : public IIfsTarget {
public:
    int ProcessRequest(sCmdType) override { return 1; }
};

// A worker with the device-link library in a temporary program folder.
class BenchWorker {
public:
    BenchWorker()
    {
        qputenv("QUIBEX_HOME", m_home.path().toUtf8());
        QFile::copy(QStringLiteral(VORRAX_LIBRARY_FILE), m_home.filePath(QStringLiteral("libvorrax.so")));
        m_worker.SetTargetFactory(IFS_USB, [](CIFSVorrax*, CBaseFrame*) { return std::make_unique<NoOpTarget>(); });
        m_worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    ~BenchWorker() { m_worker.Exit(); }
    CIFSMain& Worker() { return m_worker; }

private:
    QTemporaryDir m_home;
    CIFSMain m_worker;
};

void BM_PostWithWait(benchmark::State& state)
{
    BenchWorker bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Worker().PostCmd(IFS_USB, nullptr, 0, 1));
}
BENCHMARK(BM_PostWithWait);

void BM_PostBurstThenWait(benchmark::State& state)
{
    BenchWorker bench;
    const int burst = int(state.range(0));
    for (auto _ : state) {
        for (int i = 1; i < burst; ++i)
            bench.Worker().PostCmd(IFS_USB, nullptr, 0, 0);
        benchmark::DoNotOptimize(bench.Worker().PostCmd(IFS_USB, nullptr, 0, 1));
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_PostBurstThenWait)->Arg(100)->Arg(1000);

void BM_CallCmd(benchmark::State& state)
{
    BenchWorker bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Worker().CallCmd(IFS_USB, nullptr, 0));
}
BENCHMARK(BM_CallCmd);

} // namespace
