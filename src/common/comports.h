#pragma once
#include <QString>

// The serial device behind a Windows COM port number: the option file's
// section "COM PORTS" maps "COM5=/dev/ttyUSB0"; a number without an entry
// is /dev/ttyS<n-1>. Empty for numbers below 1. The one place that maps
// COM numbers, for the whole program.
QString ComPortDevice(int comNumber);

// Why a COM number has no device to talk to, for the user: "COM5 is not
// mapped" when the option file has no entry and /dev/ttyS4 has nothing
// behind it, "COM5 is not present" when the mapped device is missing, or
// why it cannot be opened. Empty when a device answers the open.
QString ComPortProblem(int comNumber);

// A legacy UART's device file exists whether a chip is behind it or not;
// the kernel then reports the port's type as unknown. False for devices
// that are not such UARTs (USB serial, pseudo-terminals).
bool IsEmptyUartSlot(int fd);

// Opens a serial device for reading and writing, raw, non-blocking, and
// exclusively: no other program may open it while we hold it, so no one
// else reads the modem's replies. -1 with errno set on failure (EBUSY when
// another program holds it, ENODEV for an empty UART slot).
int OpenSerialExclusive(const QString& device);

// Closes a descriptor from OpenSerialExclusive. The exclusive mode belongs
// to the tty, not to the descriptor: it is cleared first, or a tty that
// another process keeps open would refuse every later opener.
void CloseSerialExclusive(int fd);
