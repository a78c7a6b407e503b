/*
 * Splits the host's sync byte stream into packets and builds the device's reply packets, each an
 * id of 4 bytes followed by 32-bit words appended with PutU32. A stream feeds the reader the bytes
 * as they come and calls Next until NeedMore, then writes what the reply builders return.
 */
#include "syncprotocol.h"
#include "adbmessage.h"

#include <QtEndian>

namespace qbsim {

namespace {
// This is the 8-byte head that all replies share: the first 4 bytes of `id`, then `value`.
QByteArray Packet(const char* id, quint32 value)
{
    QByteArray out(id, 4);
    PutU32(out, value);
    return out;
}

bool IsRequestId(const QByteArray& id)
{
    return id == "LIST" || id == "RECV" || id == "SEND" || id == "STAT" || id == "QUIT";
}
} // namespace

SyncPacketReader::Status SyncPacketReader::Next(SyncPacket* packet, QString* error)
{
    // Nothing parses until the 8-byte head is complete, and once m_error is set no further packet
    // is ever parsed.
    if (m_error.isEmpty() && m_buffer.size() >= 8) {
        const QByteArray id = m_buffer.left(4);
        const quint32 value = qFromLittleEndian<quint32>(m_buffer.constData() + 4);
        const bool done = id == "DONE";
        // For example DATA with a value of 65537, or STAT with a value of 1025, sets the error.
        if (!done && id != "DATA" && !IsRequestId(id))
            m_error = QStringLiteral("unknown sync request %1").arg(QString::fromLatin1(id.toHex()));
        else if (id == "DATA" && value > kSyncDataMax)
            m_error = QStringLiteral("DATA chunk of %1 bytes").arg(value);
        else if (IsRequestId(id) && value > kSyncPathMax)
            m_error = QStringLiteral("%1 path of %2 bytes").arg(QString::fromLatin1(id)).arg(value);
        else {
            // DONE's value is a time and not a length, so a DONE with value 1234 takes up just 8
            // bytes.
            const qsizetype payload = done ? 0 : value;
            // The head stays in the buffer until the whole payload has come, so each NeedMore
            // leaves the buffer unchanged.
            if (m_buffer.size() < 8 + payload)
                return Status::NeedMore;
            packet->id = id;
            packet->value = value;
            packet->payload = m_buffer.mid(8, payload);
            m_buffer.remove(0, 8 + payload);
            return Status::Packet;
        }
    }
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return Status::Error;
    }
    return Status::NeedMore;
}

QByteArray SyncStatReply(quint32 mode, quint32 size, quint32 mtime)
{
    QByteArray out = Packet("STAT", mode);
    PutU32(out, size);
    PutU32(out, mtime);
    return out;
}

QByteArray SyncDentReply(quint32 mode, quint32 size, quint32 mtime, const QByteArray& name)
{
    QByteArray out = Packet("DENT", mode);
    PutU32(out, size);
    PutU32(out, mtime);
    PutU32(out, static_cast<quint32>(name.size()));
    return out + name;
}

QByteArray SyncListDone()
{
    // There are 4 id bytes and 16 zeros, in the place of DENT's mode, size, mtime and name length.
    return QByteArray("DONE", 4) + QByteArray(16, '\0');
}

QByteArray SyncDataReply(const QByteArray& chunk)
{
    return Packet("DATA", static_cast<quint32>(chunk.size())) + chunk;
}

QByteArray SyncRecvDone()
{
    return Packet("DONE", 0);
}

QByteArray SyncOkay()
{
    return Packet("OKAY", 0);
}

QByteArray SyncFail(const QByteArray& message)
{
    return Packet("FAIL", static_cast<quint32>(message.size())) + message;
}

void SplitSendTarget(const QByteArray& target, QByteArray* path, quint32* mode)
{
    // The last comma is used, so a comma inside the path is kept: "/a,b/f,33188" gives the path
    // "/a,b/f" and the mode 33188, read as decimal.
    const int comma = target.lastIndexOf(',');
    bool ok = false;
    const quint32 parsed = comma < 0 ? 0 : target.mid(comma + 1).toUInt(&ok, 10);
    // With no comma, or text after it that is not a number (for example "/x,abc"), the whole
    // target is the path and the mode is 0100644.
    if (comma < 0 || !ok) {
        *path = target;
        *mode = 0100644;
        return;
    }
    *path = target.left(comma);
    *mode = parsed;
}

} // namespace qbsim
