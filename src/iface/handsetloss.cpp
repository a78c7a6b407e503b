#include "iface/handsetloss.h"

#include "common/interruptiblewait.h"
#include "iface/adbdriver.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "iface/linkfault.h"
#include "iface/linktiming.h"

#include <mutex>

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

} // namespace

bool Seen(const QByteArray& serial)
{
    if (serial.isEmpty())
        return false;
    std::function<void(const QByteArray&)> sink;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        for (const Sighting& s : g_lost)
            if (s.serial == serial)
                return false;
        g_lost.append({++g_count, serial});
        sink = g_sink;
    }
    linkfault::Note("handset " + serial + " was lost");
    if (const std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current())
        wait->Interrupt();
    linktiming::WakeSleepers();
    if (sink)
        sink(serial);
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

QByteArray Cause()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_lost.isEmpty() ? QByteArray() : "handset " + g_lost.first().serial + " was lost";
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
    if (device < 0 || device > 1)
        return;
    if (const std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current(); wait && wait->IsInterrupted())
        return;
    const QByteArray serial(g_DeviceState[device].szSerial);
    if (!serial.isEmpty() && AdbHandsetGone(serial, kSettleMs))
        Seen(serial);
}

void SetSink(std::function<void(const QByteArray&)> sink)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_sink = std::move(sink);
}

} // namespace handsetloss
