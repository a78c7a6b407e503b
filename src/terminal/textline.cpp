#include "terminal/textline.h"
#include <ctime>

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
