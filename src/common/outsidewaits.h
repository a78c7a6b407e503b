#pragma once
#include <functional>

// Waits on the outside (a started program, a socket to the adb server or a
// handset) end at once when the program ends, so its worker threads end
// with it whatever peer is slow to answer.
namespace OutsideWaits {

// The program is ending: every such wait ends now, and later ones at once.
// Any thread.
void Abandon();
bool Abandoned();
// Readable once abandoned: a descriptor to poll beside the one waited on.
int Descriptor();
// For a wait that no descriptor can end (a reply another thread signals):
// `wake` runs once when the program ends, at once when it already has.
// Any thread.
void OnAbandon(std::function<void()> wake);

} // namespace OutsideWaits
