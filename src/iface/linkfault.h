#pragma once
#include <QByteArray>

// Why the handset requests of this thread failed on their channel: nothing
// could be sent, the channel could not be opened, no byte came back in
// time, or the adb server no longer knows the handset. A script command
// clears it before it runs and reads it afterwards, so a command whose
// channel failed is recorded as a failure with its cause; a request that
// succeeded in the end (after a reopen or an agent restart) drops what its
// own attempts noted.
namespace linkfault {

void Clear();
// Keeps the first cause since the last Clear.
void Note(const QByteArray& cause);
QByteArray Cause();
// Puts back what Cause answered before a request that then succeeded.
void Restore(const QByteArray& cause);

} // namespace linkfault
