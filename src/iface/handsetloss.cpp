#include "iface/handsetloss.h"

#include "common/interruptiblewait.h"
#include "iface/adbdriver.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "iface/linkfault.h"
#include "iface/linktiming.h"

#include <mutex>
#include <utility>

namespace handsetloss {

namespace {

struct Sighting {
    uint64_t number;
    QByteArray serial;
};

std::mutex g_lock;
uint64_t g_count = 0;
QList<Sighting> g_lost; // seen and not listed again since
std::function<void(const QByteArray&)> g_sink;
std::function<void()> g_stopScript;
// Held while a first sighting is being said: a failure that names a loss
// is filed after the loss is.
std::mutex g_saying;

QByteArray LossText(const QByteArray& serial) { return "handset " + serial + " was lost"; }

bool LostLocked(const QByteArray& serial)
{
    for (const Sighting& s : g_lost)
        if (s.serial == serial)
            return true;
    return false;
}

// The handset's serial as its device record holds it; empty for no handset.
QByteArray SerialOf(int device)
{
    return device == 0 || device == 1 ? QByteArray(g_DeviceState[device].szSerial) : QByteArray();
}

} // namespace

bool Seen(const QByteArray& serial)
{
    if (serial.isEmpty())
        return false;
    std::function<void(const QByteArray&)> sink;
    {
        std::lock_guard<std::mutex> saying(g_saying);
        {
            std::lock_guard<std::mutex> guard(g_lock);
            if (LostLocked(serial))
                return false;
            g_lost.append({++g_count, serial});
            sink = g_sink;
        }
        linkfault::Note(LossText(serial));
        if (sink)
            sink(serial);
    }
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_stopScript)
            g_stopScript();
    }
    if (const std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current())
        wait->Interrupt();
    linktiming::WakeSleepers();
    return true;
}

void Listed(const QByteArray& serial)
{
    std::lock_guard<std::mutex> guard(g_lock);
    for (qsizetype i = g_lost.size() - 1; i >= 0; --i)
        if (g_lost[i].serial == serial)
            g_lost.removeAt(i);
}

uint64_t Mark()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_count;
}

bool SeenSince(uint64_t mark)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_count > mark;
}

QList<QByteArray> SerialsSince(uint64_t mark)
{
    std::lock_guard<std::mutex> guard(g_lock);
    QList<QByteArray> serials;
    for (const Sighting& s : g_lost)
        if (s.number > mark)
            serials << s.serial;
    return serials;
}

QByteArray Cause(int device)
{
    { std::lock_guard<std::mutex> saying(g_saying); }
    const QByteArray own = SerialOf(device);
    std::lock_guard<std::mutex> guard(g_lock);
    if (!own.isEmpty() && LostLocked(own))
        return LossText(own);
    return g_lost.isEmpty() ? QByteArray() : LossText(g_lost.first().serial);
}

bool OurHandset(const QByteArray& serial)
{
    if (serial.isEmpty())
        return false;
    for (const DeviceState& d : g_DeviceState)
        if (serial == d.szSerial)
            return true;
    return serial == g_DeviceAssignment.szMasterSerial || serial == g_DeviceAssignment.szSlaveSerial;
}

void CheckAfterFailure(const QByteArray& serial)
{
    // The handset as the server lists it now; no settling: a link that
    // broke because the handset went is closed by the server after it
    // dropped the handset.
    if (!serial.isEmpty() && AdbHandsetGone(serial, 0))
        Seen(serial);
}

void CheckAfterCommandFailure(int device)
{
    // Long enough for the server to drop a handset whose link it saw close.
    constexpr int kSettleMs = 200;
    const QByteArray serial = SerialOf(device);
    if (serial.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        const std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current();
        if (LostLocked(serial) || (wait && wait->IsInterrupted() && g_lost.isEmpty()))
            return;
    }
    if (AdbHandsetGone(serial, kSettleMs))
        Seen(serial);
}

void SetSink(std::function<void(const QByteArray&)> sink)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_sink = std::move(sink);
}

ScriptStopScope::ScriptStopScope(std::function<void()> stop)
{
    std::lock_guard<std::mutex> guard(g_lock);
    m_previous = std::exchange(g_stopScript, std::move(stop));
}

ScriptStopScope::~ScriptStopScope()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_stopScript = std::move(m_previous);
}

} // namespace handsetloss
