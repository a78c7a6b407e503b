#include "common/datagraminbox.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <linux/sock_diag.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxDatagram = 65535;
// A cache line past a full datagram: slots 64 KiB apart would all fall into
// the same cache sets.
constexpr size_t kSlot = kMaxDatagram + 64;

// What one kept datagram counts against kMaxHeldBytes.
size_t HeldCost(const DatagramInbox::Datagram& d) { return size_t(d.bytes.size()) + sizeof d + 32; }

void RaiseEvent(int fd)
{
    const uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

} // namespace

DatagramInbox::DatagramInbox(int fd)
    : m_fd(fd),
      m_readyFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      m_slots(new unsigned char[kSlot * size_t(kDatagramsPerRead)])
{
    if (m_readyFd >= 0 && m_stopFd >= 0)
        m_reader = std::thread([this] { Run(); });
}

DatagramInbox::~DatagramInbox()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_room.notify_all();
    if (m_reader.joinable()) {
        RaiseEvent(m_stopFd);
        m_reader.join();
    }
    for (int fd : {m_readyFd, m_stopFd})
        if (fd >= 0)
            close(fd);
}

bool DatagramInbox::IsReading() const { return m_reader.joinable(); }

DatagramInbox::Fill DatagramInbox::SocketFill() const
{
    uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (getsockopt(m_fd, SOL_SOCKET, SO_MEMINFO, memory, &length) != 0 || length < sizeof memory)
        return Fill::Behind; // the system does not tell: take what waits
    const uint64_t queued = memory[SK_MEMINFO_RMEM_ALLOC];
    if (queued == 0)
        return Fill::Empty;
    return queued * kTakeOverShare >= memory[SK_MEMINFO_RCVBUF] ? Fill::Behind : Fill::Waiting;
}

void DatagramInbox::Run()
{
    pthread_setname_np(pthread_self(), "udp-inbox");
    Fill fill = Fill::Empty; // at the last look
    bool draining = false;   // taking all that waits, read after read
    for (;;) {
        if (!draining) {
            // Sleeps until datagrams wait, then gives the owner kGraceMs to
            // read them before it looks how full the buffer is.
            pollfd wait[2] = {{m_stopFd, POLLIN, 0}, {m_fd, POLLIN, 0}};
            if (fill == Fill::Empty)
                poll(wait, 2, -1);
            if (!m_stop)
                poll(wait, 1, kGraceMs);
            if (m_stop)
                return;
            fill = SocketFill();
            if (fill != Fill::Behind)
                continue;
        }
        std::unique_lock lock(m_lock);
        m_room.wait(lock, [this] { return m_stop || m_heldBytes < kMaxHeldBytes; });
        if (m_stop)
            return;
        m_read.clear();
        draining = ReadLocked(kDatagramsPerRead, m_read) == kDatagramsPerRead;
        for (Datagram& d : m_read) {
            m_heldBytes += HeldCost(d);
            m_held.push_back(std::move(d));
        }
        if (!m_held.empty())
            SetReadyLocked(true);
    }
}

int DatagramInbox::ReadLocked(int count, std::vector<Datagram>& out)
{
    count = std::min(count, kDatagramsPerRead);
    mmsghdr messages[kDatagramsPerRead] = {};
    iovec vectors[kDatagramsPerRead];
    sockaddr_in from[kDatagramsPerRead];
    for (int i = 0; i < count; ++i) {
        vectors[i] = {m_slots.get() + kSlot * size_t(i), kMaxDatagram};
        messages[i].msg_hdr.msg_name = &from[i];
        messages[i].msg_hdr.msg_namelen = sizeof from[i];
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    int n;
    do {
        n = recvmmsg(m_fd, messages, unsigned(count), MSG_DONTWAIT, nullptr);
    } while (n < 0 && errno == EINTR);
    // Copies, which outlive the slots and the inbox (a callback may close
    // the socket while it still reads its datagram).
    for (int i = 0; i < n; ++i)
        out.push_back({QByteArray(static_cast<const char*>(vectors[i].iov_base), qsizetype(messages[i].msg_len)), from[i]});
    return std::max(n, 0);
}

void DatagramInbox::SetReadyLocked(bool ready)
{
    if (ready == m_ready)
        return;
    m_ready = ready;
    if (ready) {
        RaiseEvent(m_readyFd);
        return;
    }
    uint64_t count = 0;
    while (read(m_readyFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

int DatagramInbox::Take(int count, std::vector<Datagram>& out)
{
    std::lock_guard lock(m_lock);
    int taken = 0;
    for (; taken < count && !m_held.empty(); ++taken) {
        m_heldBytes -= HeldCost(m_held.front());
        out.push_back(std::move(m_held.front()));
        m_held.pop_front();
    }
    if (taken > 0)
        m_room.notify_one();
    if (m_held.empty()) {
        SetReadyLocked(false);
        // Nothing kept comes before what the socket still holds.
        if (taken < count)
            taken += ReadLocked(count - taken, out);
    }
    return taken;
}
