#pragma once
#include <QByteArray>
#include <QString>

// GPIB instruments through the NI-488.2 C functions of linux-gpib's
// "libgpib.so.0", bound on first use. Every operation but the open takes the
// unit descriptor from the script; nothing is kept about instruments.
// Without the library (or one of its functions) the calls fail as the
// interface reports it: the open answers -1, the others the error bit.
class CGpibDevice {
public:
    static constexpr int kErr = 0x8000;     // ibsta: error
    static constexpr int kTimo = 0x4000;    // ibsta: time-out
    static constexpr int kReadSize = 2048;

    explicit CGpibDevice(QString library = QStringLiteral("libgpib.so.0"));
    ~CGpibDevice();
    CGpibDevice(const CGpibDevice&) = delete;
    CGpibDevice& operator=(const CGpibDevice&) = delete;

    // ibdev (board 0, address, no secondary address, 10 s time-out, EOI on
    // the last byte, no end-of-string mode): the unit descriptor, negative on failure.
    int Open(int primaryAddress);
    int Clear(int unit);
    // The bytes of the text, no terminator added.
    int Write(int unit, const QString& text);
    // The first non-empty line of what the instrument sent: leading line
    // feeds skipped, cut before the next line feed.
    int Read(int unit, QString* text);
    // Off line; frees the descriptor.
    int Close(int unit);

    // Binds the library now; false (with LoadError) when it or a function is missing.
    bool Load();
    QString LoadError() const { return m_error; }

    // The first line of a read, as Read cuts it.
    static QByteArray FirstLine(const QByteArray& received);

private:
    using IbDev = int (*)(int, int, int, int, int, int);
    using IbUnit = int (*)(int);
    using IbWrt = int (*)(int, const void*, long);
    using IbRd = int (*)(int, void*, long);
    using IbOnl = int (*)(int, int);

    QString m_library;
    void* m_handle = nullptr;
    bool m_tried = false;
    QString m_error;
    IbDev m_ibdev = nullptr;
    IbUnit m_ibclr = nullptr;
    IbWrt m_ibwrt = nullptr;
    IbRd m_ibrd = nullptr;
    IbOnl m_ibonl = nullptr;
    volatile int* m_ibcnt = nullptr;
};
