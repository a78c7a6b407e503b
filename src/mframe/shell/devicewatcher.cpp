/*
 * Turns handset removals into `removed` signals and decides what each one means for the linked
 * handsets. The constructor forwards every serial the adb tracker reports lost as a removal
 * carrying only that serial. Start starts the tracker first, then opens a udev monitor limited to
 * the usb subsystem, whose socket notifier calls OnReadable whenever events are queued.
 * DecideRemoval depends only on its two arguments; the window applies it to each removal together
 * with a view of its handset links.
 */
#include "devicewatcher.h"

#include "iface/adbtracker.h"
#include "common/consoletrace.h"

#include <QSocketNotifier>
#include <libudev.h>

RemovalAction DecideRemoval(const DeviceRemoval& removal, const HandsetLinkView& links)
{
    RemovalAction action;
    // An empty serial never matches, even when an assigned serial is also empty.
    const bool assignedSerial = removal.lost
                                || (!removal.serial.isEmpty()
                                    && (removal.serial == links.masterSerial || removal.serial == links.slaveSerial));
    // Neither an adb interface nor an assigned handset: the default action, with no lines and no
    // stop.
    if (!removal.adbInterface && !assignedSerial)
        return action;
    if (!links.masterLinked) {
        ConsoleTrace("OnDeviceChange Skip =============================\n");
        return action;
    }
    // One line for each present handset, so two identical lines when both are present.
    for (bool present : {links.masterPresent, links.slavePresent})
        if (present)
            action.lines << QStringLiteral("FAIL :: ADB Device Changed !!!");
    // UsbConnect links without marking the handsets present: a linked
    // handset that is named as gone is lost all the same.
    if (action.lines.isEmpty() && assignedSerial)
        action.lines << QStringLiteral("FAIL :: ADB Device Changed !!!");
    // Example: an adb interface goes with the master linked but neither handset present and an
    // unassigned serial, so there are no lines and no stop.
    action.stop = !action.lines.isEmpty();
    return action;
}

CDeviceWatcher::CDeviceWatcher(QObject* parent) : QObject(parent), m_tracker(new CAdbDeviceTracker(this))
{
    // Registration lets `removed` be queued across threads.
    qRegisterMetaType<DeviceRemoval>();
    connect(m_tracker, &CAdbDeviceTracker::lost, this, [this](const QByteArray& serial) {
        DeviceRemoval removal;
        removal.serial = QString::fromUtf8(serial);
        emit removed(removal);
    });
}

CDeviceWatcher::~CDeviceWatcher()
{
    // The notifier goes first, so it stops watching the monitor's descriptor before the monitor is
    // released.
    m_notifier.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

bool CDeviceWatcher::Start()
{
    // A second call after a successful start changes nothing.
    if (m_monitor)
        return true;
    // Started before udev, so adb losses are still followed when the monitor cannot be opened.
    m_tracker->Start();
    m_udev = udev_new();
    if (!m_udev)
        return false;
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "usb", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        ConsoleTrace("CDeviceWatcher: no udev monitor\n");
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CDeviceWatcher::OnReadable);
    return true;
}

void CDeviceWatcher::OnReadable()
{
    // A bounded batch per turn: a burst of events never holds the window.
    for (int i = 0; i < 64; ++i) {
        // Null once no event is left to read, which ends the batch early.
        udev_device* dev = udev_monitor_receive_device(m_monitor);
        if (!dev)
            return;
        const char* action = udev_device_get_action(dev);
        ConsoleTrace("OnDeviceChange =%s\n", action ? action : "");
        if (action && qstrcmp(action, "remove") == 0) {
            DeviceRemoval removal;
            const char* iface = udev_device_get_property_value(dev, "INTERFACE");
            removal.adbInterface = iface && qstrcmp(iface, "255/66/1") == 0;
            // Without this property the serial stays empty, which DecideRemoval never counts as an
            // assigned handset.
            if (const char* serial = udev_device_get_property_value(dev, "ID_SERIAL_SHORT"))
                removal.serial = QString::fromLatin1(serial);
            emit removed(removal);
        }
        // Each received device is released here; the only early return is on a null device.
        udev_device_unref(dev);
    }
}
