#pragma once
#include "common/streamsocket.h"
#include "iface/adbhostproto.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// Follows the local adb server's device list ("host:track-devices") and
// reports each handset that stops being ready: the removal of emulators,
// network handsets and dropped adb links, which no USB event announces.
// It never starts a server; while none answers it tries again every half
// second.
//
// A server restart (the connect procedures do one) is not a loss: a new
// server lists its handsets one by one. What was ready before the restart
// has `returnMs` from the new server's first list to be ready again; a
// handset that does not come back in that time is reported, since it may
// have been pulled while no server was watching.
class CAdbDeviceTracker : public QObject {
    Q_OBJECT
public:
    static constexpr int kReturnMs = 3000;

    explicit CAdbDeviceTracker(QObject* parent = nullptr, int returnMs = kReturnMs);
    ~CAdbDeviceTracker() override;
    void Start();

signals:
    void lost(const QByteArray& serial);

private:
    void Connect();
    void OnConnected();
    void OnReadable();
    // Closes the connection and tries again in a while.
    void Drop();
    void TakeList(const QList<adbhost::ListedDevice>& devices);
    void ReportAwaited();
    void Report(const QByteArray& serial);

    QTimer m_retry;
    QTimer m_return;
    CStreamSocket m_socket;
    QSocketNotifier m_connected{QSocketNotifier::Write};
    QSocketNotifier m_readable{QSocketNotifier::Read};
    QByteArray m_stream;
    bool m_okay = false;
    bool m_haveList = false;
    QList<adbhost::ListedDevice> m_devices;
    QList<QByteArray> m_awaited; // ready before the server went, not yet back
};
