#pragma once
#include <QString>

// The serial device behind a Windows COM port number: the option file's
// section "COM PORTS" maps "COM5=/dev/ttyUSB0"; a number without an entry
// is /dev/ttyS<n-1>. Empty for numbers below 1. The one place that maps
// COM numbers, for the whole program.
QString ComPortDevice(int comNumber);
