#pragma once
#include <QString>
#include <functional>
#include <memory>

// The parts of the FTDI driver the switch needs; each call answers a
// status, 0 for success.
class IFtdiDriver {
public:
    virtual ~IFtdiDriver() = default;
    virtual int Open(int index) = 0;
    virtual int SetTimeouts(int readMs, int writeMs) = 0;
    virtual int SetLatencyTimer(int ms) = 0;
    virtual int SetBaudRate(int baud) = 0;
    virtual int SetBitMode(unsigned char mask, unsigned char mode) = 0;
    virtual int Write(const unsigned char* bytes, int count) = 0;
    virtual int Close() = 0;
};

// libftdi1 on the first FT232 (0x0403:0x6001) of the given index.
std::unique_ptr<IFtdiDriver> MakeLibFtdiDriver();

// A handset's USB power, switched by pin D1 of an FT232 in synchronous
// bit-bang mode. Failures are shown in a message box and answered 0; the pin
// keeps its level after the close.
class CFt232Switch {
public:
    using MessageFn = std::function<void(const QString& text)>;

    // Null driver: libftdi1. Empty message function: the program's message box.
    explicit CFt232Switch(std::unique_ptr<IFtdiDriver> driver = nullptr, MessageFn message = {});
    ~CFt232Switch();

    // Back to disconnected; a handle still open is closed first.
    int Init();
    // Opens device 0 and sets it up for bit-bang on D1. 1 when all succeeded.
    int Connect();
    int Disconnect();
    int UsbOn();
    int UsbOff();

    bool IsConnected() const { return m_bConnected != 0; }

private:
    int WritePin(unsigned char value, const char* failure);
    void Message(const char* text);

    std::unique_ptr<IFtdiDriver> m_driver;
    MessageFn m_message;
    unsigned char m_bConnected = 0;
    int m_ftStatus = 0;
    unsigned char m_ucMask = 0;
    unsigned char m_ucOutput = 0;
};
