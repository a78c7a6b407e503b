/*
 * Maps COM numbers to serial devices and opens them exclusively. ComPortDevice applies the shared
 * rule to the option file's "COM PORTS" entry; ComPortProblem tries an exclusive open of that
 * device and turns the errno into a message. Every descriptor from OpenSerialExclusive goes back
 * through CloseSerialExclusive, which lifts the exclusive mode before closing.
 */
#include "common/comports.h"
#include "common/comportrule.h"
#include "common/inifile.h"
#include "common/mframeoption.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QString MappedDevice(int comNumber)
{
    return IniFile::Read(CMFrameOption::OptionFilePath(), QStringLiteral("COM PORTS"),
                         QStringLiteral("COM%1").arg(comNumber));
}

} // namespace

QString ComPortDevice(int comNumber)
{
    if (comNumber < 1)
        return QString();
    return ComPortDeviceFor(comNumber, MappedDevice(comNumber));
}

bool IsEmptyUartSlot(int fd)
{
    serial_struct info{};
    // A failing ioctl, as on USB serial devices, answers false, so only a known-empty UART counts.
    return ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
}

int OpenSerialExclusive(const QString& device)
{
    const int fd = open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int error = 0;
    if (IsEmptyUartSlot(fd))
        error = ENODEV;
    // Programs that lock the device (flock) and the kernel's exclusive mode
    // for everyone else.
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0)
        error = EBUSY;
    if (error) {
        CloseSerialExclusive(fd);
        // errno is set after the close, so the close cannot overwrite it.
        errno = error;
        return -1;
    }
    return fd;
}

void CloseSerialExclusive(int fd)
{
    if (fd < 0)
        return;
    ioctl(fd, TIOCNXCL);
    close(fd);
}

QString ComPortProblem(int comNumber)
{
    const QString name = QStringLiteral("COM%1").arg(comNumber);
    const bool mapped = comNumber >= 1 && !MappedDevice(comNumber).isEmpty();
    // Unmapped numbers fall back to /dev/ttyS<n-1>, so an unmapped COM5 with an empty ttyS4 slot
    // (ENODEV) reads "COM5 is not mapped".
    const QString absent = name + (mapped ? QStringLiteral(" is not present") : QStringLiteral(" is not mapped"));
    if (comNumber < 1)
        return absent;
    const QString device = ComPortDevice(comNumber);
    const int fd = OpenSerialExclusive(device);
    if (fd >= 0) {
        CloseSerialExclusive(fd);
        return QString();
    }
    // Saved at once, before anything else can change errno.
    const int error = errno;
    if (error == ENOENT || error == ENODEV || error == ENXIO || error == ENOTDIR)
        return absent;
    if (error == EBUSY)
        return name + QStringLiteral(" (%1) is in use by another program").arg(device);
    return name + QStringLiteral(" (%1) cannot be opened: %2").arg(device, QString::fromLocal8Bit(strerror(error)));
}
