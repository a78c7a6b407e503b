// The device-link library: TCP channels to ports on this computer and
// serial channels, each an open descriptor read by a thread of its own that
// hands every chunk to the channel's callback.
#include "vorrax/vorrax.h"
#include "common/comports.h"

#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vorrax {

// One open descriptor (a TCP socket or a serial device) with the thread that
// reads it. Chunks go to onChunk with one writable spare byte after them;
// onLost runs once when the peer closes or the descriptor fails, never after
// Stop. The reader closes the descriptor when it ends, so a callback may stop
// or drop its own link.
class ReadLink {
public:
    using OnChunk = std::function<void(unsigned char* bytes, int length)>;
    using OnLost = std::function<void()>;

    // Takes the descriptor (made non-blocking here). A null result when the
    // reader cannot be started; the descriptor is closed then.
    static std::unique_ptr<ReadLink> Start(int fd, bool isSocket, OnChunk onChunk, OnLost onLost);
    ~ReadLink();
    ReadLink(const ReadLink&) = delete;
    ReadLink& operator=(const ReadLink&) = delete;

    // Ends the reader without onLost and waits for it. Called from the
    // reader itself, it cannot wait: the thread is kept for
    // JoinStoppedReaders, since it still runs library code until its
    // callback has returned and it has closed its descriptors.
    void Stop();
    bool IsUp() const;
    // Writes every byte, waiting up to 5 s whenever the descriptor is full.
    bool Write(const unsigned char* bytes, int length);

    struct State;

private:
    explicit ReadLink(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

struct ReadLink::State {
    int fd = -1;
    int wake = -1; // eventfd that ends the reader's poll
    bool isSocket = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> up{true};
    std::mutex io; // guards fd and wake against the reader closing them
    OnChunk onChunk;
    OnLost onLost;
};

namespace {

constexpr int kChunk = 65536;

std::mutex g_stoppedLock;
std::vector<std::thread> g_stoppedReaders; // readers that stopped themselves, not yet joined

void ReaderLoop(const std::shared_ptr<ReadLink::State>& st)
{
    std::vector<unsigned char> buffer(kChunk + 1);
    bool lost = false;
    while (!st->stop.load()) {
        pollfd fds[2] = {{st->fd, POLLIN, 0}, {st->wake, POLLIN, 0}};
        const int r = poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            lost = true;
            break;
        }
        if (fds[1].revents)
            break;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(st->fd, buffer.data(), kChunk);
            if (n > 0) {
                buffer[size_t(n)] = 0;
                st->onChunk(buffer.data(), int(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            lost = true;
            break;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost = true;
            break;
        }
    }
    st->up.store(false);
    if (lost && !st->stop.load() && st->onLost)
        st->onLost();
    std::lock_guard<std::mutex> lock(st->io);
    if (st->isSocket)
        close(st->fd);
    else
        CloseSerialExclusive(st->fd);
    close(st->wake);
    st->fd = -1;
    st->wake = -1;
}

} // namespace

std::unique_ptr<ReadLink> ReadLink::Start(int fd, bool isSocket, OnChunk onChunk, OnLost onLost)
{
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        if (isSocket)
            close(fd);
        else
            CloseSerialExclusive(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto st = std::make_shared<State>();
    st->fd = fd;
    st->wake = wake;
    st->isSocket = isSocket;
    st->onChunk = std::move(onChunk);
    st->onLost = std::move(onLost);
    std::unique_ptr<ReadLink> link(new ReadLink(st));
    link->m_thread = std::thread([st] { ReaderLoop(st); });
    return link;
}

ReadLink::~ReadLink() { Stop(); }

void ReadLink::Stop()
{
    m_state->stop.store(true);
    {
        std::lock_guard<std::mutex> lock(m_state->io);
        if (m_state->wake >= 0) {
            const uint64_t one = 1;
            (void)!write(m_state->wake, &one, sizeof one);
        }
    }
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
        std::lock_guard<std::mutex> lock(g_stoppedLock);
        g_stoppedReaders.push_back(std::move(m_thread)); // it ends once its callback returns
    } else {
        m_thread.join();
    }
}

// Waits for every reader that stopped itself. The library's shutdown entry
// calls it so no thread runs library code once the library is unloaded.
void JoinStoppedReaders()
{
    std::vector<std::thread> readers;
    {
        std::lock_guard<std::mutex> lock(g_stoppedLock);
        readers.swap(g_stoppedReaders);
    }
    for (std::thread& reader : readers) {
        if (reader.get_id() == std::this_thread::get_id()) {
            std::lock_guard<std::mutex> lock(g_stoppedLock);
            g_stoppedReaders.push_back(std::move(reader)); // a reader cannot wait for itself
        } else {
            reader.join();
        }
    }
}

bool ReadLink::IsUp() const { return m_state->up.load(); }

bool ReadLink::Write(const unsigned char* bytes, int length)
{
    if (!bytes || length < 0)
        return false;
    std::lock_guard<std::mutex> lock(m_state->io);
    if (m_state->fd < 0 || !m_state->up.load())
        return false;
    int done = 0;
    while (done < length) {
        const ssize_t n = m_state->isSocket
                              ? send(m_state->fd, bytes + done, size_t(length - done), MSG_NOSIGNAL)
                              : write(m_state->fd, bytes + done, size_t(length - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_state->fd, POLLOUT, 0};
            if (poll(&p, 1, 5000) > 0 && (p.revents & POLLOUT))
                continue;
        }
        return false;
    }
    return true;
}

} // namespace vorrax

using vorrax::ReadLink;

// TCP channels: one connection to a port on this computer per channel.
namespace {

struct TcpChannel {
    int index = 0;
    int port = 0;
    VorraxRxCallback rx = nullptr;
    VorraxCloseCallback closed = nullptr;
    void* context = nullptr;
    std::mutex lock; // guards link
    std::shared_ptr<ReadLink> link;
};

std::mutex g_tableLock;
std::array<std::shared_ptr<TcpChannel>, VORRAX_TCP_CHANNELS> g_tcpChannels;

bool ValidTcpIndex(int index) { return index >= 0 && index < VORRAX_TCP_CHANNELS; }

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
        if (g_tcpChannels[size_t(index)])
            return 0;
        g_tcpChannels[size_t(index)] = ch;
    }
    std::shared_ptr<ReadLink> link = Connect(*ch);
    if (!link) {
        std::lock_guard<std::mutex> lock(g_tableLock);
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
        link = ch->link;
    }
    return link && link->Write(bytes, length) ? 1 : 0;
}

VORRAX_API void VorraxShutdown(void)
{
    for (int i = 0; i < VORRAX_TCP_CHANNELS; ++i)
        ADBDestroy(i);
    for (int i = 0; i < VORRAX_SERIAL_CHANNELS; ++i)
        DataDestroy(i);
    vorrax::JoinStoppedReaders();
}

} // extern "C"

// Serial channels: one per user (the two handsets' AT ports and the LoRa
// module), each on the device that the program's COM mapping names.
namespace {

struct SerialChannel {
    VorraxRxCallback rx = nullptr;
    VorraxStatusCallback status = nullptr;
    void* context = nullptr;
    std::shared_ptr<ReadLink> port;
};

// Guards the table and every channel's callbacks and port pointer; never
// held while a reader is stopped, so callbacks may call in.
std::mutex g_lock;
std::array<std::shared_ptr<SerialChannel>, VORRAX_SERIAL_CHANNELS> g_channels;

bool ValidIndex(int index) { return index >= 0 && index < VORRAX_SERIAL_CHANNELS; }

speed_t SpeedOf(int baud)
{
    static const struct {
        int baud;
        speed_t speed;
    } kRates[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                  {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
                  {230400, B230400}, {460800, B460800}, {921600, B921600}, {1000000, B1000000}};
    for (const auto& r : kRates)
        if (r.baud == baud)
            return r.speed;
    return B0;
}

int OpenDevice(const QString& device, speed_t speed)
{
    const int fd = OpenSerialExclusive(device);
    if (fd < 0)
        return -1;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        CloseSerialExclusive(fd);
        return -1;
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 || tcsetattr(fd, TCSANOW, &tio) != 0) {
        CloseSerialExclusive(fd);
        return -1;
    }
    tcflush(fd, TCIOFLUSH);
    return fd;
}

std::shared_ptr<ReadLink> TakePort(int index)
{
    std::lock_guard<std::mutex> lock(g_lock);
    const auto& ch = g_channels[size_t(index)];
    return ch ? std::move(ch->port) : nullptr;
}

std::shared_ptr<ReadLink> PortOf(int index)
{
    if (!ValidIndex(index))
        return nullptr;
    std::lock_guard<std::mutex> lock(g_lock);
    const auto& ch = g_channels[size_t(index)];
    return ch ? ch->port : nullptr;
}

} // namespace

extern "C" {

VORRAX_API int DataCreate(int index, VorraxRxCallback rx, VorraxStatusCallback status, void* context)
{
    if (!ValidIndex(index))
        return 0;
    std::lock_guard<std::mutex> lock(g_lock);
    auto& ch = g_channels[size_t(index)];
    if (ch && ch->port && ch->port->IsUp())
        return 0;
    if (!ch)
        ch = std::make_shared<SerialChannel>();
    ch->rx = rx;
    ch->status = status;
    ch->context = context;
    return 1;
}

VORRAX_API int DataDestroy(int index)
{
    if (!ValidIndex(index))
        return 0;
    std::shared_ptr<SerialChannel> ch;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        ch = std::move(g_channels[size_t(index)]);
    }
    if (!ch)
        return 0;
    if (ch->port)
        ch->port->Stop();
    return 1;
}

VORRAX_API int DataOpenPort(int index, unsigned short comPort, int baud)
{
    if (!ValidIndex(index))
        return 0;
    const speed_t speed = SpeedOf(baud);
    if (speed == B0)
        return 0;
    if (const auto old = TakePort(index))
        old->Stop();

    VorraxRxCallback rx = nullptr;
    VorraxStatusCallback status = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        const auto& ch = g_channels[size_t(index)];
        if (!ch)
            return 0;
        rx = ch->rx;
        status = ch->status;
        context = ch->context;
    }
    const int fd = OpenDevice(ComPortDevice(comPort), speed);
    if (fd < 0)
        return 0;
    const int com = comPort;
    std::shared_ptr<ReadLink> port = ReadLink::Start(
        fd, false,
        [rx, context](unsigned char* bytes, int length) {
            if (rx)
                rx(bytes, length, context);
        },
        [status, com] {
            if (!status)
                return;
            char text[32];
            snprintf(text, sizeof text, "COM%d CLOSED", com);
            status(text);
        });
    if (!port)
        return 0;
    std::shared_ptr<ReadLink> displaced;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto& ch = g_channels[size_t(index)];
        if (!ch) {
            displaced = std::move(port); // destroyed meanwhile
        } else {
            displaced = std::move(ch->port);
            ch->port = std::move(port);
        }
    }
    if (displaced) {
        displaced->Stop();
        return PortOf(index) ? 1 : 0;
    }
    return 1;
}

VORRAX_API int DataClosePort(int index)
{
    if (!ValidIndex(index))
        return 0;
    if (const auto port = TakePort(index))
        port->Stop();
    return 1;
}

VORRAX_API int DataIsConnect(int index)
{
    const auto port = PortOf(index);
    return port && port->IsUp() ? 1 : 0;
}

VORRAX_API int DataWrite(int index, const unsigned char* bytes, int length)
{
    const auto port = PortOf(index);
    return port && port->Write(bytes, length) ? 1 : 0;
}

VORRAX_API int DiagCreate(int, VorraxRxCallback, VorraxStatusCallback, void*) { return 0; }
VORRAX_API int DiagDestroy(int) { return 0; }
VORRAX_API int DiagOpenPort(int, unsigned short, int) { return 0; }
VORRAX_API int DiagClosePort(int) { return 0; }
VORRAX_API int DiagIsConnect(int) { return 0; }
VORRAX_API int DiagWrite(int, const unsigned char*, int) { return 0; }

} // extern "C"
