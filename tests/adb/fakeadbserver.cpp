/*
 * Runs a fake adb server on a loopback TCP port that the kernel picks. One acceptor thread polls
 * the listener and starts a new thread for each accepted socket, which runs the test's script
 * through a FakeAdbSession. Sessions read requests framed by a four-hex-digit length and store
 * them in the server's list. That list and the set of open sockets share m_lock.
 * SettledConnections sends a marker connection whose local port the acceptor recognises, and the
 * acceptor records the connection count at the moment it sees it. The destructor stops the
 * acceptor first, then shuts down any session sockets still open, then joins the session threads.
 */
#include "fakeadbserver.h"

#include <algorithm>
#include <chrono>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace adbtest {

// Collects exactly count bytes across as many recv calls as needed, waiting up to 5 s for each
// piece; returns false on timeout, error or peer close (recv returning 0), leaving any partial
// bytes in the buffer.
bool FakeAdbSession::ReadExactly(char* into, int count)
{
    int got = 0;
    while (got < count) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = recv(m_fd, into + got, size_t(count - got), 0);
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

// Reads the 4-byte head as a hex length, e.g. "0012" gives 18 more bytes, "host:track-devices". A
// head that is not hex or gives zero is returned and recorded alone; a failed read returns empty
// and records nothing.
QByteArray FakeAdbSession::ReadRequest()
{
    char head[4];
    if (!ReadExactly(head, 4))
        return {};
    bool ok = false;
    const int length = QByteArray(head, 4).toInt(&ok, 16);
    QByteArray request(head, 4);
    if (ok && length > 0) {
        QByteArray text(length, '\0');
        if (!ReadExactly(text.data(), length))
            return {};
        request += text;
    }
    // Only complete requests reach the server's list.
    m_server->Record(request);
    return request;
}

// MSG_NOSIGNAL makes a write to a closed peer fail instead of raising SIGPIPE; the result is
// ignored.
void FakeAdbSession::Send(const QByteArray& bytes)
{
    (void)send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
}

void FakeAdbSession::WaitForClientClose()
{
    char sink[256];
    for (int i = 0; i < 100; ++i) {
        pollfd p{m_fd, POLLIN, 0};
        // Incoming bytes are discarded; recv runs only when poll reports data, and a result of 0
        // or less (close, or the destructor's shutdown) ends the wait; 100 polls of 100 ms bound
        // it to about 10 s.
        if (poll(&p, 1, 100) > 0 && recv(m_fd, sink, sizeof sink, 0) <= 0)
            return;
    }
}

// Port 0 lets the kernel choose; getsockname reads the chosen port back before the acceptor thread
// starts.
FakeAdbServer::FakeAdbServer(Script script) : m_script(std::move(script))
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(m_listen, 16);
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

FakeAdbServer::~FakeAdbServer()
{
    m_stop = true;
    // The acceptor is joined before the listener closes, so it never polls a closed descriptor.
    m_acceptor.join();
    close(m_listen);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Taken under m_lock because session threads remove their fd from m_fds as they finish.
        for (int fd : m_fds)
            shutdown(fd, SHUT_RDWR); // a session still reading or waiting ends at once
    }
    // Only the acceptor thread, joined above, adds to m_sessions, so this needs no lock.
    for (std::thread& t : m_sessions)
        t.join();
}

void FakeAdbServer::AcceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 20 ms timeout lets the loop see m_stop soon after the destructor sets it.
        if (poll(&p, 1, 20) <= 0)
            continue;
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const int fd = accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The marker is recognised by its source port; it is neither counted nor given a session.
        if (ntohs(peer.sin_port) == m_markerPort.load()) {
            m_settled = m_connections.load();
            close(fd);
            continue;
        }
        ++m_connections;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_fds.push_back(fd);
        }
        m_sessions.emplace_back([this, fd] {
            FakeAdbSession session(fd, this);
            m_script(session);
            std::lock_guard<std::mutex> guard(m_lock);
            // The fd is removed and closed under the lock, so the destructor's shutdown only
            // touches sockets still open.
            m_fds.erase(std::find(m_fds.begin(), m_fds.end(), fd));
            close(fd);
        });
    }
}

// The marker is bound first so its port is stored before connect and the acceptor can match it;
// the wait is 500 × 10 ms, 5 s, after which -1 remains.
int FakeAdbServer::SettledConnections()
{
    m_settled = -1;
    const int marker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(marker, reinterpret_cast<sockaddr*>(&addr), sizeof addr); // known local port before the connect
    socklen_t len = sizeof addr;
    getsockname(marker, reinterpret_cast<sockaddr*>(&addr), &len);
    m_markerPort = ntohs(addr.sin_port);
    addr.sin_port = htons(quint16(m_port));
    connect(marker, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    for (int i = 0; i < 500 && m_settled.load() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    close(marker);
    // Resetting to 0 keeps later connections from matching, since no peer uses port 0.
    m_markerPort = 0;
    return m_settled.load();
}

QList<QByteArray> FakeAdbServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void FakeAdbServer::Record(const QByteArray& request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests << request;
}

} // namespace adbtest
