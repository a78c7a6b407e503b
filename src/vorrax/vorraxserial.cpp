// Serial channels: one per user (the two handsets' AT ports and the LoRa
// module), each on the device that the program's COM mapping names.
#include "vorrax/readlink.h"
#include "vorrax/vorrax.h"

#include "common/comports.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using vorrax::ReadLink;

// Per-channel state. rx, status and context are copied into a port's callbacks when DataOpenPort
// starts it, so callbacks changed later by DataCreate reach only ports opened after the change.
struct SerialChannel {
    VorraxRxCallback rx = nullptr;
    VorraxStatusCallback status = nullptr;
    void* context = nullptr;
    std::shared_ptr<ReadLink> port;
};

// Guards the table and every channel's callbacks and port pointer; never
// held while a reader is stopped, so callbacks may call in.
std::mutex g_lock;
// An empty slot means the channel does not exist: DataCreate fills a slot and DataDestroy empties
// it.
std::array<std::shared_ptr<SerialChannel>, VORRAX_SERIAL_CHANNELS> g_channels;

bool ValidIndex(int index) { return index >= 0 && index < VORRAX_SERIAL_CHANNELS; }

// Maps a baud number to its termios constant, with B0 meaning the rate is not supported. For
// example, 14400 matches no entry and gets B0, so DataOpenPort answers 0 before it touches the
// device.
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

// Returns a descriptor set to raw 8N1, or -1. Every failure after the exclusive open releases the
// descriptor through CloseSerialExclusive.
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
    // cfmakeraw turns off echo and line editing. CLOCAL ignores the modem lines and CREAD enables
    // the receiver. Clearing CSTOPB, PARENB and CRTSCTS gives one stop bit, no parity and no
    // hardware flow control.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    // With VMIN 1 and VTIME 0, a read waits for at least one byte and has no timeout.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 || tcsetattr(fd, TCSANOW, &tio) != 0) {
        CloseSerialExclusive(fd);
        return -1;
    }
    // Drops whatever was queued in either direction before the port was set up.
    tcflush(fd, TCIOFLUSH);
    return fd;
}

// Moves the port out under the lock so the caller can stop it after the lock is released. The
// index must already be valid, because this function does not check it.
std::shared_ptr<ReadLink> TakePort(int index)
{
    std::lock_guard<std::mutex> lock(g_lock);
    const auto& ch = g_channels[size_t(index)];
    return ch ? std::move(ch->port) : nullptr;
}

// Answers a shared copy, so the port object stays alive through a Write even if another thread
// closes the channel meanwhile.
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
    // A channel whose port is up keeps its callbacks. One with no port, or a port that went down,
    // takes the new ones.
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
        // The slot is emptied under the lock, but the reader is stopped only after the lock is
        // released.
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
    // Any port still on the channel is taken and stopped first, so a failure later in this call
    // leaves the channel with no port.
    if (const auto old = TakePort(index))
        old->Stop();

    // Copies of the callbacks are read under the lock. The reader's lambdas capture these copies,
    // not the channel.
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
    // The port number is captured for the status text: comPort 7 gives "COM7 CLOSED". The 32-byte
    // buffer holds the longest form, "COM65535 CLOSED".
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
    // Between the two locked sections, another thread may destroy the channel or open a port on
    // it. displaced holds whichever link loses.
    std::shared_ptr<ReadLink> displaced;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto& ch = g_channels[size_t(index)];
        if (!ch) {
            // If the channel was destroyed while the device was being opened, the new port is the
            // one stopped.
            displaced = std::move(port); // destroyed meanwhile
        } else {
            displaced = std::move(ch->port);
            ch->port = std::move(port);
        }
    }
    if (displaced) {
        displaced->Stop();
        // After a link is stopped, the answer is 1 only if the channel still has a port. If the
        // channel was destroyed, PortOf finds none and the answer is 0.
        return PortOf(index) ? 1 : 0;
    }
    return 1;
}

VORRAX_API int DataClosePort(int index)
{
    if (!ValidIndex(index))
        return 0;
    // Answers 1 even when the channel has no port.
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

// The Diag entries ignore their arguments.
VORRAX_API int DiagCreate(int, VorraxRxCallback, VorraxStatusCallback, void*) { return 0; }
VORRAX_API int DiagDestroy(int) { return 0; }
VORRAX_API int DiagOpenPort(int, unsigned short, int) { return 0; }
VORRAX_API int DiagClosePort(int) { return 0; }
VORRAX_API int DiagIsConnect(int) { return 0; }
VORRAX_API int DiagWrite(int, const unsigned char*, int) { return 0; }

} // extern "C"
