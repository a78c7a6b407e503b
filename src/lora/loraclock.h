#pragma once
#include <cstdint>

// The millisecond tick count that delayed sends measure against. Tests give
// the device manager a clock they set by hand.
class LoraClock {
public:
    virtual ~LoraClock() = default;
    // Milliseconds, wrapping at 2^32; only differences count.
    virtual uint32_t TickCount() const = 0;
    // The same count read more cheaply, a few milliseconds behind at most:
    // for marks measured in seconds, taken per datagram.
    virtual uint32_t CoarseTickCount() const { return TickCount(); }
};

// The monotonic system clock.
class LoraSteadyClock : public LoraClock {
public:
    uint32_t TickCount() const override;
    uint32_t CoarseTickCount() const override;
    static const LoraSteadyClock& Instance();
};
