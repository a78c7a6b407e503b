#pragma once
#include <QString>
#include <QUuid>

#include <QByteArray>
#include <QList>

#include <optional>

// Attached handsets, 0 when none is found. Linux needs no adb driver: every
// USB device with an interface of class ff/42/01 (vendor-specific, adb,
// version 1) counts, read from sysfs, whatever its vendor; when there is
// none, every handset the adb server lists in state "device" (emulators and
// handsets on wireless debugging included). With the option file's
// [ADB DRIVER] "VID" set, only USB devices of that vendor count.
int GetAdbDriverCount();
// Why GetAdbDriverCount found nothing, for the user.
QString NoHandsetReason();
// The handsets the adb server lists in state "device", through the host
// protocol; a server that does not run is started. Waits up to `timeoutMs`
// while the list is empty or a handset is still coming up.
QList<QByteArray> AdbReadyHandsets(int timeoutMs);
// Whether the agent on the handset with that serial takes a connection on
// its socket, asked of the adb server directly (no forward, no channel of
// the links). Waits up to `timeoutMs` for the server's answers.
bool AdbAgentListening(const QByteArray& serial, int timeoutMs);
// Asks AdbAgentListening until it answers `listening`, for `ms` at most: an
// agent just started that takes connections, or a killed one that has ended
// (it may take a while, socket and all). A probe that finds no agent never
// sets off the links' agent restart. Ends early when a handset is lost.
void AwaitAgentSocket(const QByteArray& serial, bool listening, int ms);
// How long a killed agent is given to end before a new one is started.
inline constexpr int kOldAgentEndMs = 1000;
// Whether the adb server no longer lists the handset with that serial as
// ready. When it still does, it is given `settleMs` to take a loss in; a
// server that does not answer tells nothing (false).
bool AdbHandsetGone(const QByteArray& serial, int settleMs);
// The option file's [ADB DRIVER] "VID" (hex), when set.
std::optional<unsigned> AdbVendorFilter();
// 1 when the text holds "VID_" and the maker's vendor id as four upper-case
// hex digits: the [ADB DRIVER] vendor, else kDefaultMakerVid.
int IsMakerVid(const QString& text);
inline constexpr unsigned kDefaultMakerVid = 0x18D1;
// 1 for the USB device interface class and the two driver interface classes
// of the handsets (adb and modem).
int IsDevInterfaceGuid(const QUuid& guid);

// The sysfs root that driver detection reads ("/sys" when empty); tests
// point it at a fake tree.
void SetSysfsRoot(const QString& root);
