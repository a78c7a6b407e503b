#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>

// Times what a user waits for after an input: the input, the events it posts
// and the repaint of the watched widget.
class RepaintClock : public QObject {
public:
    explicit RepaintClock(QWidget* watched) { watched->installEventFilter(this); }

    // Nanoseconds from `input` until its events are done; -1 when the watched
    // widget was not repainted.
    template <typename Input>
    qint64 Time(Input&& input)
    {
        const int before = m_paints;
        QElapsedTimer clock;
        clock.start();
        input();
        QCoreApplication::processEvents();
        const qint64 ns = clock.nsecsElapsed();
        return m_paints > before ? ns : -1;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    int m_paints = 0;
};

// Each iteration times `floor` and then `measured` (both return nanoseconds,
// -1 for an input that was not repainted): the iteration's time is the
// measured one; counters floor_ms (the floor's mean), longest_ms (the
// measured one's longest) and per_floor (the measured mean over the floor's).
template <typename Measured, typename Floor>
void TimeBesideFloor(benchmark::State& state, Measured&& measured, Floor&& floor)
{
    qint64 floorNs = 0, measuredNs = 0, longestNs = 0;
    for (auto _ : state) {
        const qint64 floorOnce = floor();
        const qint64 measuredOnce = measured();
        if (floorOnce < 0 || measuredOnce < 0) {
            state.SkipWithError("an input was not repainted");
            break;
        }
        floorNs += floorOnce;
        measuredNs += measuredOnce;
        longestNs = std::max(longestNs, measuredOnce);
        state.SetIterationTime(double(measuredOnce) / 1e9);
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["floor_ms"] = double(floorNs) / 1e6 / iterations;
    state.counters["longest_ms"] = double(longestNs) / 1e6;
    state.counters["per_floor"] = floorNs > 0 ? double(measuredNs) / double(floorNs) : 0.0;
}
