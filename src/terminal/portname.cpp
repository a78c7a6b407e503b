/*
 * Maps port names chosen by the user to device paths and builds the list of ports offered for
 * choice. A name counts as a COM name only when it is "COM" and a number from 1 to 9999 with no
 * leading zero, in any letter case, after trimming. Any other name is passed through trimmed as
 * the device.
 */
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

QStringList PortChoices(const QStringList& devices, const QString& currentPort, const QSettings& profile,
                        const std::function<int(const QString& device)>& probe)
{
    QStringList choices;
    for (const QString& device : devices) {
        QString name = device;
        // COM1 to COM24 are tried in order, so when several map to the same device the lowest
        // number names it.
        for (int n = 1; n <= 24; ++n) {
            const QString com = QStringLiteral("COM%1").arg(n);
            if (TerminalPortDevice(com, profile) == device) {
                name = com;
                break;
            }
        }
        // Because of the short-circuit, the current port is kept without calling probe.
        if (name == currentPort || probe(device) == 0)
            choices << name;
    }
    return choices;
}
