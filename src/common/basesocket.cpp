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
    // receive buffer rides out a moment in which the reader is not run.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);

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
    auto inbox = std::make_unique<DatagramInbox>(fd);
    if (!inbox->IsReading()) {
        inbox.reset();
        close(fd);
        return 0;
    }
    m_fd = fd;
    m_inbox = std::move(inbox);
    m_readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    m_inboxNotifier = std::make_unique<QSocketNotifier>(m_inbox->ReadyFd(), QSocketNotifier::Read);
    QObject::connect(m_inboxNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    return 1;
}

void CBaseSocket::Close()
{
    // The owner may close the socket from inside its receive hook, that is
    // inside the notifier's own signal: let the event loop delete it.
    for (std::unique_ptr<QSocketNotifier>* notifier : {&m_readNotifier, &m_inboxNotifier}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            notifier->release()->deleteLater();
        }
    }
    if (t_delivering == this)
        SendHeldBack(); // sent before the close, as they were asked for
    m_inbox.reset(); // the reader ends before its socket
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

int CBaseSocket::ReceiveBufferBytes() const
{
    QMutexLocker lock(&m_sendLock);
    int bytes = 0;
    socklen_t len = sizeof bytes;
    if (m_fd < 0 || getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, &len) != 0)
        return 0;
    return bytes / 2; // the system reports twice the size given, its bookkeeping included
}

const QString& CBaseSocket::SenderText(const sockaddr_in& from)
{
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
    while (count < maxCount && m_inbox) {
        const int wanted = std::min(maxCount - count, kDatagramsPerRead);
        m_received.clear();
        const int got = m_inbox->Take(wanted, m_received);
        for (const DatagramInbox::Datagram& d : m_received) {
            if (m_fd < 0)
                return count; // closed by a callback: the rest of the batch goes with the socket
            ++count;
            if (callback)
                callback(reinterpret_cast<const unsigned char*>(d.bytes.constData()), int(d.bytes.size()), this,
                         SenderText(d.from), ntohs(d.from.sin_port), context);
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
