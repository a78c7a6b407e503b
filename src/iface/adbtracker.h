#pragma once
#include "common/streamsocket.h"
#include "iface/adbhostproto.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// Follows the local adb server's device list ("host:track-devices") and
// reports each handset that stops being ready: the removal of emulators,
// network handsets and dropped adb links, which no USB event announces.
// It never starts a server; while none answers it tries again every half
// second, every tenth of a second while a handset is awaited.
//
// A server restart (the connect procedures do one) is not a loss: a new
// server lists its handsets one by one. What was ready when the server went
// has `returnMs` from that moment, the last it was seen, to be ready again
// on a server; a handset that is not back by then is reported, also while
// no new server answers yet, since it may have been pulled while no server
// was watching.
class CAdbDeviceTracker : public QObject {
    Q_OBJECT
public:
    // With what follows a report (the run's stop), a handset pulled while
    // the server restarts is dealt with within three seconds.
    static constexpr int kReturnMs = 2500;

    explicit CAdbDeviceTracker(QObject* parent = nullptr, int returnMs = kReturnMs);
    ~CAdbDeviceTracker() override;
    void Start();

signals:
    void lost(const QByteArray& serial);

private:
    struct Awaited {
        QByteArray serial;
        qint64 dueMs; // on m_clock
    };

    void Connect();
    void OnConnected();
    void OnReadable();
    // Closes the connection and tries again in a while.
    void Drop();
    void TakeList(const QList<adbhost::ListedDevice>& devices);
    void ReportAwaited();
    void ArmReturn();
    void Report(const QByteArray& serial);

    const int m_returnMs;
    QElapsedTimer m_clock;
    QTimer m_retry;
    QTimer m_return;
    CStreamSocket m_socket;
    QSocketNotifier m_connected{QSocketNotifier::Write};
    QSocketNotifier m_readable{QSocketNotifier::Read};
    QByteArray m_stream;
    bool m_okay = false;
    bool m_haveList = false;
    QList<adbhost::ListedDevice> m_devices;
    QList<Awaited> m_awaited; // ready when a server went, not yet back
};
