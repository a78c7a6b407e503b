#pragma once
#include "adbmessage.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <map>

// One adb transport connection from the adb server to a simulated handset:
// the CNXN handshake, then streams opened by OPEN, fed by WRTE, flow-
// controlled by OKAY (one WRTE in flight per stream) and ended by CLSE.
namespace qbsim {

class SimHandset;
class AdbConnection;

// A service on the handset side of one stream.
class AdbStream : public QObject {
    Q_OBJECT
public:
    explicit AdbStream(SimHandset* handset) : m_handset(handset) {}
    // Called once the stream is open (our OKAY has gone out).
    virtual void Start() {}
    // Bytes the host wrote.
    virtual void OnData(const QByteArray& bytes) { Q_UNUSED(bytes); }

protected:
    void Write(const QByteArray& bytes);
    // Ends the stream once everything written has been taken by the host.
    void Close();
    SimHandset* Handset() const { return m_handset; }

private:
    friend class AdbConnection;
    SimHandset* m_handset;
    QPointer<AdbConnection> m_connection;
    quint32 m_localId = 0;
};

// Makes the stream of a service name, or null when the handset does not
// offer it (the OPEN is then refused with CLSE).
AdbStream* CreateStream(const QByteArray& service, SimHandset* handset);

class AdbConnection : public QObject {
    Q_OBJECT
public:
    AdbConnection(QTcpSocket* socket, SimHandset* handset);

private:
    friend class AdbStream;
    struct Entry {
        quint32 remoteId = 0;
        AdbStream* stream = nullptr;
        QByteArray pending;
        qsizetype sent = 0; // bytes of `pending` already written
        bool hostReady = true;
        bool closeRequested = false;
    };

    void OnReadyRead();
    void Handle(const AdbMessage& message);
    void Send(quint32 command, quint32 arg0, quint32 arg1, const QByteArray& payload = {});
    void StreamWrite(quint32 localId, const QByteArray& bytes);
    void StreamClose(quint32 localId);
    void Pump(quint32 localId);
    void Drop(quint32 localId);

    QTcpSocket* m_socket;
    SimHandset* m_handset;
    AdbMessageReader m_reader;
    std::map<quint32, Entry> m_streams;
    quint32 m_nextId = 1;
    quint32 m_maxPayload = 4096;
    bool m_connected = false;
};

} // namespace qbsim
