#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal as the far end of a serial port: the terminal opens
// `device` (the slave), the test reads and writes the master.
class PtyPeer
{
public:
    PtyPeer()
    {
        char name[128] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) == 0) {
            m_device = QString::fromLocal8Bit(name);
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
            // Programs the test starts must not keep the line up.
            fcntl(m_master, F_SETFD, FD_CLOEXEC);
            fcntl(m_slave, F_SETFD, FD_CLOEXEC);
        }
    }
    ~PtyPeer()
    {
        CloseMaster();
        if (m_slave >= 0)
            ::close(m_slave);
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool IsOpen() const { return m_master >= 0; }
    const QString& Device() const { return m_device; }
    // Our own slave descriptor keeps the line up while the terminal
    // reopens it; the far end "hangs up" only by CloseMaster.
    void CloseSlaveKeeper()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }
    void CloseMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

    // Writes everything, letting the event loop run while the pty is full.
    bool Send(const QByteArray& bytes, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno != EAGAIN)
                return false;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // Writes what the line takes now without waiting; the count written.
    qsizetype WriteSome(const QByteArray& bytes)
    {
        const ssize_t n = ::write(m_master, bytes.constData(), bytes.size());
        return n > 0 ? n : 0;
    }

    // Reads whatever is waiting now, up to `limit` bytes.
    QByteArray ReadAvailable(qsizetype limit = 1 << 30)
    {
        QByteArray out;
        char buffer[65536];
        while (out.size() < limit) {
            const ssize_t n = ::read(m_master, buffer, std::min<qsizetype>(sizeof buffer, limit - out.size()));
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
        return out;
    }

    // Reads until `count` bytes came or the time is up, running the event loop.
    QByteArray Receive(qsizetype count, int timeoutMs = 20000)
    {
        QByteArray out;
        QDeadlineTimer deadline(timeoutMs);
        while (out.size() < count && !deadline.hasExpired()) {
            const QByteArray more = ReadAvailable();
            out += more;
            if (more.isEmpty())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return out;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
};

// Runs the event loop until `done` or the time is up.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
