// Another program that holds a serial device until its standard input
// closes: "qt" opens it the way Qt programs do (lock file and TIOCEXCL),
// "flock" the way terminals that lock with flock do.
#include <QCoreApplication>
#include <QSerialPort>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QByteArray mode = argv[1];
    QSerialPort port;
    int fd = -1;
    if (mode == "qt") {
        port.setPortName(QString::fromLocal8Bit(argv[2]));
        if (!port.open(QIODevice::ReadWrite))
            return 1;
    } else {
        fd = ::open(argv[2], O_RDWR | O_NOCTTY);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    if (fd >= 0)
        ::close(fd);
    return 0;
}
