/*
 * Drives pin D1 of an FT232 through IFtdiDriver. Connect opens device 0 and puts it in synchronous
 * bit-bang mode with D1 as the masked pin; UsbOn and UsbOff then write one byte each. m_bConnected
 * is the shared state: WritePin refuses while it is clear, and Init and Disconnect clear it. Every
 * failure goes to Message and answers 0.
 */
#include "run/ft232switch.h"

#include "common/messagebox.h"

namespace {

constexpr unsigned char kPinD1 = 0x02;
constexpr unsigned char kBitModeReset = 0x00;
constexpr unsigned char kBitModeSyncBitBang = 0x04;

} // namespace

CFt232Switch::CFt232Switch(std::unique_ptr<IFtdiDriver> driver, MessageFn message)
    : m_driver(driver ? std::move(driver) : MakeLibFtdiDriver()), m_message(std::move(message))
{
}

CFt232Switch::~CFt232Switch() = default;

void CFt232Switch::Message(const char* text)
{
    const QString message = QLatin1String(text);
    if (m_message)
        m_message(message);
    else
        ShowMessageBox(message);
}

int CFt232Switch::Init()
{
    // An open handle would keep device 0 busy until the program ends.
    if (m_bConnected)
        m_ftStatus = m_driver->Close();
    m_ucMask = 0;
    m_bConnected = 0;
    m_ucOutput = 0;
    return 1;
}

int CFt232Switch::Connect()
{
    m_ftStatus = m_driver->Open(0);
    if (m_ftStatus != 0) {
        Message("Connection Fail !!!");
        return 0;
    }
    m_driver->SetTimeouts(0, 50);
    m_driver->SetLatencyTimer(2);
    // The switch is marked connected before the setup steps run, so a later setup failure still
    // leaves a handle for Init or Disconnect to close.
    m_bConnected = 1;
    m_ucMask = kPinD1;
    m_ftStatus = m_driver->SetBaudRate(115200);
    // The three statuses are ORed, so any non-zero one fails the setup without saying which step
    // failed. The mode is reset before sync bit-bang is entered.
    m_ftStatus |= m_driver->SetBitMode(m_ucMask, kBitModeReset);
    m_ftStatus |= m_driver->SetBitMode(m_ucMask, kBitModeSyncBitBang);
    if (m_ftStatus != 0) {
        Message("Sync Bit Mode setting Fail !!!");
        return 0;
    }
    return 1;
}

int CFt232Switch::Disconnect()
{
    m_ftStatus = m_driver->Close();
    if (m_ftStatus != 0) {
        Message("Disconnect Fail !!!");
        return 0;
    }
    m_bConnected = 0;
    return 1;
}

int CFt232Switch::WritePin(unsigned char value, const char* failure)
{
    if (!m_bConnected) {
        Message("Please Connect to FT232");
        return 0;
    }
    m_ucOutput = value;
    // m_ucOutput keeps the value even when the write fails.
    m_ftStatus = m_driver->Write(&m_ucOutput, 1);
    if (m_ftStatus != 0) {
        Message(failure);
        return 0;
    }
    return 1;
}

int CFt232Switch::UsbOn()
{
    return WritePin(kPinD1, "USB ON Fail !!!");
}

int CFt232Switch::UsbOff()
{
    return WritePin(0x00, "USB OFF Fail !!!");
}
