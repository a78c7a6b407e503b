/*
 * Wraps one non-blocking stream descriptor in CStreamSocket, opened by Start (a connect that may
 * still be in progress) or by Accept, and closed by Close, the destructor or a move-assign. The
 * waiting helpers (AwaitConnected, WriteAll, ReadSome) retry the non-blocking call and fall into
 * Wait when it would block. Wait polls the socket together with OutsideWaits::Descriptor, so the
 * program ending cuts any wait short. ReadAvailable repeats ReadSome with an already expired
 * deadline. ListenUserOnly makes a listening socket file apart from the class and hands back its
 * raw descriptor.
 */
#include "common/streamsocket.h"
#include "common/outsidewaits.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

// The most bytes one recv appends.
constexpr qsizetype kChunk = 65536;

bool LocalAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // address = {} zeroed sun_path, so a path shorter than it stays NUL-terminated. An empty path
    // and one that leaves no room for the NUL are refused.
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

} // namespace

CStreamSocket CStreamSocket::Accept(int listenFd)
{
    for (;;) {
        // Only EINTR is retried. Any other failure (EAGAIN when none waits) gives fd -1, a closed
        // object. An accepted socket is close-on-exec and non-blocking, like those Start makes.
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0 || errno != EINTR)
            return CStreamSocket(fd);
    }
}

CStreamSocket::~CStreamSocket() { Close(); }

// The moved-from object is left at -1, so only one object ever closes the descriptor.
CStreamSocket::CStreamSocket(CStreamSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

CStreamSocket& CStreamSocket::operator=(CStreamSocket&& other) noexcept
{
    // Without this check, moving into itself would close the descriptor it keeps.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void CStreamSocket::Close()
{
    // m_fd is set to -1 before close, so a second Close does nothing.
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

bool CStreamSocket::Start(int domain, const void* address, unsigned length)
{
    Close();
    const int fd = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // EINTR leaves the attempt going on, as EINPROGRESS does.
    if (::connect(fd, static_cast<const sockaddr*>(address), socklen_t(length)) != 0 && errno != EINPROGRESS
        && errno != EINTR) {
        ::close(fd);
        return false;
    }
    // True here means only that the attempt started; its outcome comes later through
    // ConnectResult.
    m_fd = fd;
    return true;
}

bool CStreamSocket::StartLoopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Start(AF_INET, &address, sizeof address);
}

bool CStreamSocket::StartLocal(const QByteArray& path)
{
    sockaddr_un address;
    if (!LocalAddress(path, address)) {
        Close();
        return false;
    }
    return Start(AF_UNIX, &address, sizeof address);
}

bool CStreamSocket::ConnectResult() const
{
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds how the pending connect ended; a closed socket gives false.
    return m_fd >= 0 && ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool CStreamSocket::AwaitConnected(const QDeadlineTimer& deadline)
{
    // Writable means the attempt ended, not that it succeeded, so ConnectResult decides.
    if (!Wait(POLLOUT, deadline) || !ConnectResult()) {
        Close();
        return false;
    }
    return true;
}

bool CStreamSocket::ConnectLoopback(int port, const QDeadlineTimer& deadline)
{
    return StartLoopback(port) && AwaitConnected(deadline);
}

bool CStreamSocket::ConnectLocal(const QByteArray& path, const QDeadlineTimer& deadline)
{
    return StartLocal(path) && AwaitConnected(deadline);
}

bool CStreamSocket::Wait(short events, const QDeadlineTimer& deadline) const
{
    for (;;) {
        const qint64 remaining = deadline.remainingTime(); // -1: no deadline
        pollfd p[2] = {{m_fd, events, 0}, {OutsideWaits::Descriptor(), POLLIN, 0}};
        // A remaining time of -1 makes poll wait without limit. The value is clamped because poll
        // takes an int of milliseconds, and an expired deadline polls once without blocking.
        const int ready = ::poll(p, 2, int(qMin<qint64>(remaining, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        // An error or hang-up of the socket counts as ready: the next call
        // finds it out. The program ending counts as the time being up.
        return ready > 0 && p[0].revents != 0 && !OutsideWaits::Abandoned();
    }
}

bool CStreamSocket::WriteAll(const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (m_fd < 0)
            return false;
        // MSG_NOSIGNAL makes send to a peer that has closed fail with EPIPE instead of raising
        // SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && Wait(POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

CStreamSocket::Read CStreamSocket::ReadSome(QByteArray& into, const QDeadlineTimer& deadline, qsizetype most)
{
    if (most == 0)
        return Read::Data;
    const qsizetype want = most < 0 ? kChunk : qMin<qsizetype>(most, kChunk);
    while (m_fd >= 0) {
        const qsizetype had = into.size();
        // The buffer is grown, filled at its tail, then cut to what came; on an error n is -1 and
        // it shrinks back to had. Example: had 10, want 65536, 300 received gives size 310.
        into.resize(had + want);
        const ssize_t n = ::recv(m_fd, into.data() + had, size_t(want), 0);
        into.resize(had + qMax<qsizetype>(n, 0));
        if (n > 0)
            return Read::Data;
        if (n == 0)
            return Read::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Read::Failed;
        if (!Wait(POLLIN, deadline))
            return Read::TimedOut;
    }
    return Read::Failed;
}

bool CStreamSocket::ReadAvailable(QByteArray& into, qsizetype limit)
{
    for (;;) {
        if (limit >= 0 && into.size() >= limit)
            return true;
        // Passing the limit minus what is held keeps the total within the limit (limit 100 with 40
        // held asks for at most 60). The zero deadline turns "nothing there" into TimedOut, which
        // ends the loop with true.
        switch (ReadSome(into, QDeadlineTimer(0), limit >= 0 ? limit - into.size() : -1)) {
        case Read::Data:
            continue;
        case Read::TimedOut:
            return true;
        case Read::Closed:
        case Read::Failed:
            return false;
        }
    }
}

int ListenUserOnly(const QByteArray& path)
{
    sockaddr_un address;
    QByteArray folder = path + ".XXXXXX";
    // mkdtemp creates the folder with mode 0700, so no other user can reach the socket before
    // chmod narrows it.
    if (!LocalAddress(path, address) || !mkdtemp(folder.data()))
        return -1;
    // Bound in a folder of the user's alone, closed to others, listening,
    // and only then moved to its place.
    const QByteArray made = folder + "/s";
    // The socket's own path is longer than path, so it is checked against sun_path again.
    int fd = LocalAddress(made, address) ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
    if (fd >= 0
        && (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::chmod(made.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0
            || ::rename(made.constData(), path.constData()) != 0)) {
        ::close(fd);
        fd = -1;
    }
    ::unlink(made.constData());
    ::rmdir(folder.constData());
    return fd;
}
