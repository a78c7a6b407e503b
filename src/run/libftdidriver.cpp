// The FTDI driver on libftdi1. Statuses: 0 success, else the library's
// (negative) error code.
#include "run/ft232switch.h"

#include "common/consoletrace.h"

#include <ftdi.h>

namespace {

constexpr int kVendor = 0x0403;
constexpr int kProduct = 0x6001;
constexpr int kNotOpen = -100;

class LibFtdiDriver : public IFtdiDriver {
public:
    // Destruction closes any open device; with none open, Close just returns kNotOpen.
    ~LibFtdiDriver() override { Close(); }

    int Open(int index) override
    {
        if (m_ctx)
            return kNotOpen; // one open at a time, as the chip allows
        ftdi_context* ctx = ftdi_new();
        if (!ctx)
            return kNotOpen;
        const int rc = ftdi_usb_open_desc_index(ctx, kVendor, kProduct, nullptr, nullptr, unsigned(index));
        // On failure the context is freed and m_ctx stays null, so Open may be tried again.
        if (rc < 0) {
            ConsoleTrace("FT232 open failed: %s\n", ftdi_get_error_string(ctx));
            ftdi_free(ctx);
            return rc;
        }
        m_ctx = ctx;
        return 0;
    }
    int SetTimeouts(int readMs, int writeMs) override
    {
        if (!m_ctx)
            return kNotOpen;
        // libusb reads a time-out of 0 as "none"; the switch never reads.
        m_ctx->usb_read_timeout = readMs;
        m_ctx->usb_write_timeout = writeMs;
        return 0;
    }
    int SetLatencyTimer(int ms) override { return m_ctx ? Status(ftdi_set_latency_timer(m_ctx, uchar(ms))) : kNotOpen; }
    int SetBaudRate(int baud) override { return m_ctx ? Status(ftdi_set_baudrate(m_ctx, baud)) : kNotOpen; }
    int SetBitMode(unsigned char mask, unsigned char mode) override
    {
        return m_ctx ? Status(ftdi_set_bitmode(m_ctx, mask, mode)) : kNotOpen;
    }
    int Write(const unsigned char* bytes, int count) override
    {
        if (!m_ctx)
            return kNotOpen;
        const int written = ftdi_write_data(m_ctx, bytes, count);
        // A short write maps to kNotOpen: writing 8 bytes with 5 sent returns -100, while a
        // negative library error passes through unchanged.
        return written == count ? 0 : (written < 0 ? written : kNotOpen);
    }
    int Close() override
    {
        if (!m_ctx)
            return kNotOpen;
        // The context is freed and cleared even when closing fails, so a later Open starts afresh;
        // the close's status is still returned.
        const int rc = ftdi_usb_close(m_ctx);
        ftdi_free(m_ctx);
        m_ctx = nullptr;
        return Status(rc);
    }

private:
    // Maps any non-negative library result to 0, so a positive count reads as success.
    static int Status(int rc) { return rc < 0 ? rc : 0; }

    ftdi_context* m_ctx = nullptr;
};

} // namespace

// Each call gives a new driver with nothing open; until Open succeeds, every other call returns
// kNotOpen.
std::unique_ptr<IFtdiDriver> MakeLibFtdiDriver()
{
    return std::make_unique<LibFtdiDriver>();
}
