#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QSettings;

// The device behind a port name the user chose: "COM5" goes through the
// terminal's own section "COM PORTS" ("COM5=/dev/ttyUSB0"), else
// /dev/ttyS4; any other name (a /dev path, a by-id link, a pseudo-terminal)
// is the device itself.
QString TerminalPortDevice(const QString& portName, const QSettings& profile);
// The COM number of a "COM<n>" name, 0 for any other name.
int ComNumberOf(const QString& portName);

// The ports the setup dialog offers: every serial device present, named
// "COM<n>" when one of COM1..COM24 maps to it and by its path otherwise,
// when it is free (probe() == 0) or is the current port.
QStringList PortChoices(const QStringList& devices, const QString& currentPort, const QSettings& profile,
                        const std::function<int(const QString& device)>& probe);
