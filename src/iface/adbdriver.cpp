/*
 * Counts and watches Android handsets. Attached USB devices are found in sysfs by the class triple
 * of their adb interface, optionally limited to a vendor ID read from the [ADB DRIVER] section of
 * the option file. The local adb server is asked over its loopback port which handsets are ready,
 * whether a handset's agent socket answers, and whether a handset leaves the device list. The
 * sysfs root is state shared behind a mutex and can be moved with SetSysfsRoot. Each server
 * exchange opens its own connection and runs under a deadline.
 */
#include "iface/adbdriver.h"

#include "common/apputils.h"
#include "common/inifile.h"
#include "common/mframeoption.h"
#include "common/streamsocket.h"
#include "iface/adbhostproto.h"
#include "iface/handsetloss.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QThread>

namespace {

QMutex g_rootLock;
QString g_sysfsRoot;

QString SysfsRoot()
{
    QMutexLocker lock(&g_rootLock);
    // An empty root, the default, means "/sys", so setting an empty root restores it.
    return g_sysfsRoot.isEmpty() ? QStringLiteral("/sys") : g_sysfsRoot;
}

QString ReadAttribute(const QString& dir, const char* name)
{
    QFile f(dir + QLatin1Char('/') + QLatin1String(name));
    // A missing or unreadable attribute reads as empty text; at most 64 bytes are read, then
    // trimmed.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.read(64)).trimmed();
}

bool ConnectToServer(CStreamSocket& socket)
{
    // Each connect attempt has its own two-second limit, apart from any caller's deadline.
    return socket.ConnectLoopback(adbhost::ServerPort(), QDeadlineTimer(2000));
}

// An interface of the device (its "<device>:<config>.<interface>" folders)
// with the adb class triple.
bool HasAdbInterface(const QString& deviceDir, const QString& deviceName)
{
    const QDir dir(deviceDir);
    const QStringList interfaces =
        dir.entryList({deviceName + QStringLiteral(":*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : interfaces) {
        const QString path = dir.filePath(name);
        // Class ff, subclass 42, protocol 01; only the class is compared without regard to case.
        if (ReadAttribute(path, "bInterfaceClass").compare(QLatin1String("ff"), Qt::CaseInsensitive) == 0
            && ReadAttribute(path, "bInterfaceSubClass") == QLatin1String("42")
            && ReadAttribute(path, "bInterfaceProtocol") == QLatin1String("01"))
            return true;
    }
    return false;
}

// Attached USB devices with an adb interface; with a vendor, of that vendor.
int UsbAdbDevices(std::optional<unsigned> vendor)
{
    const QDir devices(SysfsRoot() + QStringLiteral("/bus/usb/devices"));
    int count = 0;
    for (const QString& name : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = devices.filePath(name);
        const QString vendorId = ReadAttribute(path, "idVendor");
        const QString product = ReadAttribute(path, "idProduct");
        if (vendorId.isEmpty())
            continue; // an interface or a hub port, not a device
        // The instance text is uppercased so that IsMakerVid's case-sensitive "VID_xxxx" search
        // can match; IsMakerVid reads the vendor filter itself.
        const QString instance = QStringLiteral("USB\\VID_%1&PID_%2").arg(vendorId.toUpper(), product.toUpper());
        if ((!vendor || IsMakerVid(instance)) && HasAdbInterface(path, name))
            ++count;
    }
    return count;
}

} // namespace

void SetSysfsRoot(const QString& root)
{
    QMutexLocker lock(&g_rootLock);
    g_sysfsRoot = root;
}

std::optional<unsigned> AdbVendorFilter()
{
    bool ok = false;
    const unsigned vid =
        IniFile::Read(CMFrameOption::OptionFilePath(), QStringLiteral("ADB DRIVER"), QStringLiteral("VID")).toUInt(&ok, 16);
    // A value that is not hex, or does not fit in 16 bits, means no filter. Example: "18d1" gives
    // 0x18D1.
    if (!ok || vid > 0xFFFF)
        return std::nullopt;
    return vid;
}

int IsMakerVid(const QString& text)
{
    const unsigned vid = AdbVendorFilter().value_or(kDefaultMakerVid);
    // The vendor is written as four uppercase hex digits, so 0x4E8 gives "VID_04E8"; without a
    // filter, kDefaultMakerVid is used.
    return text.contains(QStringLiteral("VID_%1").arg(vid, 4, 16, QLatin1Char('0')).toUpper()) ? 1 : 0;
}

QList<QByteArray> AdbReadyHandsets(int timeoutMs)
{
    // The deadline starts before connecting, so time spent connecting or starting the server is
    // taken from it.
    const QDeadlineTimer deadline(timeoutMs);
    CStreamSocket socket;
    if (!ConnectToServer(socket)) {
        // A failed connect is taken as no server running: the server is started once and the
        // connect is tried again.
        CAppUtils::RunAdb({QStringLiteral("start-server")});
        if (!ConnectToServer(socket))
            return {};
    }
    if (!socket.WriteAll(adbhost::FrameRequest("host:track-devices"), deadline))
        return {};
    QByteArray reply;
    adbhost::DeviceList list;
    // The whole reply so far is parsed again after each read until the list settles or is refused;
    // a timeout or a closed socket keeps the last parse.
    while (!list.settled && !list.refused && !deadline.hasExpired()) {
        if (socket.ReadSome(reply, deadline) != CStreamSocket::Read::Data)
            break;
        list = adbhost::ReadDeviceList(reply, {});
    }
    return adbhost::ReadySerials(list.devices);
}

namespace {

// Sends one request and reads the server's four-byte status.
bool RequestOkay(CStreamSocket& socket, const QByteArray& text, const QDeadlineTimer& deadline)
{
    if (!socket.WriteAll(adbhost::FrameRequest(text), deadline))
        return false;
    QByteArray status;
    // Asks for no more than the bytes the status still lacks, so nothing after the four status
    // bytes is taken from the socket.
    while (status.size() < 4)
        if (socket.ReadSome(status, deadline, 4 - status.size()) != CStreamSocket::Read::Data)
            return false;
    return status == "OKAY";
}

} // namespace

bool AdbAgentListening(const QByteArray& serial, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    CStreamSocket socket;
    // Both requests share one connection and one deadline: the first binds the connection to the
    // handset, and the second opens the agent socket on it.
    return ConnectToServer(socket) && RequestOkay(socket, "host:transport:" + serial, deadline)
           && RequestOkay(socket, adbhost::kAgentSocket, deadline);
}

void AwaitAgentSocket(const QByteArray& serial, bool listening, int ms)
{
    constexpr int kProbeGapMs = 50;
    const QDeadlineTimer deadline(ms);
    // A loss recorded from here on ends the wait early.
    const uint64_t losses = handsetloss::Mark();
    // Each probe gets the time that is left, at least 1 ms; the function returns without saying
    // whether the wanted state came.
    while (AdbAgentListening(serial, int(qMax<qint64>(1, deadline.remainingTime()))) != listening) {
        // No agent comes or goes on a handset that went.
        if (deadline.remainingTime() <= kProbeGapMs || handsetloss::SeenSince(losses))
            return;
        QThread::msleep(kProbeGapMs);
    }
}

bool AdbHandsetGone(const QByteArray& serial, int settleMs)
{
    const QDeadlineTimer answer(2000);
    CStreamSocket socket;
    // Until the first list block arrives, the two-second answer limit applies.
    if (!ConnectToServer(socket) || !RequestOkay(socket, "host:track-devices", answer))
        return false;
    QByteArray stream;
    QDeadlineTimer deadline = answer;
    bool listed = false;
    for (;;) {
        if (socket.ReadSome(stream, deadline) != CStreamSocket::Read::Data)
            return false;
        bool bad = false;
        const QList<QList<adbhost::ListedDevice>> blocks = adbhost::TakeDeviceBlocks(stream, &bad);
        for (const QList<adbhost::ListedDevice>& devices : blocks)
            if (adbhost::StateOf(devices, serial) != "device")
                return true;
        if (bad)
            return false;
        // The first list showing the handset ready opens a window of settleMs; if no block changes
        // that before the window ends, the read times out and the answer is false.
        if (!blocks.isEmpty() && !listed) {
            listed = true; // ready in the list as it is now: does that change soon?
            deadline = QDeadlineTimer(settleMs);
        }
    }
}

int GetAdbDriverCount()
{
    const std::optional<unsigned> vendor = AdbVendorFilter();
    const int usb = UsbAdbDevices(vendor);
    // With a vendor filter only USB devices count; otherwise, when USB shows none, handsets ready
    // in adb are counted, allowing up to five seconds.
    if (usb > 0 || vendor)
        return usb;
    return int(AdbReadyHandsets(5000).size());
}

QString NoHandsetReason()
{
    // The reason follows GetAdbDriverCount's two paths; for example, vendor 0x18D1 gives
    // "...VENDOR 18D1...".
    if (const std::optional<unsigned> vendor = AdbVendorFilter())
        return QStringLiteral("NO USB DEVICE OF VENDOR %1 WITH AN ADB INTERFACE ([ADB DRIVER] VID)")
            .arg(*vendor, 4, 16, QLatin1Char('0'))
            .toUpper();
    return QStringLiteral("NO USB DEVICE WITH AN ADB INTERFACE AND NO HANDSET READY IN ADB");
}

int IsDevInterfaceGuid(const QUuid& guid)
{
    static const char* const kClasses[] = {
        "F72FE0D4-CBCB-407D-8814-9ED673D0DD6B", // adb interface of the handsets' driver
        "2C7089AA-2E0E-11D1-B114-00C04FC2AAE4", // modem interface of the handsets' driver
        "A5DCBF10-6530-11D2-901F-00C04FB951ED", // USB device interface
    };
    // The GUID is written in uppercase without braces, so plain text equality against the table
    // decides.
    const QString text = QString::asprintf("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.data1,
                                           guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2],
                                           guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    for (const char* c : kClasses)
        if (text == QLatin1String(c))
            return 1;
    return 0;
}
