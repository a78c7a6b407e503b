// A stand-in for linux-gpib's "libgpib.so.0" that plays one instrument at
// primary address 5 on board 0: "*IDN?" queues its identity (after two line
// feeds, with a second line), a read returns what is queued. Every call is
// noted in a log the tests read through fakegpib_log.
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kErr = 0x8000;
constexpr int kTimo = 0x4000;
constexpr int kEnd = 0x2000;
constexpr int kCmpl = 0x0100;
constexpr int kUnit = 7;

char g_log[8192];
char g_pending[2048];
long g_pendingLength = 0;
bool g_open = false;

void Note(const char* format, ...)
{
    const size_t used = std::strlen(g_log);
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_log + used, sizeof g_log - used, format, args);
    va_end(args);
}

} // namespace

extern "C" {

int ibcnt = 0;

const char* fakegpib_log()
{
    return g_log;
}

void fakegpib_reset()
{
    g_log[0] = 0;
    g_pendingLength = 0;
    g_open = false;
}

int ibdev(int board, int pad, int sad, int timeout, int eoi, int eos)
{
    Note("ibdev(%d,%d,%d,%d,%d,%d);", board, pad, sad, timeout, eoi, eos);
    if (board != 0 || pad != 5)
        return -1;
    g_open = true;
    return kUnit;
}

int ibclr(int unit)
{
    Note("ibclr(%d);", unit);
    if (unit != kUnit || !g_open)
        return kErr;
    g_pendingLength = 0;
    return kCmpl;
}

int ibwrt(int unit, const void* data, long count)
{
    Note("ibwrt(%d,%.*s,%ld);", unit, int(count), static_cast<const char*>(data), count);
    if (unit != kUnit || !g_open)
        return kErr;
    static const char kIdentity[] = "\n\nQUIBEX,FAKE-DMM,42,1.0\r\nsecond line\n";
    if (count == 5 && std::memcmp(data, "*IDN?", 5) == 0) {
        std::memcpy(g_pending, kIdentity, sizeof kIdentity - 1);
        g_pendingLength = long(sizeof kIdentity - 1);
    }
    ibcnt = int(count);
    return kCmpl;
}

#ifndef FAKE_GPIB_NO_IBRD
int ibrd(int unit, void* buffer, long count)
{
    Note("ibrd(%d,%ld);", unit, count);
    if (unit != kUnit || !g_open)
        return kErr;
    if (g_pendingLength == 0) {
        ibcnt = 0;
        return kErr | kTimo;
    }
    const long n = g_pendingLength < count ? g_pendingLength : count;
    std::memcpy(buffer, g_pending, size_t(n));
    g_pendingLength = 0;
    ibcnt = int(n);
    return kEnd | kCmpl;
}
#endif

int ibonl(int unit, int online)
{
    Note("ibonl(%d,%d);", unit, online);
    if (unit != kUnit || !g_open)
        return kErr;
    g_open = false;
    return kCmpl;
}

} // extern "C"
