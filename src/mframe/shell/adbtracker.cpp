/*
 * Keeps a socket to the local adb server, asks it to track devices, and compares each device list
 * it sends with the previous one, emitting lost for every serial that left. Connect resets all
 * per-connection state. OnReadable first expects the four-byte OKAY reply, then hands the buffered
 * bytes to adbhost::TakeDeviceBlocks. Any drop, refusal or malformed block goes through OnDropped,
 * which forgets the list and arms the single-shot retry that calls Connect again.
 */
#include "adbtracker.h"

#include "common/consoletrace.h"

#include <QHostAddress>

namespace {
constexpr int kRetryMs = 500;
}

CAdbDeviceTracker::CAdbDeviceTracker(QObject* parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CAdbDeviceTracker::Connect);
    connect(&m_socket, &QTcpSocket::connected, this, &CAdbDeviceTracker::OnConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &CAdbDeviceTracker::OnReadable);
    connect(&m_socket, &QTcpSocket::disconnected, this, &CAdbDeviceTracker::OnDropped);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &CAdbDeviceTracker::OnDropped);
}

CAdbDeviceTracker::~CAdbDeviceTracker()
{
    // Closing the socket reports a drop; nothing may answer it any more.
    m_socket.disconnect(this);
    m_socket.abort();
}

void CAdbDeviceTracker::Start() { Connect(); }

void CAdbDeviceTracker::Connect()
{
    // A connection already under way or open is left alone, so a timer shot cannot start a second
    // one.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        return;
    m_stream.clear();
    m_okay = false;
    m_haveList = false;
    m_devices.clear();
    m_socket.connectToHost(QHostAddress::LocalHost, quint16(adbhost::ServerPort()));
}

void CAdbDeviceTracker::OnConnected() { m_socket.write(adbhost::FrameRequest("host:track-devices")); }

void CAdbDeviceTracker::OnReadable()
{
    m_stream += m_socket.readAll();
    // Partial replies stay buffered; e.g. when two bytes have arrived, nothing happens until at
    // least four are there.
    if (!m_okay) {
        if (m_stream.size() < 4)
            return;
        if (!m_stream.startsWith("OKAY")) {
            m_socket.abort();
            OnDropped();
            return;
        }
        m_okay = true;
        m_stream.remove(0, 4);
    }
    bool bad = false;
    const QList<QList<adbhost::ListedDevice>> blocks = adbhost::TakeDeviceBlocks(m_stream, &bad);
    for (const QList<adbhost::ListedDevice>& devices : blocks) {
        // The first list after a connect only becomes the baseline, so devices that went missing
        // while disconnected are not reported.
        if (m_haveList)
            for (const QByteArray& serial : adbhost::LostSerials(m_devices, devices)) {
                ConsoleTrace("adb server: %s is no longer ready\n", serial.constData());
                emit lost(serial);
            }
        m_devices = devices;
        m_haveList = true;
    }
    if (bad) {
        m_socket.abort();
        OnDropped();
    }
}

void CAdbDeviceTracker::OnDropped()
{
    m_haveList = false;
    m_devices.clear();
    // The timer check keeps a second drop report, such as the socket's own signal after abort,
    // from restarting the wait.
    if (!m_retry.isActive())
        m_retry.start();
}
