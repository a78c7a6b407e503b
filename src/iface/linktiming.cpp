#include "iface/linktiming.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace linktiming {

namespace {
std::mutex g_lock;
std::function<void(int)> g_sleeper;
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
    else if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetSleeper(std::function<void(int ms)> sleeper)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_sleeper = std::move(sleeper);
}

} // namespace linktiming
