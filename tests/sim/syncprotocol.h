#pragma once
#include <QByteArray>
#include <QString>

// The file service "sync:" as the device sees it: the host sends packets of
// a 4-byte id and a little-endian 32-bit value; LIST, RECV, SEND, STAT,
// DATA and QUIT carry that many payload bytes, DONE carries none (its value
// is the file's time). Pure framing and reply encoding.
namespace qbsim {

struct SyncPacket {
    QByteArray id;       // "LIST", "RECV", "SEND", "STAT", "DATA", "DONE", "QUIT"
    quint32 value = 0;   // payload length, or the time for DONE
    QByteArray payload;
};

// Largest DATA chunk a host sends and we send.
constexpr quint32 kSyncDataMax = 64 * 1024;
// Longest path a request may name.
constexpr quint32 kSyncPathMax = 1024;

class SyncPacketReader {
public:
    void Feed(const QByteArray& bytes) { m_buffer += bytes; }
    enum class Status { NeedMore, Packet, Error };
    // Unknown ids and oversized payloads break the stream for good.
    Status Next(SyncPacket* packet, QString* error);

private:
    QByteArray m_buffer;
    QString m_error;
};

QByteArray SyncStatReply(quint32 mode, quint32 size, quint32 mtime);
QByteArray SyncDentReply(quint32 mode, quint32 size, quint32 mtime, const QByteArray& name);
// End of a LIST: a DONE shaped like a directory entry (20 bytes).
QByteArray SyncListDone();
QByteArray SyncDataReply(const QByteArray& chunk);
// End of a RECV: DONE and a zero value (8 bytes).
QByteArray SyncRecvDone();
QByteArray SyncOkay();
QByteArray SyncFail(const QByteArray& message);

// A SEND names "path,mode"; a path without a comma keeps mode 0644.
void SplitSendTarget(const QByteArray& target, QByteArray* path, quint32* mode);

} // namespace qbsim
