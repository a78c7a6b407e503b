/*
 * Keeps one non-blocking connection to the local adb server. Connect starts a loopback connect,
 * OnConnected sends the track-devices request once the socket turns writable, and OnReadable
 * strips the "OKAY" and hands each complete block to TakeList. TakeList reports the serials that
 * left the ready state between two lists on the same connection, and clears awaited handsets that
 * came back. On any failure or close, Drop moves the last list's ready handsets into m_awaited
 * with a deadline and arms m_retry to reconnect. ArmReturn keeps m_return set to the earliest
 * deadline, and ReportAwaited reports the handsets that are overdue.
 */
#include "adbtracker.h"

#include "common/consoletrace.h"
#include "iface/handsetloss.h"

#include <algorithm>

namespace {
// The reconnect delay is half a second, or a tenth of a second while handsets are awaited, so a
// restarted server's list is seen soon.
constexpr int kRetryMs = 500;
constexpr int kAwaitedRetryMs = 100;
} // namespace

CAdbDeviceTracker::CAdbDeviceTracker(QObject* parent, int returnMs) : QObject(parent), m_returnMs(returnMs)
{
    m_clock.start();
    m_retry.setSingleShot(true);
    m_return.setSingleShot(true);
    m_return.setTimerType(Qt::PreciseTimer); // a coarse timer may be 5% late
    connect(&m_retry, &QTimer::timeout, this, &CAdbDeviceTracker::Connect);
    connect(&m_return, &QTimer::timeout, this, &CAdbDeviceTracker::ReportAwaited);
    connect(&m_connected, &QSocketNotifier::activated, this, &CAdbDeviceTracker::OnConnected);
    connect(&m_readable, &QSocketNotifier::activated, this, &CAdbDeviceTracker::OnReadable);
}

CAdbDeviceTracker::~CAdbDeviceTracker() = default;

void CAdbDeviceTracker::Start() { Connect(); }

void CAdbDeviceTracker::Connect()
{
    // An open socket means a connection is under way or live, so a retry that fires then does
    // nothing.
    if (m_socket.IsOpen())
        return;
    // Each connection starts without a list, so a new server's first block is never compared with
    // the old server's list.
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
        // The "OKAY" may arrive split over several reads. Fewer than four bytes wait for more,
        // unless the server has closed.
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
    // Blocks read before a close are still taken, so a final list's losses are reported before
    // Drop moves what is left ready into m_awaited.
    if (bad || !open)
        Drop();
}

void CAdbDeviceTracker::TakeList(const QList<adbhost::ListedDevice>& devices)
{
    // The first list after a connect is not compared: a handset missing from it stays awaited in
    // m_awaited rather than being reported at once.
    if (m_haveList)
        for (const QByteArray& serial : adbhost::LostSerials(m_devices, devices))
            Report(serial);
    const QList<QByteArray> ready = adbhost::ReadySerials(devices);
    for (const QByteArray& serial : ready) {
        handsetloss::Listed(serial);
        const auto back = std::find_if(m_awaited.begin(), m_awaited.end(),
                                       [&serial](const Awaited& a) { return a.serial == serial; });
        if (back != m_awaited.end()) {
            // dueMs minus m_returnMs is the moment the handset was last seen, so this prints how
            // long it took to come back.
            ConsoleTrace("adb server: %s is back after %lld ms\n", serial.constData(),
                         m_clock.elapsed() - (back->dueMs - m_returnMs));
            m_awaited.erase(back);
        }
    }
    m_devices = devices;
    m_haveList = true;
    ArmReturn();
}

void CAdbDeviceTracker::ReportAwaited()
{
    const qint64 now = m_clock.elapsed();
    QList<QByteArray> gone;
    // Walking backwards keeps the indexes valid across removeAt, and prepend restores the list
    // order in gone.
    for (qsizetype i = m_awaited.size() - 1; i >= 0; --i)
        if (m_awaited[i].dueMs <= now) {
            gone.prepend(m_awaited[i].serial);
            m_awaited.removeAt(i);
        }
    // The timer is rearmed and m_awaited is pruned before any lost signal is emitted.
    ArmReturn();
    for (const QByteArray& serial : gone)
        Report(serial);
}

// The timer for the awaited handset that is due first.
void CAdbDeviceTracker::ArmReturn()
{
    if (m_awaited.isEmpty()) {
        m_return.stop();
        return;
    }
    qint64 due = m_awaited.first().dueMs;
    for (const Awaited& a : m_awaited)
        due = std::min(due, a.dueMs);
    // A deadline already past starts the timer at 0, so ReportAwaited runs on the next pass of the
    // event loop.
    m_return.start(int(std::max<qint64>(0, due - m_clock.elapsed())));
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
    // Last seen now: a handset already awaited keeps its earlier moment.
    const qint64 due = m_clock.elapsed() + m_returnMs;
    // Example: with m_returnMs 2500 and a drop at 10000 ms on m_clock, a ready handset not yet
    // awaited gets dueMs 12500, while one awaited since an earlier drop keeps its older deadline.
    if (m_haveList)
        for (const QByteArray& serial : adbhost::ReadySerials(m_devices))
            if (std::none_of(m_awaited.begin(), m_awaited.end(), [&serial](const Awaited& a) { return a.serial == serial; }))
                m_awaited.append({serial, due});
    m_haveList = false;
    m_devices.clear();
    ArmReturn();
    // An armed retry is not restarted, so repeated drops do not push the reconnect further out.
    if (!m_retry.isActive())
        m_retry.start(m_awaited.isEmpty() ? kRetryMs : kAwaitedRetryMs);
}
