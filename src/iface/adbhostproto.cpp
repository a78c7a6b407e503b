#include "iface/adbhostproto.h"

#include <cstdlib>
#include <cstring>

namespace adbhost {

QByteArray FrameRequest(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > kMaxRequestText)
        return {};
    return QByteArray::number(text.size(), 16).toUpper().rightJustified(4, '0') + text;
}

int ServerPort()
{
    const char* value = std::getenv("ANDROID_ADB_SERVER_PORT");
    if (value && *value) {
        bool ok = false;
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

bool SuccessTest(const unsigned char* data, int length)
{
    if (!data || length <= 0)
        return false;
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), length).contains("SUCCESS");
}

namespace {

// The payload length after "OKAY": -1 when the digits are not hex.
int BlockLength(const QByteArray& reply)
{
    bool ok = false;
    const int n = reply.mid(4, 4).toInt(&ok, 16);
    return ok ? n : -1;
}

} // namespace

int FirstDeviceBlockLength(const QByteArray& reply)
{
    const qsizetype prefix = qMin<qsizetype>(reply.size(), 4);
    if (reply.left(prefix) != QByteArray("OKAY").left(prefix))
        return -1;
    if (reply.size() < 8)
        return 0;
    const int n = BlockLength(reply);
    if (n < 0)
        return -1;
    return reply.size() >= 8 + n ? 8 + n : 0;
}

QList<QByteArray> ParseDeviceBlock(const QByteArray& reply)
{
    QList<QByteArray> serials;
    if (FirstDeviceBlockLength(reply) <= 0)
        return serials;
    const QByteArray block = reply.mid(8, BlockLength(reply));
    for (QByteArray line : block.split('\n')) {
        line = line.trimmed(); // also drops a '\r' of "\r\n" endings
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QByteArray serial = line.left(tab);
        const QByteArray state = line.mid(tab + 1).trimmed();
        if (state == "device" && serial.size() < 260)
            serials << serial;
    }
    return serials;
}

QByteArray ForwardRequest(ForwardKind kind, int device, const QByteArray& serial, bool remove)
{
    const bool slave = device != 0;
    const QByteArray local = kind == ForwardKind::ViewServer ? (slave ? "tcp:4940" : "tcp:4939")
                                                             : (slave ? "tcp:9070" : "tcp:9062");
    const QByteArray remote =
        kind == ForwardKind::ViewServer ? "tcp:4939" : "localabstract:velbrix.agent.socket";
    // The server names a forward by its local end alone when removing it.
    if (remove)
        return "host-serial:" + serial + ":killforward:" + local;
    return "host-serial:" + serial + ":forward:" + local + ";" + remote;
}

} // namespace adbhost
