#include "adbtracker.h"

#include "common/consoletrace.h"

#include <QHostAddress>

namespace {
constexpr int kRetryMs = 500;
}

CAdbDeviceTracker::CAdbDeviceTracker(QObject* parent, int returnMs) : QObject(parent)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    m_return.setSingleShot(true);
    m_return.setInterval(returnMs);
    connect(&m_retry, &QTimer::timeout, this, &CAdbDeviceTracker::Connect);
    connect(&m_return, &QTimer::timeout, this, &CAdbDeviceTracker::ReportAwaited);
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
    for (const QList<adbhost::ListedDevice>& devices : adbhost::TakeDeviceBlocks(m_stream, &bad))
        TakeList(devices);
    if (bad) {
        m_socket.abort();
        OnDropped();
    }
}

void CAdbDeviceTracker::TakeList(const QList<adbhost::ListedDevice>& devices)
{
    if (m_haveList)
        for (const QByteArray& serial : adbhost::LostSerials(m_devices, devices))
            Report(serial);
    else if (!m_awaited.isEmpty())
        m_return.start();
    for (const QByteArray& serial : adbhost::ReadySerials(devices))
        m_awaited.removeAll(serial);
    if (m_awaited.isEmpty())
        m_return.stop();
    m_devices = devices;
    m_haveList = true;
}

void CAdbDeviceTracker::ReportAwaited()
{
    // Judged only against a list of the server that is there now.
    if (!m_haveList)
        return;
    const QList<QByteArray> gone = m_awaited;
    m_awaited.clear();
    for (const QByteArray& serial : gone)
        Report(serial);
}

void CAdbDeviceTracker::Report(const QByteArray& serial)
{
    ConsoleTrace("adb server: %s is no longer ready\n", serial.constData());
    emit lost(serial);
}

void CAdbDeviceTracker::OnDropped()
{
    if (m_haveList)
        for (const QByteArray& serial : adbhost::ReadySerials(m_devices))
            if (!m_awaited.contains(serial))
                m_awaited << serial;
    m_return.stop();
    m_haveList = false;
    m_devices.clear();
    if (!m_retry.isActive())
        m_retry.start();
}
