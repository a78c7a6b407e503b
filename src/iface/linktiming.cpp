/*
 * Pauses through an installed sleeper, copied out so that it runs without the lock held. Otherwise
 * a timed wait runs, which WakeSleepers cuts short by bumping a wake count under the lock.
 */
#include "iface/linktiming.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace linktiming {

namespace {
std::mutex g_lock;
std::function<void(int)> g_sleeper;
std::condition_variable g_woken;
uint64_t g_wakes = 0; // under g_lock
} // namespace

void Sleep(int ms)
{
    std::function<void(int)> sleeper;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        sleeper = g_sleeper;
    }
    if (sleeper)
        sleeper(ms);
    else if (ms > 0) {
        std::unique_lock<std::mutex> guard(g_lock);
        // Each sleep records the count on entry, so only wakes after it end the wait, and spurious
        // wake-ups do not; without a sleeper, a pause of 0 or less returns at once.
        const uint64_t wakes = g_wakes;
        g_woken.wait_for(guard, std::chrono::milliseconds(ms), [wakes] { return g_wakes != wakes; });
    }
}

void WakeSleepers()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ++g_wakes;
    }
    g_woken.notify_all();
}

void SetSleeper(std::function<void(int ms)> sleeper)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_sleeper = std::move(sleeper);
}

} // namespace linktiming
