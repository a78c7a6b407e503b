#pragma once
#include "iface/adbhostproto.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

// Follows the local adb server's device list ("host:track-devices") and
// reports each handset that stops being ready: the removal of emulators,
// network handsets and dropped adb links, which no USB event announces.
// It never starts a server; while none answers it tries again every half
// second. A lost connection forgets the list, so a server restart (the
// connect procedures do one) reports nothing.
class CAdbDeviceTracker : public QObject {
    Q_OBJECT
public:
    explicit CAdbDeviceTracker(QObject* parent = nullptr);
    ~CAdbDeviceTracker() override;
    void Start();

signals:
    void lost(const QByteArray& serial);

private:
    void Connect();
    void OnConnected();
    void OnReadable();
    void OnDropped();

    QTimer m_retry;
    QTcpSocket m_socket;
    QByteArray m_stream;
    bool m_okay = false;
    bool m_haveList = false;
    QList<adbhost::ListedDevice> m_devices;
};
