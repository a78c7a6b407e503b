#pragma once
#include <array>

// When the output lists scroll to their end. Every line restarts the list's
// 500 ms timer (not for the hidden logcat lists 2 and 3), so a burst scrolls
// once after its last line; a long burst also scrolls at once after every
// 21 lines so the user sees it move.
class ScrollPacer {
public:
    static constexpr int kLists = 7;
    static constexpr int kTimerMs = 500;
    static constexpr int kLinesPerJump = 20; // scroll when the count goes above this

    struct Step {
        bool restartTimer = false;
        bool stopTimer = false; // wins over restartTimer
        bool scrollNow = false;
    };

    Step LineAdded(int list)
    {
        Step step;
        step.restartTimer = list != 2 && list != 3;
        if (++m_counts[list] > kLinesPerJump) {
            m_counts[list] = 0;
            step.stopTimer = true;
            step.scrollNow = true;
        }
        return step;
    }

    // The list's timer fired: it is stopped and the list scrolls to its end.
    void TimerFired(int list) { m_counts[list] = 0; }

    int Count(int list) const { return m_counts[list]; }

private:
    std::array<int, kLists> m_counts{};
};
