/*
 * Runs the device side of one adb transport over a TCP socket. Socket bytes go through the message
 * reader, Handle dispatches each decoded message, and replies are encoded straight onto the
 * socket. Open streams live in a map keyed by our local id. A stream's Write and Close only queue
 * work, and Pump turns that queue into WRTE and CLSE messages, one WRTE at a time, moving on only
 * after the host's OKAY. Drop is the only place a stream leaves the map.
 */
#include "adbconnection.h"

#include "simhandset.h"

namespace qbsim {

// Does nothing once the stream has been dropped, because Drop clears the connection pointer.
void AdbStream::Write(const QByteArray& bytes)
{
    if (m_connection)
        m_connection->StreamWrite(m_localId, bytes);
}

void AdbStream::Close()
{
    if (m_connection)
        m_connection->StreamClose(m_localId);
}

AdbConnection::AdbConnection(QTcpSocket* socket, SimHandset* handset)
    : QObject(handset), m_socket(socket), m_handset(handset)
{
    // The connection takes ownership of the socket, so both go away together through deleteLater.
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &AdbConnection::OnReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        m_handset->Log(QStringLiteral("transport"), "disconnected");
        // Drop erases the first entry each time, so the loop ends with every stream detached and
        // scheduled for deletion.
        while (!m_streams.empty())
            Drop(m_streams.begin()->first);
        deleteLater();
    });
}

void AdbConnection::OnReadyRead()
{
    m_reader.Feed(m_socket->readAll());
    AdbMessage message;
    QString error;
    // One read may hold several messages, so the reader is drained until it needs more bytes.
    for (;;) {
        const auto status = m_reader.Next(&message, &error);
        if (status == AdbMessageReader::Status::NeedMore)
            return;
        if (status == AdbMessageReader::Status::Error) {
            m_handset->Log(QStringLiteral("transport"), "broken stream: " + error.toUtf8());
            // The reader stays failed, so the link is cut instead of reading further.
            m_socket->abort();
            return;
        }
        Handle(message);
    }
}

void AdbConnection::Send(quint32 command, quint32 arg0, quint32 arg1, const QByteArray& payload)
{
    m_socket->write(EncodeAdbMessage({command, arg0, arg1, payload}));
}

void AdbConnection::Handle(const AdbMessage& message)
{
    switch (message.command) {
    case A_CNXN: {
        // The host's payload limit is clamped between 256 bytes and our own 1 MiB. For example, a
        // host asking for 4096 gets 4096, and one asking for 100 gets 256.
        m_maxPayload = qBound<quint32>(256, message.arg1, kAdbMaxPayload);
        m_connected = true;
        m_handset->Log(QStringLiteral("transport"), "CNXN " + message.payload);
        Send(A_CNXN, kAdbVersion, kAdbMaxPayload, DeviceBanner(m_handset->State().Scenario().properties));
        return;
    }
    case A_OPEN: {
        if (!m_connected)
            return;
        const QByteArray service = ServiceName(message.payload);
        AdbStream* stream = CreateStream(service, m_handset);
        if (!stream) {
            m_handset->Log(QStringLiteral("open-refused"), service);
            // A refusal is a CLSE with local id 0, addressed to the host's id.
            Send(A_CLSE, 0, message.arg0);
            return;
        }
        const quint32 localId = m_nextId++;
        stream->setParent(this);
        stream->m_connection = this;
        stream->m_localId = localId;
        // hostReady starts true, so the stream's first Write goes out without waiting for an OKAY.
        m_streams[localId] = Entry{message.arg0, stream, {}, 0, true, false};
        Send(A_OKAY, localId, message.arg0);
        stream->Start();
        return;
    }
    case A_OKAY: {
        auto it = m_streams.find(message.arg1);
        if (it == m_streams.end())
            return;
        it->second.remoteId = message.arg0;
        it->second.hostReady = true;
        Pump(message.arg1);
        return;
    }
    case A_WRTE: {
        auto it = m_streams.find(message.arg1);
        if (it == m_streams.end())
            return;
        // Each host WRTE is acknowledged before its data is handed to the stream.
        Send(A_OKAY, message.arg1, message.arg0);
        QPointer<AdbStream> stream = it->second.stream;
        stream->OnData(message.payload);
        return;
    }
    case A_CLSE:
        Drop(message.arg1);
        return;
    default:
        // AUTH, SYNC and STLS are not part of what the host sends us.
        return;
    }
}

void AdbConnection::StreamWrite(quint32 localId, const QByteArray& bytes)
{
    auto it = m_streams.find(localId);
    if (it == m_streams.end() || it->second.closeRequested)
        return;
    it->second.pending += bytes;
    Pump(localId);
}

void AdbConnection::StreamClose(quint32 localId)
{
    auto it = m_streams.find(localId);
    if (it == m_streams.end())
        return;
    it->second.closeRequested = true;
    Pump(localId);
}

void AdbConnection::Pump(quint32 localId)
{
    auto it = m_streams.find(localId);
    if (it == m_streams.end())
        return;
    Entry& entry = it->second;
    if (!entry.hostReady)
        return;
    if (entry.sent < entry.pending.size()) {
        // Sends at most one chunk of m_maxPayload bytes. With 10000 bytes pending and a 4096
        // limit, chunks of 4096, 4096 and 1808 go out, each after the previous OKAY, and the
        // buffer is cleared after the last.
        const qsizetype size = qMin<qsizetype>(entry.pending.size() - entry.sent, m_maxPayload);
        Send(A_WRTE, localId, entry.remoteId, entry.pending.mid(entry.sent, size));
        entry.sent += size;
        if (entry.sent == entry.pending.size()) {
            entry.pending.clear();
            entry.sent = 0;
        }
        entry.hostReady = false;
        return;
    }
    // Reached only when every queued byte has been sent and the last WRTE acknowledged, so CLSE
    // never overtakes data.
    if (entry.closeRequested) {
        Send(A_CLSE, localId, entry.remoteId);
        Drop(localId);
    }
}

void AdbConnection::Drop(quint32 localId)
{
    auto it = m_streams.find(localId);
    if (it == m_streams.end())
        return;
    AdbStream* stream = it->second.stream;
    m_streams.erase(it);
    stream->m_connection = nullptr;
    stream->deleteLater();
}

} // namespace qbsim
