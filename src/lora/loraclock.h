#pragma once
#include <cstdint>

// The millisecond tick count that delayed sends measure against. Tests give
// the device manager a clock they set by hand.
class LoraClock {
public:
    virtual ~LoraClock() = default;
    // Milliseconds, wrapping at 2^32; only differences count.
    virtual uint32_t TickCount() const = 0;
};

// The monotonic system clock.
class LoraSteadyClock : public LoraClock {
public:
    uint32_t TickCount() const override;
    static const LoraSteadyClock& Instance();
};
