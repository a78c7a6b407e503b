/*
 * Collects each channel's reply chunks into g_ChannelBuffer under a lock per channel, and decides
 * when a reply is complete from the link kind, taken from the channel number, and the code set by
 * Arm. Adb host and log links are tested as data arrives: for an "OKAY", a whole status reply or a
 * settled device list. OnClosed applies each code's final test when the peer closes. Completion
 * clears armed and sets the buffer's event, which Wait blocks on, and the generation lets Disarm
 * end only the request that armed the channel. When the program ends, FailArmedRequests completes
 * every armed request with result 0.
 */
#include "iface/channelreply.h"

#include "common/consoletrace.h"
#include "common/outsidewaits.h"
#include "iface/adbhostproto.h"
#include "iface/devicestate.h"
#include "iface/replybuffer.h"

#include <QByteArray>

#include <cstring>
#include <mutex>

namespace channelreply {

namespace {

struct ChannelState {
    std::mutex lock;
    // Each Arm raises it; Disarm compares it, so a finished wait cannot disarm a newer request on
    // the same channel.
    uint64_t generation = 0;
    // Chunks are kept and completions made only while this is set.
    bool armed = false;
    bool endsOnOkay = false;
    QList<QByteArray> awaitedHandsets; // what a device list waits for
};

ChannelState g_state[SOC_CHANNEL_COUNT];

// Appends a chunk and keeps a NUL after the data; false when the reply
// would pass kMaxChannelReplyBytes.
bool Append(ChannelBuffer& b, const unsigned char* bytes, int length)
{
    if (!ReserveReply(b.pData, b.nCapacity, b.nLength, length, kChannelBufferBytes, kMaxChannelReplyBytes))
        return false;
    std::memcpy(b.pData + b.nLength, bytes, size_t(length));
    b.nLength += length;
    // The NUL lets BufferText and the "%s" trace read the reply as text.
    b.pData[b.nLength] = 0;
    return true;
}

void Complete(ChannelBuffer& b, ChannelState& s)
{
    // Armed is cleared before the event is set, so chunks that arrive after completion are
    // dropped.
    s.armed = false;
    if (b.hEvent)
        b.hEvent->Set();
}

bool Okay(const ChannelBuffer& b) { return adbhost::OkayTest(b.pData, b.nLength); }

// After a chunk of an adb host reply was appended.
void AdbHostChunk(ChannelBuffer& b, ChannelState& s)
{
    // With endsOnOkay, a leading "OKAY" completes the request whatever its code. Any other reply
    // falls through to the code's own test.
    if (s.endsOnOkay && Okay(b)) {
        b.nResult = 1;
        Complete(b, s);
    } else if (b.nCode == 5) {
        // The transport answers once and leaves the connection open; a
        // refusal's reason may come in a later chunk than its "FAIL".
        if (!adbhost::StatusComplete(b.pData, b.nLength))
            return;
        ConsoleTrace("%s", reinterpret_cast<const char*>(b.pData));
        b.nResult = Okay(b) ? 1 : 0;
        Complete(b, s);
    } else if (b.nCode == 4) {
        // The server keeps track-devices open and sends a block per change;
        // the list is complete once it shows the awaited handsets ready.
        const QByteArray reply = QByteArray::fromRawData(reinterpret_cast<const char*>(b.pData), b.nLength);
        const adbhost::DeviceList list = adbhost::ReadDeviceList(reply, s.awaitedHandsets);
        // Both a refusal and a settled list complete with the nResult of 0 set by Arm; code 4 is
        // given no other result here.
        if (list.refused || list.settled)
            Complete(b, s);
    }
}

void AdbHostClosed(ChannelBuffer& b, ChannelState& s)
{
    switch (b.nCode) {
    case 4:
        // Code 4 completes at close with its result left unchanged.
        break;
    case 8:
    case 9:
        // Codes 8 and 9 succeed on any close.
        b.nResult = 1;
        break;
    case 17:
        ConsoleTrace("ADB_SHELL_GET_SCREEN_CMD  == Size %d\n", b.nLength);
        b.nResult = Okay(b) ? 1 : 0;
        break;
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        b.nResult = Okay(b) ? 1 : 0;
        break;
    default:
        return; // not a reply this handler knows: no completion
    }
    Complete(b, s);
}

void ViewServerClosed(int socId, ChannelBuffer& b, ChannelState& s)
{
    // Both fields are cleared, then the reply is split at its first blank: the part before it goes
    // to szWindowId and the rest to szFocusTitle, each cut to 259 bytes. Example: "w12 Main" gives
    // "w12" and "Main".
    if (b.nCode == 26) {
        DeviceState& d = g_DeviceState[DeviceOf(socId)];
        std::memset(d.szWindowId, 0, sizeof d.szWindowId);
        std::memset(d.szFocusTitle, 0, sizeof d.szFocusTitle);
        const char* text = reinterpret_cast<const char*>(b.pData);
        const int length = b.pData ? b.nLength : 0;
        int split = 0;
        while (split < length && text[split] != ' ' && text[split] != '\0')
            ++split;
        std::memcpy(d.szWindowId, text, size_t(qMin(split, 259)));
        if (split < length) {
            // The blank itself is skipped, so a reply that ends right after it gives an empty
            // title.
            const int rest = length - split - 1;
            std::memcpy(d.szFocusTitle, text + split + 1, size_t(qMin(rest, 259)));
        }
    }
    // Codes 25 to 32 succeed on any close; every other code completes with 0.
    if (b.nCode >= 25 && b.nCode <= 32)
        b.nResult = 1;
    Complete(b, s);
}

void AgentClosed(ChannelBuffer& b, ChannelState& s)
{
    ConsoleTrace("AGENT DATA = %s\n", b.pData ? reinterpret_cast<const char*>(b.pData) : "");
    // Codes 40 and 41 succeed when "SUCCESS" appears anywhere in the agent's reply; other codes
    // complete with 0.
    if (b.nCode == 40 || b.nCode == 41)
        b.nResult = adbhost::SuccessTest(b.pData, b.nLength) ? 1 : 0;
    Complete(b, s);
}

// The program ends: every armed request fails now, so no sender waits for
// a peer that may never answer.
void FailArmedRequests()
{
    for (int socId = 0; socId < SOC_CHANNEL_COUNT; ++socId) {
        ChannelState& s = g_state[socId];
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.armed)
            continue;
        g_ChannelBuffer[socId].nResult = 0;
        Complete(g_ChannelBuffer[socId], s);
    }
}

} // namespace

uint64_t Arm(int socId, int code, bool endsOnOkay)
{
    if (!ValidChannel(socId))
        return 0;
    // Static initialisation registers FailArmedRequests exactly once, on the first valid Arm, even
    // when threads race to it.
    static const bool failedAtTheEnd = (OutsideWaits::OnAbandon(FailArmedRequests), true);
    (void)failedAtTheEnd;
    ChannelState& s = g_state[socId];
    ChannelBuffer& b = g_ChannelBuffer[socId];
    std::lock_guard<std::mutex> guard(s.lock);
    // The buffer is cleared under the lock, so a late chunk of the previous request cannot land in
    // the new reply.
    b.nLength = 0;
    if (b.pData && b.nCapacity > 0)
        b.pData[0] = 0;
    b.nResult = 0;
    b.nCode = code;
    if (b.hEvent)
        b.hEvent->Reset();
    s.armed = true;
    s.endsOnOkay = endsOnOkay;
    // The caller passes this generation to Wait and Disarm.
    return ++s.generation;
}

void AwaitHandsets(int socId, const QList<QByteArray>& serials)
{
    if (!ValidChannel(socId))
        return;
    std::lock_guard<std::mutex> guard(g_state[socId].lock);
    g_state[socId].awaitedHandsets = serials;
}

void Disarm(int socId, uint64_t generation)
{
    if (!ValidChannel(socId))
        return;
    ChannelState& s = g_state[socId];
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.generation == generation)
        s.armed = false;
}

int Wait(int socId, uint64_t generation, int timeoutMs, bool* timedOut)
{
    if (!ValidChannel(socId))
        return 0;
    ChannelBuffer& b = g_ChannelBuffer[socId];
    // Once the program ends no reply is waited for: FailArmedRequests ends
    // a wait begun before, this test one begun after.
    const bool completed = !OutsideWaits::Abandoned() && b.hEvent && b.hEvent->Wait(timeoutMs);
    if (timedOut)
        *timedOut = !completed && !OutsideWaits::Abandoned();
    // The channel is disarmed before the result is read, so no later chunk changes the buffer the
    // sender goes on to read.
    Disarm(socId, generation);
    std::lock_guard<std::mutex> guard(g_state[socId].lock);
    // A wait that ran out gives 0, even if the request completed right after.
    return completed ? b.nResult : 0;
}

void OnChunk(int socId, const unsigned char* bytes, int length)
{
    if (!ValidChannel(socId) || !bytes)
        return;
    ChannelState& s = g_state[socId];
    ChannelBuffer& b = g_ChannelBuffer[socId];
    std::lock_guard<std::mutex> guard(s.lock);
    const LinkKind kind = KindOf(socId);
    // Of a log channel only the transport answer counts; the log text itself is not kept.
    if (!s.armed || !b.pData || length <= 0 || (kind == LinkKind::Logcat && b.nCode != 5))
        return;
    // A reply that grows too long fails the request at once instead of being cut short.
    if (!Append(b, bytes, length)) {
        ConsoleTrace("Channel %d: reply longer than %d bytes, request failed\n", socId, kMaxChannelReplyBytes);
        b.nResult = 0;
        Complete(b, s);
        return;
    }
    // View-server and agent replies are judged only when the peer closes.
    if (kind == LinkKind::AdbHost || kind == LinkKind::Logcat)
        AdbHostChunk(b, s);
}

void OnClosed(int socId)
{
    if (!ValidChannel(socId))
        return;
    ChannelState& s = g_state[socId];
    ChannelBuffer& b = g_ChannelBuffer[socId];
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.armed || !b.pData)
        return;
    switch (KindOf(socId)) {
    case LinkKind::AdbHost:
        AdbHostClosed(b, s);
        break;
    case LinkKind::ViewServer:
        ViewServerClosed(socId, b, s);
        break;
    case LinkKind::Agent:
        AgentClosed(b, s);
        break;
    case LinkKind::Logcat:
        // A log channel is judged at close only for code 5; otherwise it stays armed until the
        // sender's wait ends.
        if (b.nCode == 5)
            AdbHostClosed(b, s);
        break;
    }
}

bool BufferOkay(int socId)
{
    if (!ValidChannel(socId))
        return false;
    std::lock_guard<std::mutex> guard(g_state[socId].lock);
    return Okay(g_ChannelBuffer[socId]);
}

const char* BufferText(int socId)
{
    if (!ValidChannel(socId) || !g_ChannelBuffer[socId].pData)
        return "";
    return reinterpret_cast<const char*>(g_ChannelBuffer[socId].pData);
}

int BufferLength(int socId) { return ValidChannel(socId) ? g_ChannelBuffer[socId].nLength : 0; }

void AttachReply(HandsetRequest& req, int socId)
{
    req.pszReply = BufferText(socId);
    req.nReplyLen = BufferLength(socId);
}

} // namespace channelreply
