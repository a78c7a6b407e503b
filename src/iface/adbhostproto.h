#pragma once
// The adb host protocol as the handset links speak it to the local adb
// server: request framing, the reply tests and the device-list block. Pure
// functions over bytes; the links' sockets sit elsewhere.
#include <QByteArray>
#include <QList>

namespace adbhost {

// Longest request text we frame. The server takes far more; shell commands
// beyond a few kilobytes are not something a script sends.
inline constexpr int kMaxRequestText = 4096;

// "%04X%s": the text's length in four upper-case hex digits, then the text.
// Empty when the text is empty or longer than kMaxRequestText.
QByteArray FrameRequest(const QByteArray& text);

// The server's port: ANDROID_ADB_SERVER_PORT when it names a port, else 5037.
int ServerPort();

// The reply begins with "OKAY".
bool OkayTest(const unsigned char* data, int length);
// "SUCCESS" occurs anywhere in the reply.
bool SuccessTest(const unsigned char* data, int length);

// Track-devices: the byte count of the first complete block ("OKAY", four
// hex digits, that many bytes), 0 while it is incomplete, -1 when the reply
// can never become one (it does not begin with "OKAY", bad length digits).
int FirstDeviceBlockLength(const QByteArray& reply);
// The serials listed in state "device" in the first complete block, in
// order; other states (offline, unauthorized ...) and malformed lines are
// skipped. Empty for an incomplete or refused reply.
QList<QByteArray> ParseDeviceBlock(const QByteArray& reply);

// The forward texts of a device (0 master, 1 slave): the view server's TCP
// port 4939 and the agent's abstract socket, to the device's local ports.
enum class ForwardKind { ViewServer, Agent };
QByteArray ForwardRequest(ForwardKind kind, int device, const QByteArray& serial, bool remove);

} // namespace adbhost
