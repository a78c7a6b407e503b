#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CAdbDeviceTracker;
class QSocketNotifier;
struct udev;
struct udev_monitor;

// One USB removal as the system reports it.
struct DeviceRemoval {
    bool adbInterface = false; // a USB interface of class ff/42/01 (adb)
    QString serial;            // the USB device's serial number, when the event names one
    bool lost = false;         // the program saw this handset of its own go
};

// What the window does about a removal: lines for output tab 0 and whether
// the run stops. Only a handset (an adb interface, or a device whose serial
// is an assigned handset's) counts; other USB devices change nothing.
struct RemovalAction {
    QStringList lines;
    bool stop = false;
};

struct HandsetLinkView {
    bool masterLinked = false;
    bool masterPresent = false;
    bool slavePresent = false;
    QString masterSerial;
    QString slaveSerial;
};

RemovalAction DecideRemoval(const DeviceRemoval& removal, const HandsetLinkView& links);

// Watches handset removals from two sources, both read on the UI thread:
// USB removals through a libudev monitor, and handsets that the adb
// server stops listing as ready (emulators, network handsets and dropped
// adb links are never USB removals).
class CDeviceWatcher : public QObject {
    Q_OBJECT
public:
    explicit CDeviceWatcher(QObject* parent = nullptr);
    ~CDeviceWatcher() override;

    // Starts following the adb server and opens the monitor; false when
    // udev cannot be reached (no USB removals then).
    bool Start();

signals:
    void removed(const DeviceRemoval& removal);

private:
    void OnReadable();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    CAdbDeviceTracker* m_tracker = nullptr;
};
