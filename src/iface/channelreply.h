#pragma once
#include "iface/handsetrequest.h"
// The receive side of the eight device channels: how the chunks that the
// device-link library delivers are collected into g_ChannelBuffer, when a
// reply is complete, which test gives its result, and the sender's arm and
// wait around each request.
//
// Each channel has a lock and a request generation. The sender arms the
// channel (clears the buffer, names the awaited code) before it sends and
// disarms it when its wait ends; chunks that arrive while the channel is not
// armed (a late answer to a request that timed out, the rest of a reply
// after its completion) are dropped, so they never land in the next
// request's reply. The buffer is only read by the sender once its wait has
// ended, when nothing writes it any more.
#include "iface/ifsdefs.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace channelreply {

enum class LinkKind { AdbHost, ViewServer, Logcat, Agent };
inline LinkKind KindOf(int socId) { return static_cast<LinkKind>(socId & 3); }
inline int DeviceOf(int socId) { return socId / 4; }
inline bool ValidChannel(int socId) { return socId >= 0 && socId < SOC_CHANNEL_COUNT; }

// Clears length and result, sets the awaited code and resets the event.
// Answers the request's generation. With `endsOnOkay`, an adb host request
// completes, successful, on the server's "OKAY": for a command that keeps
// its shell open, the acceptance is all there is to wait for.
uint64_t Arm(int socId, int code, bool endsOnOkay = false);
// The serials a device list (code 4) on the channel waits for; see
// adbhost::ReadDeviceList.
void AwaitHandsets(int socId, const QList<QByteArray>& serials);
// Ends the request of that generation (a later one stays armed).
void Disarm(int socId, uint64_t generation);
// Waits for the completion of the armed request: the channel's result when
// it completed in time, else 0. Disarms the channel in both cases.
// `timedOut`, when given, says whether the wait ran out.
int Wait(int socId, uint64_t generation, int timeoutMs, bool* timedOut = nullptr);

// One chunk of the channel's byte stream, in order.
void OnChunk(int socId, const unsigned char* bytes, int length);
// The peer closed the connection after its last chunk: the buffer holds the
// whole reply.
void OnClosed(int socId);

// The "OKAY" test on the buffer as it is.
bool BufferOkay(int socId);
// The buffer's bytes as text (valid until the next request on the channel).
const char* BufferText(int socId);
int BufferLength(int socId);
// Points the request's reply text and length at the channel's buffer.
void AttachReply(HandsetRequest& req, int socId);

} // namespace channelreply
