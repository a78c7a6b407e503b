#include "terminal/portname.h"
#include "common/comportrule.h"
#include <QRegularExpression>
#include <QSettings>

int ComNumberOf(const QString& portName)
{
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,3})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto match = com.match(portName.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString TerminalPortDevice(const QString& portName, const QSettings& profile)
{
    const int number = ComNumberOf(portName);
    if (number == 0)
        return portName.trimmed();
    return ComPortDeviceFor(number, profile.value(QStringLiteral("COM PORTS/COM%1").arg(number)).toString());
}
