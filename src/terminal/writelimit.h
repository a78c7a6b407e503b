#pragma once
#include <algorithm>
#include <cstdint>

// How long the port may take to send `bytes` at `baud` before the rest is
// given up: twice the time the line needs for the bytes (start bit, data
// bits, parity and stop bits per byte) plus half a second of slack, so a
// paste of any length goes out whole on a line that keeps moving.
inline int64_t WriteTimeLimitMs(int64_t bytes, int baud, int bitsPerByteOnLine)
{
    const int64_t rate = std::max(baud, 50);
    const int64_t lineMs = (std::max<int64_t>(bytes, 0) * bitsPerByteOnLine * 1000 + rate - 1) / rate;
    return 500 + 2 * lineMs;
}
