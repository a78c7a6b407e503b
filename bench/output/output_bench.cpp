// 200,000 lines from a worker thread in bursts, shown in the output pane
// (which keeps its latest lines only) until the last line sent is the
// pane's last: what each line costs the UI thread and the longest the UI
// thread's event loop went without a turn. Goal: under 2 us per line, no
// stall over 50 ms, and no single turn of the pane (longest_apply_ms) over
// 8 ms. A last line that never arrives is an error.
#include "mframe/controls/colorlistbox.h"
#include "output/outputdispatch.h"
#include "mframe/outputpane.h"
#include "output/outputformat.h"
#include "output/outputwnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <thread>
#include <time.h>

namespace {

constexpr int kLines = 200000;
constexpr int kBurst = 2000;

// The worker's line `i`: every fifth plain, the others coloured.
QString SentLine(int i)
{
    return i % 5 ? QStringLiteral("[[BLUE]]connect step %1 done").arg(i) : QStringLiteral("plain line %1").arg(i);
}

// True once the pane's last line is the worker's last (after its stamp).
bool LastLineShown(const CColorListBox& list)
{
    static const QString last = OutputFormat::SplitColorTag(SentLine(kLines - 1)).text;
    const int count = list.GetCount();
    return count > 0 && list.GetText(count - 1).endsWith(last);
}

// CPU time of the calling thread: what the UI thread itself spent, apart from
// the time other processes of a busy machine took from it.
qint64 ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Times every batch the pane applies.
class TimingView : public IOutputView {
public:
    explicit TimingView(IOutputView& inner) : m_inner(inner) {}
    void Apply(const OutputCommand* commands, qsizetype count) override
    {
        QElapsedTimer t;
        t.start();
        const qint64 cpuBefore = ThreadCpuNs();
        m_inner.Apply(commands, count);
        const qint64 cpu = ThreadCpuNs() - cpuBefore;
        cpuNs += cpu;
        longestCpuNs = std::max(longestCpuNs, cpu);
        const qint64 ns = t.nsecsElapsed();
        totalNs += ns;
        longestNs = std::max(longestNs, ns);
    }
    qint64 totalNs = 0;
    qint64 cpuNs = 0;
    qint64 longestNs = 0;
    qint64 longestCpuNs = 0;

private:
    IOutputView& m_inner;
};

void BM_WorkerBurstsToPane(benchmark::State& state)
{
    qint64 wallNs = 0, cpuNs = 0, longestApplyNs = 0, longestApplyCpuNs = 0, longestStallNs = 0, runs = 0;
    for (auto _ : state) {
        COutputPane pane;
        pane.resize(800, 200);
        pane.show();
        TimingView timing(pane);
        COutputWnd::SetView(&timing);
        CColorListBox* list = pane.List(TAB_LOG_REPORT);

        // A 1 ms ticker: the largest gap between its ticks is the stall.
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0, longestGap = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        ticker.start();

        std::thread worker([] {
            for (int i = 0; i < kLines; ++i) {
                COutputWnd::AddLogLine(TAB_LOG_REPORT, SentLine(i));
                if (i % kBurst == kBurst - 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        lastTick = clock.nsecsElapsed();
        // The pane gets far more time than it needs; a lost line ends the wait.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!LastLineShown(*list) && std::chrono::steady_clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        const bool shown = LastLineShown(*list);
        ticker.stop();
        COutputWnd::SetView(nullptr);
        if (!shown) {
            state.SkipWithError("the last line sent never reached the pane");
            return;
        }

        state.SetIterationTime(double(timing.totalNs) / 1e9);
        wallNs += timing.totalNs;
        cpuNs += timing.cpuNs;
        longestApplyNs = std::max(longestApplyNs, timing.longestNs);
        longestApplyCpuNs = std::max(longestApplyCpuNs, timing.longestCpuNs);
        longestStallNs = std::max(longestStallNs, longestGap);
        ++runs;
    }
    const double lines = double(kLines) * double(std::max<qint64>(runs, 1));
    state.counters["ui_ns_per_line"] = double(wallNs) / lines;
    state.counters["ui_cpu_ns_per_line"] = double(cpuNs) / lines;
    state.counters["longest_apply_ms"] = double(longestApplyNs) / 1e6;
    state.counters["longest_apply_cpu_ms"] = double(longestApplyCpuNs) / 1e6;
    state.counters["longest_stall_ms"] = double(longestStallNs) / 1e6;
}
BENCHMARK(BM_WorkerBurstsToPane)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
