#include "adbtracker.h"

#include "common/consoletrace.h"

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
    connect(&m_connected, &QSocketNotifier::activated, this, &CAdbDeviceTracker::OnConnected);
    connect(&m_readable, &QSocketNotifier::activated, this, &CAdbDeviceTracker::OnReadable);
}

CAdbDeviceTracker::~CAdbDeviceTracker() = default;

void CAdbDeviceTracker::Start() { Connect(); }

void CAdbDeviceTracker::Connect()
{
    if (m_socket.IsOpen())
        return;
    m_stream.clear();
    m_okay = false;
    m_haveList = false;
    m_devices.clear();
    if (!m_socket.StartLoopback(adbhost::ServerPort())) {
        Drop();
        return;
    }
    // Writable once the attempt has ended, either way.
    m_connected.setSocket(m_socket.Descriptor());
    m_connected.setEnabled(true);
}

void CAdbDeviceTracker::OnConnected()
{
    m_connected.setEnabled(false);
    // The request is a few bytes into an empty send buffer.
    if (!m_socket.ConnectResult()
        || !m_socket.WriteAll(adbhost::FrameRequest("host:track-devices"), QDeadlineTimer(2000))) {
        Drop();
        return;
    }
    m_readable.setSocket(m_socket.Descriptor());
    m_readable.setEnabled(true);
}

void CAdbDeviceTracker::OnReadable()
{
    const bool open = m_socket.ReadAvailable(m_stream);
    if (!m_okay) {
        if (m_stream.size() < 4) {
            if (!open)
                Drop();
            return;
        }
        if (!m_stream.startsWith("OKAY")) {
            Drop();
            return;
        }
        m_okay = true;
        m_stream.remove(0, 4);
    }
    bool bad = false;
    for (const QList<adbhost::ListedDevice>& devices : adbhost::TakeDeviceBlocks(m_stream, &bad))
        TakeList(devices);
    if (bad || !open)
        Drop();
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

void CAdbDeviceTracker::Drop()
{
    m_connected.setEnabled(false);
    m_readable.setEnabled(false);
    m_socket.Close();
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
