#pragma once
#include <functional>

// The fixed pauses of the channel setups and of the connect procedures.
// They block the calling thread without dispatching window messages. Tests
// install a sleeper that records or shortens them. A lost handset ends the
// pauses under way: nothing waits for a handset that went.
namespace linktiming {

void Sleep(int ms);
// An empty sleeper restores the real one.
void SetSleeper(std::function<void(int ms)> sleeper);
// Ends the real pauses under way. Any thread.
void WakeSleepers();

} // namespace linktiming
