#pragma once
#include <QString>
#include <QUuid>

// Attached handsets of the maker with an adb interface, read from sysfs: a
// USB device with the maker's vendor id that has an interface of class
// ff/42/01 (vendor-specific, adb, version 1).
int GetAdbDriverCount();
// 1 when the text holds "VID_" and the maker's vendor id as four upper-case
// hex digits. The id is the option file's [ADB DRIVER] "VID" (hex), else
// kDefaultMakerVid.
int IsMakerVid(const QString& text);
inline constexpr unsigned kDefaultMakerVid = 0x18D1;
// 1 for the USB device interface class and the two driver interface classes
// of the handsets (adb and modem).
int IsDevInterfaceGuid(const QUuid& guid);

// The sysfs root that driver detection reads ("/sys" when empty); tests
// point it at a fake tree.
void SetSysfsRoot(const QString& root);
