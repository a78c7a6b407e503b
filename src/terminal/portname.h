#pragma once
#include <QString>

class QSettings;

// The device behind a port name the user chose: "COM5" goes through the
// terminal's own section "COM PORTS" ("COM5=/dev/ttyUSB0"), else
// /dev/ttyS4; any other name (a /dev path, a by-id link, a pseudo-terminal)
// is the device itself.
QString TerminalPortDevice(const QString& portName, const QSettings& profile);
// The COM number of a "COM<n>" name, 0 for any other name.
int ComNumberOf(const QString& portName);
