#pragma once
#include <QByteArray>
#include <QDeadlineTimer>

// A non-blocking stream socket, TCP to this computer or AF_UNIX, owned and
// closed by this object. The blocking calls wait with poll up to their
// deadline; the event-driven users start a connection, watch the descriptor
// with a QSocketNotifier and take what is there without waiting. Peers may
// send and take bytes in any pieces.
class CStreamSocket {
public:
    CStreamSocket() = default;
    // The next waiting connection of a listening socket; closed when none
    // waits.
    static CStreamSocket Accept(int listenFd);
    ~CStreamSocket();
    CStreamSocket(CStreamSocket&& other) noexcept;
    CStreamSocket& operator=(CStreamSocket&& other) noexcept;
    CStreamSocket(const CStreamSocket&) = delete;
    CStreamSocket& operator=(const CStreamSocket&) = delete;

    int Descriptor() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // Starts a connection to 127.0.0.1:port or to the socket file at `path`;
    // false when it failed at once. Otherwise the descriptor turns writable
    // when the attempt ends and ConnectResult tells how it ended.
    bool StartLoopback(int port);
    bool ConnectResult() const;
    // The same, waiting for the attempt up to the deadline.
    bool ConnectLoopback(int port, const QDeadlineTimer& deadline);
    bool ConnectLocal(const QByteArray& path, const QDeadlineTimer& deadline);

    // Sends every byte before the deadline.
    bool WriteAll(const QByteArray& bytes, const QDeadlineTimer& deadline);

    enum class Read { Data, Closed, TimedOut, Failed };
    // Waits up to the deadline for bytes and appends what has come, at most
    // `most` (up to 64 KiB when negative).
    Read ReadSome(QByteArray& into, const QDeadlineTimer& deadline, qsizetype most = -1);
    // Appends what is there without waiting, until `into` holds `limit`
    // bytes when one is given; false when the peer has closed or the socket
    // failed (what came before that is appended).
    bool ReadAvailable(QByteArray& into, qsizetype limit = -1);

private:
    explicit CStreamSocket(int fd) : m_fd(fd) {}
    bool Start(int domain, const void* address, unsigned length);
    bool StartLocal(const QByteArray& path);
    // Waits for a started connection up to the deadline; closed when it failed.
    bool AwaitConnected(const QDeadlineTimer& deadline);
    // Waits for the events up to the deadline; false on time-out or when
    // poll itself fails.
    bool Wait(short events, const QDeadlineTimer& deadline) const;

    int m_fd = -1;
};

// A listening AF_UNIX socket at `path` that only this user can reach (mode
// 0600, made where no one else can connect before that is set); -1 when it
// cannot be made. A file already at `path` is replaced.
int ListenUserOnly(const QByteArray& path);
