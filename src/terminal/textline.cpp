#include "terminal/textline.h"
#include <QTime>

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
    return QTime::currentTime().msecsSinceStartOfDay();
}
