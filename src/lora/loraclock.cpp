#include "lora/loraclock.h"

#include <chrono>

uint32_t LoraSteadyClock::TickCount() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

const LoraSteadyClock& LoraSteadyClock::Instance()
{
    static const LoraSteadyClock clock;
    return clock;
}
