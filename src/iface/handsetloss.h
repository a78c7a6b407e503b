#pragma once
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>

// The one record of handsets the program has seen go, whichever part saw
// it: the adb server's device tracker, a handset request whose link failed
// while the server no longer lists the handset, or a connect procedure.
// The first sighting of a handset (until it is listed again) is handed to
// the sink, which stops the run; a script thread that sees it sends nothing
// more from then on; the fixed pauses of the links end; and every command
// or procedure that was under way when it was seen does not answer success.
namespace handsetloss {

// Any thread. Records that the handset with this serial went. True the
// first time since the handset was last listed ready; then the sink is
// told (on this thread: it queues what it does), the calling script
// thread's waits end, and the links' pauses end.
bool Seen(const QByteArray& serial);
// The adb server lists the handset ready again: a later loss is a new one.
void Listed(const QByteArray& serial);
// Losses counted so far; with SeenSince, whether one came after a mark.
uint64_t Mark();
bool SeenSince(uint64_t mark);
// The handsets seen to go after the mark, first seen first.
QList<QByteArray> SerialsSince(uint64_t mark);
// What a request that failed while a handset is gone failed of: "handset
// <serial> was lost" for the first handset seen to go and not listed again
// since; empty when none is gone.
QByteArray Cause();
// Whether the serial is one of the handsets this program links: in a
// device record or in the saved assignment.
bool OurHandset(const QByteArray& serial);
// Asked after a handset request failed on its link: when the adb server
// no longer lists the handset ready, the loss is seen. The server is not
// started for it; a server that does not answer tells nothing.
void CheckAfterFailure(const QByteArray& serial);
// Asked after a script command on handset `device` (0 master, 1 slave)
// failed on its link while no loss is known: the server may drop a pulled
// handset a moment after its link broke, so a change of its list is
// awaited for a short while. A stopped script does not ask.
void CheckAfterCommandFailure(int device);
// Where a first sighting goes (the main frame); empty: nowhere.
void SetSink(std::function<void(const QByteArray& serial)> sink);

} // namespace handsetloss
