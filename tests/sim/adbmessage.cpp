/*
 * Encodes and decodes adb messages. Each message is a 24-byte little-endian header, followed by
 * the payload. The header holds the command, arg0, arg1, the payload length, the checksum, and the
 * command's bitwise complement. The reader buffers fed bytes and hands out one whole message per
 * Next call.
 */
#include "adbmessage.h"

#include <QtEndian>

namespace qbsim {

namespace {
// Reads a little-endian word at an offset. Callers check first that the buffer is long enough.
quint32 GetU32(const QByteArray& in, int offset)
{
    return qFromLittleEndian<quint32>(in.constData() + offset);
}
} // namespace

void PutU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 AdbChecksum(const QByteArray& payload)
{
    quint32 sum = 0;
    // Bytes are widened as unsigned, so 0xff adds 255 rather than a negative value.
    for (char c : payload)
        sum += static_cast<unsigned char>(c);
    return sum;
}

QByteArray EncodeAdbMessage(const AdbMessage& message)
{
    QByteArray out;
    out.reserve(kAdbHeaderSize + message.payload.size());
    PutU32(out, message.command);
    PutU32(out, message.arg0);
    PutU32(out, message.arg1);
    PutU32(out, static_cast<quint32>(message.payload.size()));
    PutU32(out, AdbChecksum(message.payload));
    PutU32(out, message.command ^ 0xffffffffu);
    out += message.payload;
    return out;
}

QString AdbCommandName(quint32 command)
{
    switch (command) {
    case A_SYNC: return QStringLiteral("SYNC");
    case A_CNXN: return QStringLiteral("CNXN");
    case A_AUTH: return QStringLiteral("AUTH");
    case A_OPEN: return QStringLiteral("OPEN");
    case A_OKAY: return QStringLiteral("OKAY");
    case A_CLSE: return QStringLiteral("CLSE");
    case A_WRTE: return QStringLiteral("WRTE");
    case A_STLS: return QStringLiteral("STLS");
    }
    // Unknown commands print as eight hex digits; for example, 1 becomes "0x00000001".
    return QStringLiteral("0x%1").arg(command, 8, 16, QLatin1Char('0'));
}

AdbMessageReader::Status AdbMessageReader::Next(AdbMessage* message, QString* error)
{
    // A failure is sticky: once set, every later call reports the same error.
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return Status::Error;
    }
    if (m_buffer.size() < kAdbHeaderSize)
        return Status::NeedMore;
    const quint32 command = GetU32(m_buffer, 0);
    // The checksum word at offset 16 is not read.
    const quint32 length = GetU32(m_buffer, 12);
    const quint32 magic = GetU32(m_buffer, 20);
    if (magic != (command ^ 0xffffffffu))
        m_error = QStringLiteral("bad magic for command %1").arg(AdbCommandName(command));
    else if (length > m_maxPayload)
        m_error = QStringLiteral("payload of %1 bytes exceeds %2").arg(length).arg(m_maxPayload);
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return Status::Error;
    }
    // Computed in 64 bits so that header size plus length cannot overflow.
    if (static_cast<quint64>(m_buffer.size()) < kAdbHeaderSize + static_cast<quint64>(length))
        return Status::NeedMore;
    message->command = command;
    message->arg0 = GetU32(m_buffer, 4);
    message->arg1 = GetU32(m_buffer, 8);
    message->payload = m_buffer.mid(kAdbHeaderSize, static_cast<int>(length));
    // The consumed message is removed, so the next call starts at the following header.
    m_buffer.remove(0, kAdbHeaderSize + static_cast<int>(length));
    return Status::Message;
}

QByteArray DeviceBanner(const QMap<QString, QString>& properties)
{
    QByteArray banner = "device::";
    for (const char* key : {"ro.product.name", "ro.product.model", "ro.product.device"})
        banner += QByteArray(key) + '=' + properties.value(QLatin1String(key)).toUtf8() + ';';
    banner += "features=";
    return banner;
}

QByteArray ServiceName(const QByteArray& openPayload)
{
    const int nul = openPayload.indexOf('\0');
    // "shell:ls\0" gives "shell:ls"; a payload with no NUL is used whole.
    return nul < 0 ? openPayload : openPayload.left(nul);
}

} // namespace qbsim
