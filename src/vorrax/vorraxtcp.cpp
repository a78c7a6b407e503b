// TCP channels: one connection to a port on this computer per channel.
#include "vorrax/readlink.h"
#include "vorrax/vorrax.h"

#include <arpa/inet.h>
#include <array>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using vorrax::ReadLink;

// index is captured by the close callback. lock guards only link; the other fields are set before
// the channel is put in the table.
struct TcpChannel {
    int index = 0;
    int port = 0;
    VorraxRxCallback rx = nullptr;
    VorraxCloseCallback closed = nullptr;
    void* context = nullptr;
    std::mutex lock; // guards link
    std::shared_ptr<ReadLink> link;
};

// Guards only the table's slots. It is held briefly and never while connecting or stopping a link.
std::mutex g_tableLock;
std::array<std::shared_ptr<TcpChannel>, VORRAX_TCP_CHANNELS> g_tcpChannels;

bool ValidTcpIndex(int index) { return index >= 0 && index < VORRAX_TCP_CHANNELS; }

// Answers a shared copy, so a caller can keep using the channel even if ADBDestroy empties its
// slot concurrently.
std::shared_ptr<TcpChannel> Find(int index)
{
    if (!ValidTcpIndex(index))
        return nullptr;
    std::lock_guard<std::mutex> lock(g_tableLock);
    return g_tcpChannels[size_t(index)];
}

std::shared_ptr<ReadLink> Connect(const TcpChannel& ch)
{
    if (ch.port <= 0 || ch.port > 65535)
        return nullptr;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(ch.port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection closes the socket, so no descriptor is left open on failure.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return nullptr;
    }
    const VorraxRxCallback rx = ch.rx;
    const VorraxCloseCallback closed = ch.closed;
    void* const context = ch.context;
    const int index = ch.index;
    return ReadLink::Start(
        fd, true,
        [rx, context](unsigned char* bytes, int length) {
            if (rx)
                rx(bytes, length, context);
        },
        [closed, index, context] {
            if (closed)
                closed(index, context);
        });
}

// Replaces the channel's link; the old one is stopped outside the channel's
// lock so that a callback running on its reader can still call in.
void SwapLink(TcpChannel& ch, std::shared_ptr<ReadLink> fresh)
{
    std::shared_ptr<ReadLink> old;
    {
        std::lock_guard<std::mutex> lock(ch.lock);
        old = std::move(ch.link);
        ch.link = std::move(fresh);
    }
    if (old)
        old->Stop();
}

} // namespace

extern "C" {

VORRAX_API int ADBCreate(int index, int port, VorraxRxCallback rx, VorraxCloseCallback closed, void* context)
{
    if (!ValidTcpIndex(index))
        return 0;
    auto ch = std::make_shared<TcpChannel>();
    ch->index = index;
    ch->port = port;
    ch->rx = rx;
    ch->closed = closed;
    ch->context = context;
    {
        std::lock_guard<std::mutex> lock(g_tableLock);
        // A second create on an occupied index answers 0 and leaves the existing channel
        // untouched.
        if (g_tcpChannels[size_t(index)])
            return 0;
        // The slot is claimed before connecting, so a concurrent ADBCreate on the same index
        // answers 0.
        g_tcpChannels[size_t(index)] = ch;
    }
    std::shared_ptr<ReadLink> link = Connect(*ch);
    if (!link) {
        std::lock_guard<std::mutex> lock(g_tableLock);
        // The slot is cleared only if it still holds this channel. ADBDestroy may have emptied it,
        // and another create may have filled it since.
        if (g_tcpChannels[size_t(index)] == ch)
            g_tcpChannels[size_t(index)].reset();
        return 0;
    }
    SwapLink(*ch, std::move(link));
    return 1;
}

VORRAX_API int ADBDestroy(int index)
{
    std::shared_ptr<TcpChannel> ch;
    {
        if (!ValidTcpIndex(index))
            return 0;
        std::lock_guard<std::mutex> lock(g_tableLock);
        ch = std::move(g_tcpChannels[size_t(index)]);
    }
    if (!ch)
        return 0;
    SwapLink(*ch, nullptr);
    return 1;
}

VORRAX_API int ADBTcpOpen(int index)
{
    const std::shared_ptr<TcpChannel> ch = Find(index);
    if (!ch)
        return 0;
    // The existing connection is dropped before dialling. If the new connect fails, the channel
    // stays without a link and the call answers 0.
    SwapLink(*ch, nullptr);
    std::shared_ptr<ReadLink> link = Connect(*ch);
    if (!link)
        return 0;
    SwapLink(*ch, std::move(link));
    return 1;
}

VORRAX_API int ADBTcpClose(int index)
{
    const std::shared_ptr<TcpChannel> ch = Find(index);
    if (!ch)
        return 0;
    SwapLink(*ch, nullptr);
    return 1;
}

VORRAX_API int ADBTcpCheck(int index)
{
    const std::shared_ptr<TcpChannel> ch = Find(index);
    if (!ch)
        return 0;
    std::lock_guard<std::mutex> lock(ch->lock);
    // The channel's lock is taken because SwapLink may replace link concurrently.
    return ch->link && ch->link->IsUp() ? 1 : 0;
}

VORRAX_API int ADBWrite(int index, const unsigned char* bytes, int length)
{
    const std::shared_ptr<TcpChannel> ch = Find(index);
    if (!ch)
        return 0;
    std::shared_ptr<ReadLink> link;
    {
        std::lock_guard<std::mutex> lock(ch->lock);
        // The link is copied under the lock and written outside it, so SwapLink never waits on a
        // write in progress.
        link = ch->link;
    }
    return link && link->Write(bytes, length) ? 1 : 0;
}

VORRAX_API void VorraxShutdown(void)
{
    // TCP channels go first, then serial ones, then JoinStoppedReaders waits for every reader
    // thread that was stopped.
    for (int i = 0; i < VORRAX_TCP_CHANNELS; ++i)
        ADBDestroy(i);
    for (int i = 0; i < VORRAX_SERIAL_CHANNELS; ++i)
        DataDestroy(i);
    vorrax::JoinStoppedReaders();
}

} // extern "C"
