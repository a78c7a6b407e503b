#include "terminal/textline.h"
#include <algorithm>
#include <ctime>
#include <iterator>

QString FormatTimeStamp(int timeMs)
{
    if (timeMs < 0)
        return QString();
    const int h = timeMs / 3600000, m = timeMs / 60000 % 60, s = timeMs / 1000 % 60, ms = timeMs % 1000;
    QString out = QStringLiteral("[00:00:00.000]");
    auto put = [&out](int at, int value, int digits) {
        for (int d = digits - 1; d >= 0; --d, value /= 10)
            out[at + d] = QLatin1Char(static_cast<char>('0' + value % 10));
    };
    put(1, h % 100, 2);
    put(4, m, 2);
    put(7, s, 2);
    put(10, ms, 3);
    return out;
}

int CellWidth(char32_t code)
{
    static constexpr struct
    {
        char32_t first, last;
    } wide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
        {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
        {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
        {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
        {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004},
        {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
        {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    if (code < wide[0].first)
        return 1;
    const auto* it = std::upper_bound(std::begin(wide), std::end(wide), code,
                                      [](char32_t c, const auto& range) { return c < range.first; });
    return it != std::begin(wide) && code <= std::prev(it)->last ? 2 : 1;
}

int LocalTimeOfDayMs()
{
    // The local offset is looked up once a minute per thread (offsets only
    // change on minute boundaries); the rest is one read of the clock.
    thread_local time_t offsetMinute = -1;
    thread_local long offsetSeconds = 0;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec / 60 != offsetMinute) {
        tzset();
        tm local{};
        localtime_r(&now.tv_sec, &local);
        offsetSeconds = local.tm_gmtoff;
        offsetMinute = now.tv_sec / 60;
    }
    const long long secondOfDay = ((static_cast<long long>(now.tv_sec) + offsetSeconds) % 86400 + 86400) % 86400;
    return static_cast<int>(secondOfDay * 1000 + now.tv_nsec / 1000000);
}
