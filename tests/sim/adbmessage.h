#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

// The device side of the adb transport: 24-byte message headers followed by
// a payload. Pure encoding and decoding, no sockets.
namespace qbsim {

enum AdbCommand : quint32 {
    A_SYNC = 0x434e5953,
    A_CNXN = 0x4e584e43,
    A_AUTH = 0x48545541,
    A_OPEN = 0x4e45504f,
    A_OKAY = 0x59414b4f,
    A_CLSE = 0x45534c43,
    A_WRTE = 0x45545257,
    A_STLS = 0x534c5453,
};

// The version that lets both sides skip the payload checksum.
constexpr quint32 kAdbVersion = 0x01000001;
// What we announce in our CNXN; the host may ask for less.
constexpr quint32 kAdbMaxPayload = 1024 * 1024;
constexpr int kAdbHeaderSize = 24;

struct AdbMessage {
    quint32 command = 0;
    quint32 arg0 = 0;
    quint32 arg1 = 0;
    QByteArray payload;
};

// Appends a little-endian 32-bit word, the unit of every adb header, sync
// packet and framebuffer header.
void PutU32(QByteArray& out, quint32 value);

// Sum of the payload bytes, as the pre-1.0.1 peers check it.
quint32 AdbChecksum(const QByteArray& payload);
QByteArray EncodeAdbMessage(const AdbMessage& message);
// "OPEN", "WRTE", ... or the hex value for an unknown command.
QString AdbCommandName(quint32 command);

// Collects a byte stream and cuts it into messages. A header whose magic
// does not match its command, or that announces a payload above the limit,
// is a broken stream: the reader stays failed.
class AdbMessageReader {
public:
    explicit AdbMessageReader(quint32 maxPayload = 1024 * 1024) : m_maxPayload(maxPayload) {}

    void Feed(const QByteArray& bytes) { m_buffer += bytes; }
    enum class Status { NeedMore, Message, Error };
    Status Next(AdbMessage* message, QString* error);

private:
    QByteArray m_buffer;
    quint32 m_maxPayload;
    QString m_error;
};

// The payload of our CNXN: "device::" and the product properties the adb
// server shows in "adb devices -l", with an empty feature list so the
// server uses the plain shell: and sync: services.
QByteArray DeviceBanner(const QMap<QString, QString>& properties);

// Service names arrive NUL-terminated; the NUL is not part of the name.
QByteArray ServiceName(const QByteArray& openPayload);

} // namespace qbsim
