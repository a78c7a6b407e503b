// 200,000 lines pushed by worker-like threads through COutputWnd::AddLogLine
// while the main window's event loop runs; a 5 ms heartbeat on the window's
// thread measures the longest the loop went without a turn. Goal: the worst
// stall under 50 ms.
#include "benchwindow.h"
#include "heartbeat.h"
#include "mframe/controls/colorlistbox.h"
#include "mframe/outputpane.h"
#include "output/outputwnd.h"

#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kLines = 200000;
constexpr int kIdleMs = 1000;
constexpr int kTimeoutMs = 120000;
// One thread per source of the worker's lines.
constexpr std::array kTabs{TAB_LOG_REPORT, TAB_M_LOGCAT, TAB_S_LOGCAT, TAB_LORA_SERVER};
// There are four tabs, so each thread pushes 50000 lines; any remainder of kLines over the tab
// count is dropped.
constexpr int kLinesPerTab = kLines / int(kTabs.size());

QString LineText(int tab, int i)
{
    // A nonzero i % 5 gives a colour-marked line, so i = 0, 5, 10 and so on are plain and the
    // other four of every five carry the marker.
    if (tab == TAB_LOG_REPORT)
        return i % 5 ? QStringLiteral("[[BLUE]]connect step %1 done").arg(i) : QStringLiteral("plain line %1").arg(i);
    return QStringLiteral("12-13 17:45:43.123  1234  1250 I ActivityManager: line %1 of the burst").arg(i);
}

void BM_OutputBurstStall(benchmark::State& state)
{
    // Each figure is the worst across iterations; the stall figures are taken together from the
    // single iteration with the longest gap.
    double idleStallMs = 0, stallMs = 0, stallCpuMs = 0, stallWaits = 0, stallPreemptions = 0, mostCpuMs = 0, pushMs = 0;
    for (auto _ : state) {
        BenchWindow window;
        COutputPane* pane = window.frame.OutputPane();
        std::array<int, kTabs.size()> target{};
        for (size_t t = 0; t < kTabs.size(); ++t)
            target[t] = pane->List(kTabs[t])->GetCount() + kLinesPerTab;
        auto allShown = [&] {
            for (size_t t = 0; t < kTabs.size(); ++t)
                if (pane->List(kTabs[t])->GetCount() < target[t])
                    return false;
            return true;
        };

        // The same heartbeat with the window idle first: what the machine's
        // load alone costs the window's thread.
        Heartbeat idle(kHeartbeatMs);
        idle.Start();
        PumpUntil([] { return false; }, kIdleMs);
        idle.Stop();
        // The idle baseline keeps the largest gap over all iterations.
        idleStallMs = std::max(idleStallMs, idle.LongestGapMs());

        QEventLoop loop;
        Heartbeat beat(kHeartbeatMs);
        // Completion is checked on every tick, so the loop quits about one heartbeat after the
        // last line shows.
        beat.OnTick([&] {
            if (allShown())
                loop.quit();
        });
        // If lines never all arrive, the timeout ends the loop, and the allShown check below turns
        // that into a skipped benchmark.
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);

        const auto start = std::chrono::steady_clock::now();
        std::array<std::chrono::steady_clock::time_point, kTabs.size()> pushed{};
        beat.Start();
        std::vector<std::thread> workers;
        for (size_t t = 0; t < kTabs.size(); ++t)
            workers.emplace_back([t, &pushed] {
                for (int i = 0; i < kLinesPerTab; ++i)
                    COutputWnd::AddLogLine(kTabs[t], LineText(kTabs[t], i));
                pushed[t] = std::chrono::steady_clock::now();
            });
        loop.exec();
        // The beat stops before the join, so waiting for the workers is not counted as a stall.
        beat.Stop();
        for (std::thread& w : workers)
            w.join();
        // The iteration time runs from before the workers start until after they are joined.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!allShown()) {
            state.SkipWithError("the pane did not show every line in time");
            // Returning here leaves every counter unset for the whole benchmark.
            return;
        }
        state.SetIterationTime(seconds);
        if (beat.LongestGapMs() > stallMs) {
            stallMs = beat.LongestGapMs();
            stallCpuMs = beat.CpuInLongestGapMs();
            stallWaits = double(beat.WaitsInLongestGap());
            stallPreemptions = double(beat.PreemptionsInLongestGap());
        }
        mostCpuMs = std::max(mostCpuMs, beat.MostCpuBetweenTicksMs());
        // The last worker to finish sets the push time; the earlier ones are ignored.
        const auto lastPush = *std::max_element(pushed.begin(), pushed.end());
        pushMs = std::max(pushMs, std::chrono::duration<double, std::milli>(lastPush - start).count());
    }
    state.counters["stall_ms"] = stallMs;
    state.counters["idle_stall_ms"] = idleStallMs;
    state.counters["stall_cpu_ms"] = stallCpuMs;
    state.counters["stall_waits"] = stallWaits;
    state.counters["stall_preemptions"] = stallPreemptions;
    state.counters["most_cpu_between_beats_ms"] = mostCpuMs;
    state.counters["workers_push_ms"] = pushMs;
    state.counters["goal_stall_ms"] = 50;
}
BENCHMARK(BM_OutputBurstStall)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
