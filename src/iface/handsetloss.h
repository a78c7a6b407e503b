#pragma once
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <functional>

// The one record of handsets the program has seen go, whichever part saw
// it: the adb server's device tracker, a handset request whose link failed
// while the server no longer lists the handset, or a connect procedure.
// The first sighting of a handset (until it is listed again) is handed to
// the sink, which says it and stops the run; the running script stops at
// once (a thread that sees it sends nothing more from then on); the fixed
// pauses of the links end; and every command or procedure that was under
// way when it was seen does not answer success.
namespace handsetloss {

// Any thread. Records that the handset with this serial went. True the
// first time since the handset was last listed ready; then the sink is
// told (on this thread: it queues what it does), and only then do the
// running script stop, the calling thread's waits end and the links'
// pauses end, so the loss is said before anything it cuts short.
bool Seen(const QByteArray& serial);
// The adb server lists the handset ready again: a later loss is a new one.
void Listed(const QByteArray& serial);
// Losses counted so far; with SeenSince, whether one came after a mark.
uint64_t Mark();
bool SeenSince(uint64_t mark);
// The handsets seen to go after the mark, first seen first.
QList<QByteArray> SerialsSince(uint64_t mark);
// What a request that failed while a handset is gone failed of: "handset
// <serial> was lost" for the handset `device` (0 master, 1 slave) when it
// is gone, else for the first handset seen to go and not listed again
// since (the loss that stops the run); empty when none is gone. A loss
// that is being said is waited for, so no failure is filed before it.
QByteArray Cause(int device = -1);
// Whether the serial is one of the handsets this program links: in a
// device record or in the saved assignment.
bool OurHandset(const QByteArray& serial);
// Asked after a handset request failed on its link: when the adb server
// no longer lists the handset ready, the loss is seen. The server is not
// started for it; a server that does not answer tells nothing.
void CheckAfterFailure(const QByteArray& serial);
// Asked after a script command on handset `device` (0 master, 1 slave)
// failed on its link while that handset's loss is not known: the server
// may drop a pulled handset a moment after its link broke, so a change of
// its list is awaited for a short while. A stopped script asks only when
// another handset went: one pull may take both.
void CheckAfterCommandFailure(int device);
// How the running script is stopped, for the scope's lifetime (the script
// host's page run): a sighting on any thread stops it at once, as the stop
// the loss brings would, so nothing of it after the loss is said reads as
// done. `stop` is called under the record's lock: it only raises flags.
class ScriptStopScope {
public:
    explicit ScriptStopScope(std::function<void()> stop);
    ~ScriptStopScope();
    ScriptStopScope(const ScriptStopScope&) = delete;
    ScriptStopScope& operator=(const ScriptStopScope&) = delete;

private:
    std::function<void()> m_previous;
};
// Where a first sighting goes (the main frame); empty: nowhere.
void SetSink(std::function<void(const QByteArray& serial)> sink);

} // namespace handsetloss
