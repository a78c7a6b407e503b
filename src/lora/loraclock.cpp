/*
 * Reads millisecond tick counts from the monotonic system clock, cut to 32 bits so that they wrap
 * about every 49.7 days. One process-wide instance is the default clock.
 */
#include "lora/loraclock.h"

#include <chrono>
#include <ctime>

uint32_t LoraSteadyClock::TickCount() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t LoraSteadyClock::CoarseTickCount() const
{
    // The coarse reading of the clock steady_clock reads.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // The product is taken in 64 bits, so only the final cast wraps.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

const LoraSteadyClock& LoraSteadyClock::Instance()
{
    // Built once, at the first call.
    static const LoraSteadyClock clock;
    return clock;
}
