/*
 * Measures event-loop stalls on whichever thread runs the timer. Start zeroes the wall clock and
 * takes baselines of that thread's CPU time and context switches. Each Tick then takes the wall,
 * CPU and switch deltas since the previous tick, keeps the widest wall gap together with the CPU
 * time and switches inside it, tracks the largest per-interval CPU time, and calls the check.
 */
#include "heartbeat.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <sys/resource.h>
#include <time.h>

namespace {

qint64 ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Casting to qint64 before multiplying keeps seconds times 1e9 from overflowing a narrower
    // time_t.
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Voluntary (the thread slept) and involuntary (it was preempted) context
// switches of the calling thread.
std::pair<long, long> ThreadSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

} // namespace

Heartbeat::Heartbeat(int intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
}

void Heartbeat::Start()
{
    m_clock.start();
    // The first tick's gap runs from Start, so a 5 ms interval that fires at 5.3 ms gives a first
    // gap of 5.3 ms.
    m_lastNs = 0;
    m_lastCpuNs = ThreadCpuNs();
    std::tie(m_lastWaits, m_lastPreemptions) = ThreadSwitches();
    m_timer.start();
}

void Heartbeat::Stop()
{
    m_timer.stop();
}

void Heartbeat::Tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 cpu = ThreadCpuNs();
    const qint64 gap = now - m_lastNs;
    const qint64 gapCpu = cpu - m_lastCpuNs;
    const auto [waits, preemptions] = ThreadSwitches();
    // The comparison is strict, so of two equal gaps the earlier one keeps its CPU time and switch
    // counts.
    if (gap > m_longestGapNs) {
        m_longestGapNs = gap;
        m_cpuInLongestGapNs = gapCpu;
        m_waitsInLongestGap = waits - m_lastWaits;
        m_preemptionsInLongestGap = preemptions - m_lastPreemptions;
    }
    m_mostCpuNs = std::max(m_mostCpuNs, gapCpu);
    m_lastNs = now;
    m_lastCpuNs = cpu;
    m_lastWaits = waits;
    m_lastPreemptions = preemptions;
    ++m_ticks;
    // The check runs after every stored figure is updated, so it sees this tick's results.
    if (m_check)
        m_check();
}
