#include "common/basesocket.h"
#include "common/baseframe.h"

#include <QScopedValueRollback>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket whose callbacks this thread runs, if any: only their sends are
// held back for the end of the read; sends of other threads go at once.
thread_local const CBaseSocket* t_delivering = nullptr;

// Datagrams one sendmmsg call takes; more held back are sent at once.
constexpr int kSendsPerCall = 64;

} // namespace

CBaseSocket::CBaseSocket() = default;

CBaseSocket::~CBaseSocket()
{
    Close();
}

int CBaseSocket::Create(CBaseFrame* owner, unsigned int port, int socketType, const QString& bindAddress)
{
    Close();
    m_owner = owner;
    const int fd = socket(AF_INET, socketType | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return 0;
    // No address reuse: a second program on the same port must fail to
    // bind instead of silently sharing the gateways' datagrams. A large
    // receive buffer rides out a moment in which the owner cannot read.
    const int receiveBuffer = 4 * 1024 * 1024;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!bindAddress.isEmpty() && inet_pton(AF_INET, bindAddress.toLatin1().constData(), &addr.sin_addr) != 1) {
        close(fd);
        return 0;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return 0;
    }
    m_fd = fd;
    m_readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    return 1;
}

void CBaseSocket::Close()
{
    // The owner may close the socket from inside its receive hook, that is
    // inside the notifier's own signal: let the event loop delete it.
    if (m_readNotifier) {
        m_readNotifier->setEnabled(false);
        m_readNotifier.release()->deleteLater();
    }
    if (t_delivering == this)
        SendHeldBack(); // sent before the close, as they were asked for
    QMutexLocker lock(&m_sendLock);
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool CBaseSocket::IsOpen() const
{
    QMutexLocker lock(&m_sendLock);
    return m_fd >= 0;
}

unsigned int CBaseSocket::LocalPort() const
{
    QMutexLocker lock(&m_sendLock);
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

int CBaseSocket::ReadBatch(int count)
{
    // Room for the NUL after a full datagram, and a cache line more: slots
    // 64 KiB apart would all fall into the same cache sets. The buffer is
    // not cleared; pages are touched only where datagrams land.
    constexpr size_t kSlot = size_t(kMaxDatagram) + 1 + 64;
    if (!m_receiveBuffer)
        m_receiveBuffer.reset(new unsigned char[kSlot * size_t(kDatagramsPerRead)]);
    m_received.resize(size_t(kDatagramsPerRead));
    mmsghdr messages[kDatagramsPerRead] = {};
    iovec vectors[kDatagramsPerRead];
    for (int i = 0; i < count; ++i) {
        m_received[size_t(i)].data = m_receiveBuffer.get() + kSlot * size_t(i);
        vectors[i] = {m_received[size_t(i)].data, size_t(kMaxDatagram)};
        messages[i].msg_hdr.msg_name = &m_received[size_t(i)].from;
        messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int n;
    do {
        n = recvmmsg(m_fd, messages, unsigned(count), 0, nullptr);
    } while (n < 0 && errno == EINTR);
    for (int i = 0; i < n; ++i) {
        m_received[size_t(i)].length = int(messages[i].msg_len);
        m_received[size_t(i)].data[messages[i].msg_len] = 0;
    }
    return n < 0 ? 0 : n;
}

const QString& CBaseSocket::SenderOf(int i, unsigned int& port)
{
    const sockaddr_in& from = m_received[size_t(i)].from;
    port = ntohs(from.sin_port);
    if (m_lastSenderText.isEmpty() || from.sin_addr.s_addr != m_lastSender.s_addr) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        m_lastSender = from.sin_addr;
        m_lastSenderText = QString::fromLatin1(text);
    }
    return m_lastSenderText;
}

int CBaseSocket::DeliverPending(UdpRxCallback callback, void* context, int maxCount)
{
    if (m_delivering)
        return 0; // the notifier fires again once this batch is done
    const QScopedValueRollback<bool> delivering(m_delivering, true);
    const QScopedValueRollback<const CBaseSocket*> holding(t_delivering, this);
    int count = 0;
    while (count < maxCount && m_fd >= 0) {
        const int wanted = std::min(maxCount - count, kDatagramsPerRead);
        const int got = ReadBatch(wanted);
        for (int i = 0; i < got; ++i) {
            if (m_fd < 0)
                return count; // closed by a callback: the rest of the batch goes with the socket
            ++count;
            unsigned int port = 0;
            const QString& address = SenderOf(i, port);
            if (callback)
                callback(m_received[size_t(i)].data, m_received[size_t(i)].length, this, address, port, context);
        }
        SendHeldBack();
        if (got < wanted)
            break; // nothing more is waiting
    }
    return count;
}

bool CBaseSocket::Address(const QString& host, unsigned int port, sockaddr_in& out)
{
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(uint16_t(port));
    return inet_pton(AF_INET, host.toLatin1().constData(), &out.sin_addr) == 1;
}

int CBaseSocket::SendTo(const void* buffer, int length, unsigned int port, const QString& host)
{
    sockaddr_in to{};
    return Address(host, port, to) ? SendTo(buffer, length, to) : -1;
}

int CBaseSocket::SendTo(const void* buffer, int length, const sockaddr_in& to)
{
    if (t_delivering == this) {
        // On the delivering thread, which alone opens and closes the socket.
        if (m_fd < 0 || length < 0)
            return -1;
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        m_heldBack.push_back({m_heldBytes.size(), length, to});
        m_heldBytes.insert(m_heldBytes.end(), bytes, bytes + length);
        if (m_heldBack.size() >= size_t(kSendsPerCall))
            SendHeldBack();
        return length;
    }
    QMutexLocker lock(&m_sendLock);
    if (m_fd < 0)
        return -1;
    const ssize_t n = sendto(m_fd, buffer, size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return n < 0 ? -1 : int(n);
}

void CBaseSocket::SendHeldBack()
{
    if (m_heldBack.empty())
        return;
    mmsghdr messages[kSendsPerCall];
    iovec vectors[kSendsPerCall];
    QMutexLocker lock(&m_sendLock);
    size_t next = 0;
    while (m_fd >= 0 && next < m_heldBack.size()) {
        const int n = int(std::min(m_heldBack.size() - next, size_t(kSendsPerCall)));
        for (int i = 0; i < n; ++i) {
            HeldBack& held = m_heldBack[next + size_t(i)];
            vectors[i] = {m_heldBytes.data() + held.offset, size_t(held.length)};
            messages[i] = {};
            messages[i].msg_hdr.msg_name = &held.to;
            messages[i].msg_hdr.msg_namelen = sizeof held.to;
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int sent = sendmmsg(m_fd, messages, unsigned(n), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // A datagram the system refuses is dropped, as its own sendto would be.
        next += sent > 0 ? size_t(sent) : 1;
    }
    m_heldBack.clear();
    m_heldBytes.clear();
}

void CBaseSocket::Notify(Notification what, int errorCode)
{
    if (!m_owner)
        return;
    switch (what) {
    case NotifyReceive:
        if (errorCode == 0)
            m_owner->OnUdpReceive();
        break;
    case NotifySend:
        if (errorCode == 0)
            m_owner->OnUdpSend();
        break;
    case NotifyAccept:
        if (errorCode == 0)
            m_owner->OnUdpAccept();
        break;
    case NotifyClose:
        if (errorCode == 0)
            m_owner->OnUdpClose();
        break;
    case NotifyConnect:
        m_owner->OnUdpConnect();
        break;
    }
}

void CBaseSocket::OnReadable()
{
    int error = 0;
    socklen_t len = sizeof error;
    if (m_fd >= 0)
        getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len);
    Notify(NotifyReceive, error);
}
