#pragma once
#include <QString>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Whether the tty is in exclusive mode (TIOCEXCL), asked through a
// descriptor of our own (root may open it either way).
inline bool TtyIsExclusive(const QString& device)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int exclusive = -1;
    if (fd >= 0) {
        ::ioctl(fd, TIOCGEXCL, &exclusive);
        ::close(fd);
    }
    return exclusive != 0;
}
