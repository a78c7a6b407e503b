/*
 * Encodes and decodes the adb host protocol with pure functions over bytes. FrameRequest builds
 * the length-prefixed request, and the three tests judge a status reply. ReadDeviceList reads a
 * whole reply buffer from its "OKAY" and stops at the first block that HandsetsReady accepts.
 * TakeDeviceBlocks consumes the complete blocks of a stream whose "OKAY" was already read and
 * leaves a partial block in place, with ParseBlockLines turning each block into serial and state
 * pairs. LostSerials, ReadySerials and StateOf compare lists by serial, and ForwardRequest builds
 * the forward and killforward texts for each device.
 */
#include "iface/adbhostproto.h"

#include <cstdlib>
#include <cstring>

namespace adbhost {

QByteArray FrameRequest(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > kMaxRequestText)
        return {};
    // Example: "host:track-devices" is 18 bytes; number(18, 16) gives "12", padded to "0012", so
    // the frame is "0012host:track-devices". The upper bound keeps the length within four hex
    // digits.
    return QByteArray::number(text.size(), 16).toUpper().rightJustified(4, '0') + text;
}

int ServerPort()
{
    const char* value = std::getenv("ANDROID_ADB_SERVER_PORT");
    if (value && *value) {
        bool ok = false;
        // Whitespace around the value is trimmed. A value that is not a number, or is 0, negative
        // or above 65535, falls through to the default.
        const int port = QByteArray(value).trimmed().toInt(&ok);
        if (ok && port > 0 && port <= 65535)
            return port;
    }
    return 5037;
}

bool OkayTest(const unsigned char* data, int length)
{
    return data && length >= 4 && std::memcmp(data, "OKAY", 4) == 0;
}

bool StatusComplete(const unsigned char* data, int length)
{
    if (!data || length < 4)
        return false;
    // Any first word other than "FAIL", "OKAY" included, needs nothing more, so four bytes make it
    // whole.
    if (std::memcmp(data, "FAIL", 4) != 0)
        return true;
    if (length < 8)
        return false;
    bool ok = false;
    // Example: "FAIL000Bno devices" carries 0xB = 11 message bytes, so it is whole at 8 + 11 = 19
    // bytes. Length digits that are not hex give !ok, and the reply counts as whole as it stands
    // instead of being waited on.
    const int message = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 4, 4).toInt(&ok, 16);
    return !ok || length >= 8 + message;
}

bool SuccessTest(const unsigned char* data, int length)
{
    if (!data || length <= 0)
        return false;
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), length).contains("SUCCESS");
}

namespace {

QList<ListedDevice> ParseBlockLines(const QByteArray& block)
{
    QList<ListedDevice> devices;
    for (QByteArray line : block.split('\n')) {
        line = line.trimmed(); // also drops a '\r' of "\r\n" endings
        const qsizetype tab = line.indexOf('\t');
        // Lines without a tab, and lines that begin with one, are skipped, so an empty serial
        // never enters the list.
        if (tab <= 0)
            continue;
        const QByteArray serial = line.left(tab);
        // Only serials of at most 259 bytes are kept; a longer line is dropped whole.
        if (serial.size() < 260)
            devices.append({serial, line.mid(tab + 1).trimmed()});
    }
    return devices;
}

bool ComingUp(const QByteArray& state) { return state == "offline" || state == "connecting" || state == "authorizing"; }

bool HandsetsReady(const QList<ListedDevice>& devices, const QList<QByteArray>& awaited)
{
    // Each named serial must be listed as "device". An unlisted serial gives an empty state and
    // fails, and the states of other handsets do not matter.
    if (!awaited.isEmpty()) {
        for (const QByteArray& serial : awaited)
            if (StateOf(devices, serial) != "device")
                return false;
        return true;
    }
    // With none named, a single handset still coming up holds the list back. An empty list, or one
    // holding only other states such as "unauthorized", is not ready.
    bool ready = false;
    for (const ListedDevice& d : devices) {
        if (ComingUp(d.state))
            return false;
        ready = ready || d.state == "device";
    }
    return ready;
}

} // namespace

DeviceList ReadDeviceList(const QByteArray& reply, const QList<QByteArray>& awaited)
{
    DeviceList list;
    // A reply shorter than four bytes is compared with that much of "OKAY". So "OK" counts as a
    // reply under way, not a refusal, and an empty reply is not refused.
    const qsizetype prefix = qMin<qsizetype>(reply.size(), 4);
    if (reply.left(prefix) != QByteArray("OKAY").left(prefix)) {
        list.refused = true;
        return list;
    }
    qsizetype at = 4;
    // Each complete block replaces devices, so without a settling block the last complete one is
    // kept. A block not yet fully arrived ends the loop without refusal; the next call reparses
    // the grown reply from the start.
    while (reply.size() >= at + 4) {
        bool ok = false;
        const int length = reply.mid(at, 4).toInt(&ok, 16);
        if (!ok || length < 0) {
            list.refused = true;
            return list;
        }
        if (reply.size() < at + 4 + length)
            break;
        list.devices = ParseBlockLines(reply.mid(at + 4, length));
        ++list.blocks;
        at += 4 + length;
        // Example: with nothing awaited, a first block "A\toffline" does not settle, and a second
        // block "A\tdevice" does, leaving blocks at 2.
        if (HandsetsReady(list.devices, awaited)) {
            list.settled = true;
            break;
        }
    }
    return list;
}

QList<QList<ListedDevice>> TakeDeviceBlocks(QByteArray& stream, bool* bad)
{
    QList<QList<ListedDevice>> blocks;
    *bad = false;
    qsizetype at = 0;
    while (stream.size() >= at + 4) {
        bool ok = false;
        const int length = stream.mid(at, 4).toInt(&ok, 16);
        if (!ok || length < 0) {
            *bad = true;
            break;
        }
        if (stream.size() < at + 4 + length)
            break;
        blocks.append(ParseBlockLines(stream.mid(at + 4, length)));
        at += 4 + length;
    }
    // Only whole blocks are removed. On bad digits, at still points at the bad block, so its bytes
    // stay in stream.
    stream.remove(0, at);
    return blocks;
}

QList<QByteArray> LostSerials(const QList<ListedDevice>& before, const QList<ListedDevice>& after)
{
    QList<QByteArray> lost;
    // Only handsets that were ready before can be lost; one that was offline and then vanished is
    // not reported.
    for (const QByteArray& serial : ReadySerials(before))
        if (StateOf(after, serial) != "device")
            lost << serial;
    return lost;
}

QList<QByteArray> ReadySerials(const QList<ListedDevice>& devices)
{
    QList<QByteArray> serials;
    for (const ListedDevice& d : devices)
        if (d.state == "device")
            serials << d.serial;
    return serials;
}

QByteArray StateOf(const QList<ListedDevice>& devices, const QByteArray& serial)
{
    for (const ListedDevice& d : devices)
        if (d.serial == serial)
            return d.state;
    return {};
}

QByteArray ForwardRequest(ForwardKind kind, int device, const QByteArray& serial, bool remove)
{
    // Any nonzero device counts as the slave and gets 4940 or 9070 as its local port; device 0
    // gets 4939 or 9062.
    const bool slave = device != 0;
    const QByteArray local = kind == ForwardKind::ViewServer ? (slave ? "tcp:4940" : "tcp:4939")
                                                             : (slave ? "tcp:9070" : "tcp:9062");
    const QByteArray remote =
        kind == ForwardKind::ViewServer ? QByteArray("tcp:4939") : QByteArray(kAgentSocket);
    // The server names a forward by its local end alone when removing it.
    if (remove)
        return "host-serial:" + serial + ":killforward:" + local;
    // Example: the agent forward of the slave with serial S is
    // "host-serial:S:forward:tcp:9070;localabstract:velbrix.agent.socket".
    return "host-serial:" + serial + ":forward:" + local + ";" + remote;
}

} // namespace adbhost
