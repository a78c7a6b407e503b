#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// The tick of the window benchmarks' heartbeats.
constexpr int kHeartbeatMs = 5;

// A precise timer on the thread that starts it (the window's): the longest
// wall-clock gap between two ticks is the worst stall of that thread's event
// loop. The thread's own CPU time is sampled at every tick too, so a long gap
// can be told apart into the window's own work and the time a busy machine
// took from it, and the thread's context switches tell sleeping on a lock
// from being preempted.
class Heartbeat {
public:
    explicit Heartbeat(int intervalMs);

    void Start();
    void Stop();
    // Runs after every tick (a benchmark's end check).
    void OnTick(std::function<void()> check) { m_check = std::move(check); }

    double LongestGapMs() const { return double(m_longestGapNs) / 1e6; }
    // The window thread's CPU time within the longest gap.
    double CpuInLongestGapMs() const { return double(m_cpuInLongestGapNs) / 1e6; }
    // The most CPU time the window thread spent between two ticks.
    double MostCpuBetweenTicksMs() const { return double(m_mostCpuNs) / 1e6; }
    // Within the longest gap: how often the window thread went to sleep
    // (waiting for a lock, for instance) and how often it was preempted.
    long WaitsInLongestGap() const { return m_waitsInLongestGap; }
    long PreemptionsInLongestGap() const { return m_preemptionsInLongestGap; }
    int Ticks() const { return m_ticks; }

private:
    void Tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    std::function<void()> m_check;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_longestGapNs = 0;
    qint64 m_cpuInLongestGapNs = 0;
    qint64 m_mostCpuNs = 0;
    long m_lastWaits = 0;
    long m_lastPreemptions = 0;
    long m_waitsInLongestGap = 0;
    long m_preemptionsInLongestGap = 0;
    int m_ticks = 0;
};
