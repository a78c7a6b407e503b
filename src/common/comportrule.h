#pragma once
#include <QString>

// The rule that turns a Windows COM port number into a serial device: the
// caller's own settings may map the number ("COM5=/dev/ttyUSB0"); a number
// without a mapping is /dev/ttyS<n-1>. Empty for numbers below 1. Header
// only, so programs with settings of their own share the rule without the
// workbench's option file.
inline QString ComPortDeviceFor(int comNumber, const QString& mapped)
{
    if (comNumber < 1)
        return QString();
    if (!mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}
