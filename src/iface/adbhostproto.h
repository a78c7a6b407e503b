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
// The status reply has come whole: "OKAY", or "FAIL" with its four hex
// length digits and that many bytes of message. Any other word, or length
// digits that are not hex, is whole as it stands.
bool StatusComplete(const unsigned char* data, int length);
// "SUCCESS" occurs anywhere in the reply.
bool SuccessTest(const unsigned char* data, int length);

// One line of a track-devices block: a serial and its state ("device",
// "offline", "unauthorized" ...).
struct ListedDevice {
    QByteArray serial;
    QByteArray state;
    bool operator==(const ListedDevice&) const = default;
};

// A track-devices reply read so far. The server answers "OKAY", then sends
// the whole list again (four hex digits, that many bytes) on every change;
// right after a server start the handsets come in one by one, first as
// "offline".
struct DeviceList {
    bool refused = false;        // not "OKAY", or length digits that are not hex
    bool settled = false;        // a block showed the awaited handsets ready
    int blocks = 0;              // complete blocks so far
    QList<ListedDevice> devices; // the settling block, else the last complete one
};

// `awaited`: the serials that must be in state "device"; with none named,
// at least one handset must be ready and none still coming up ("offline",
// "connecting", "authorizing").
DeviceList ReadDeviceList(const QByteArray& reply, const QList<QByteArray>& awaited);
// The serials in state "device", in the order listed.
QList<QByteArray> ReadySerials(const QList<ListedDevice>& devices);
// The state a serial is listed in; empty when it is not listed.
QByteArray StateOf(const QList<ListedDevice>& devices, const QByteArray& serial);

// Takes the complete blocks off the front of a track-devices stream whose
// "OKAY" was already read, oldest first; an incomplete block stays in
// `stream`. `bad` is set when the length digits are not hex (the stream
// cannot be read on).
QList<QList<ListedDevice>> TakeDeviceBlocks(QByteArray& stream, bool* bad);
// The serials ready ("device") in `before` that are not ready in `after`:
// gone from the list, or listed in another state.
QList<QByteArray> LostSerials(const QList<ListedDevice>& before, const QList<ListedDevice>& after);

// The forward texts of a device (0 master, 1 slave): the view server's TCP
// port 4939 and the agent's abstract socket, to the device's local ports.
enum class ForwardKind { ViewServer, Agent };
// The on-device agent's socket.
inline constexpr char kAgentSocket[] = "localabstract:velbrix.agent.socket";
QByteArray ForwardRequest(ForwardKind kind, int device, const QByteArray& serial, bool remove);

} // namespace adbhost
