#pragma once
#include <algorithm>
#include <cstring>

// Makes room in a reply buffer for `extra` more bytes and a closing NUL. The
// capacity doubles (starting from `step`), so a long reply costs amortised
// linear copying; a reply that would pass `cap` bytes is refused (false, the
// buffer untouched) and its request is to be answered as failed.
template <typename Byte>
bool ReserveReply(Byte*& data, int& capacity, int length, int extra, int step, int cap)
{
    const long long needed = (long long)length + extra + 1;
    if (needed > (long long)cap + 1)
        return false;
    if (needed <= capacity && data)
        return true;
    long long grown = std::max<long long>(capacity, step);
    while (grown < needed)
        grown *= 2;
    grown = std::min<long long>(grown, (long long)cap + 1);
    auto* bigger = new Byte[size_t(grown)]();
    if (data && length > 0)
        std::memcpy(bigger, data, size_t(length));
    delete[] data;
    data = bigger;
    capacity = int(grown);
    return true;
}
