/*
 * Drives the LoRa front end from outside for its tests. Requests go into a command block passed to
 * ProcessRequest. Sink callbacks append into shared, mutex-guarded lists. A headless frame owns
 * the server's UDP socket and flush timer on its own thread. Loopback gateway sockets exchange
 * packet-forwarder datagrams with that server, pumping Qt events while they wait, because the
 * server answers on the same thread. Free builders make PUSH_DATA and PULL_DATA bytes and LoRaWAN
 * join and data frames, and ParsePullResp reads a PULL_RESP back into a TxPk.
 */
#include "lorafront_support.h"

#include "iface/devicestate.h"
#include "lora/loraiface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <json/reader.h>
#include <json/value.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

// Drops spaces, then reads two hex digits per byte, so "2B 7E" gives {0x2B, 0x7E}; an odd trailing
// digit is ignored and a non-hex pair makes stoul throw.
Bytes Hex(const std::string& text)
{
    Bytes out;
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// Wraps the block in an IFS_LORA command, the shape the worker sends; the front end writes its
// outputs back into the same block, so callers read them from `request`.
int DoRequest(CIFSLora& lora, LoraRequest& request)
{
    sCmdType cmd;
    cmd.nType = IFS_LORA;
    cmd.pData = &request;
    cmd.nSize = sizeof request;
    return lora.ProcessRequest(cmd);
}

LoraRequest DoRequest(CIFSLora& lora, int code, const std::string& name, const std::string& value)
{
    LoraRequest request;
    request.code = code;
    // At most size-1 characters are copied, so longer names and values are cut; the outcome is
    // read from the returned block's fields rather than the call's return value.
    std::strncpy(request.name, name.c_str(), sizeof request.name - 1);
    std::strncpy(request.value, value.c_str(), sizeof request.value - 1);
    DoRequest(lora, request);
    return request;
}

// ---- SinkCapture

namespace {
// One list per Sink value, indexed by the enumerator; they are globals because the sink callbacks
// are plain functions that ignore their context pointer.
std::mutex g_sinkLock;
std::vector<std::string> g_sinkTexts[3];
} // namespace

SinkCapture::SinkCapture()
{
    Clear();
    // Clearing first keeps texts from an earlier capture out of this one.
    ResetLoraPortReply(&OnServer, &OnDevice, &OnSendTo);
}

SinkCapture::~SinkCapture()
{
    // Detaches the callbacks before freeing, so no text arrives once the capture is gone.
    ResetLoraPortReply(nullptr, nullptr, nullptr);
    FreeLoraPortReply();
}

void SinkCapture::Add(Sink sink, const char* text, int length)
{
    std::lock_guard<std::mutex> lock(g_sinkLock);
    g_sinkTexts[sink].emplace_back(text, size_t(length));
}

void SinkCapture::OnServer(char* text, int length, void*) { Add(Server, text, length); }
void SinkCapture::OnDevice(char* text, int length, void*) { Add(Device, text, length); }
void SinkCapture::OnSendTo(char* text, int length, void*) { Add(SendTo, text, length); }

// Returns a copy taken under the lock, so callers can iterate while other threads keep adding.
std::vector<std::string> SinkCapture::Texts(Sink sink) const
{
    std::lock_guard<std::mutex> lock(g_sinkLock);
    return g_sinkTexts[sink];
}

bool SinkCapture::Contains(Sink sink, const std::string& part) const
{
    for (const std::string& text : Texts(sink))
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

void SinkCapture::Clear()
{
    std::lock_guard<std::mutex> lock(g_sinkLock);
    for (auto& texts : g_sinkTexts)
        texts.clear();
}

// ---- TestFrame

TestFrame::TestFrame()
{
    // The flush block is built once and resent on every tick; the tick checks m_lora because the
    // timer may fire before SetFront.
    m_flush.code = LORA_SERVER_FLUSH_CMD;
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_lora)
            DoRequest(*m_lora, m_flush);
    });
}

TestFrame::~TestFrame() { StopUdpServer(); }

int TestFrame::StartUdpServer(UdpRxCallback callback, void* context)
{
    // A script's SrvOn comes on the script engine's thread; the socket and
    // the timer belong to the frame's thread, as in the window.
    if (QThread::currentThread() != m_timer.thread()) {
        // A blocking queued call runs the body on the timer's thread and waits for it, so
        // capturing `started` by reference is sound; the thread check matters because such a call
        // from the receiver's own thread would deadlock.
        int started = 0;
        QMetaObject::invokeMethod(&m_timer, [&] { started = StartUdpServer(callback, context); },
                                  Qt::BlockingQueuedConnection);
        return started;
    }
    // A repeated start closes the old socket first; m_starts counts every attempt, failed ones
    // included.
    StopUdpServer();
    ++m_starts;
    m_callback = callback;
    m_context = context;
    const LoraServerConfig config = LoraServerConfig::Load();
    if (!m_socket.Create(this, config.port, SOCK_DGRAM, config.bindAddress))
        return 0;
    // Flushing begins only after the socket is bound; a failed Create returns 0 with the timer
    // already stopped.
    m_timer.start(50);
    return 1;
}

int TestFrame::StopUdpServer()
{
    if (QThread::currentThread() != m_timer.thread()) {
        QMetaObject::invokeMethod(&m_timer, [this] { StopUdpServer(); }, Qt::BlockingQueuedConnection);
        return 1;
    }
    m_timer.stop();
    m_socket.Close();
    return 1;
}

void TestFrame::OnUdpReceive()
{
    const CIFSLora::DatagramTurn turn; // as the program's server holds one over its turn
    m_socket.DeliverPending(m_callback, m_context, CBaseSocket::kDatagramsPerTurn);
}

// ---- GatewaySocket

GatewaySocket::GatewaySocket(const char* address)
{
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, address, &addr.sin_addr);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot bind a loopback socket");
}

GatewaySocket::~GatewaySocket() { close(m_fd); }

void GatewaySocket::SendTo(unsigned serverPort, const Bytes& datagram)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(serverPort));
    // Sends always go to loopback, whatever address this socket is bound to.
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

Bytes GatewaySocket::Pending()
{
    // A zero timeout makes this return at once; an empty datagram or a recv error also yields an
    // empty result, the same as none.
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return {};
    Bytes buffer(65536);
    const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
    buffer.resize(n > 0 ? size_t(n) : 0);
    return buffer;
}

Bytes GatewaySocket::Receive(int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    do {
        // Events run before every check so the server on this thread can read and answer; the 2 ms
        // poll keeps the loop from spinning, and the body runs once even for waitMs 0.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        Bytes got = Pending();
        if (!got.empty())
            return got;
        pollfd p{m_fd, POLLIN, 0};
        poll(&p, 1, 2);
    } while (clock.elapsed() < waitMs);
    return {};
}

// ---- GatewaySim

GatewaySim::GatewaySim(unsigned serverPort, const char* address) : up(address), down(address), m_port(serverPort) {}

Bytes GatewaySim::Pull()
{
    // Tokens are pre-incremented from 0x0100, so the first pull uses 0x0101; whatever arrives
    // first on the down socket is returned unchecked.
    down.SendTo(m_port, PullDataDatagram(++m_token));
    return down.Receive();
}

void GatewaySim::Push(const std::string& json, uint16_t token)
{
    up.SendTo(m_port, PushDataDatagram(json, token));
}

std::vector<Bytes> GatewaySim::DownBeforeBarrier()
{
    // The barrier's PULL_ACK is told apart by size 4, identifier 4 and this token: for token
    // 0x0102 it is {2, 0x01, 0x02, 4}. A 2 s silence throws.
    const uint16_t token = ++m_token;
    down.SendTo(m_port, PullDataDatagram(token));
    std::vector<Bytes> before;
    for (;;) {
        Bytes got = down.Receive();
        if (got.empty())
            throw std::runtime_error("no PULL_ACK for the barrier");
        if (got.size() == 4 && got[3] == 4 && got[1] == uint8_t(token >> 8) && got[2] == uint8_t(token))
            return before;
        before.push_back(std::move(got));
    }
}

// ---- datagrams

namespace {
const uint8_t kGatewayEui[8] = {0xAA, 0x55, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x01};
} // namespace

Bytes PullDataDatagram(uint16_t token)
{
    // Version 2, token big-endian, identifier 2 (PULL_DATA), then the 8-byte gateway EUI; token
    // 0x0101 gives 02 01 01 02 followed by the EUI.
    Bytes d = {2, uint8_t(token >> 8), uint8_t(token), 2};
    d.insert(d.end(), kGatewayEui, kGatewayEui + 8);
    return d;
}

Bytes PushDataDatagram(const std::string& json, uint16_t token)
{
    // Identifier 0 marks PUSH_DATA; the JSON follows the EUI without a terminator.
    Bytes d = {2, uint8_t(token >> 8), uint8_t(token), 0};
    d.insert(d.end(), kGatewayEui, kGatewayEui + 8);
    d.insert(d.end(), json.begin(), json.end());
    return d;
}

// Only tmst, freq, datr, size and data vary per packet; the other rxpk fields are constants.
// extraMembers goes in verbatim after the array, so it must begin with a comma; no packets gives
// {"rxpk":[]}.
std::string RxpkJson(const std::vector<RxPacket>& packets, const std::string& extraMembers)
{
    std::string json = "{\"rxpk\":[";
    for (size_t i = 0; i < packets.size(); ++i) {
        const RxPacket& p = packets[i];
        const QByteArray data = QByteArray(reinterpret_cast<const char*>(p.frame.data()), qsizetype(p.frame.size()))
                                    .toBase64();
        char head[256];
        snprintf(head, sizeof head,
                 "{\"tmst\":%u,\"chan\":2,\"rfch\":0,\"freq\":%.6f,\"stat\":1,\"modu\":\"LORA\",\"datr\":\"%s\","
                 "\"codr\":\"4/5\",\"lsnr\":9.5,\"rssi\":-35,\"size\":%zu,\"data\":\"",
                 p.tmst, p.freq, p.datr.c_str(), p.frame.size());
        json += (i ? "," : "") + std::string(head) + data.toStdString() + "\"}";
    }
    json += "]" + extraMembers + "}";
    return json;
}

// ---- end-device frames

const Bytes kAppKey = Hex("2B96DC16D895EAC5D16AA9E46EF442DD");
const Bytes kNwkSKey = Hex("44024241ED4CE9A68C6A8BC055233FD3");
const Bytes kAppSKey = Hex("EC925802AE430CA77FD3DD73CB2CC588");

namespace {
// Writes the low n bytes, least significant first: 0x26011BDA with n = 4 gives DA 1B 01 26.
void PutLe(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

Bytes JoinRequest(const Bytes& appKey, uint16_t devNonce)
{
    // MHDR 0 (join request), AppEUI, DevEUI and the little-endian DevNonce; the MIC covers every
    // byte pushed so far, so it must be appended last.
    Bytes f = {0x00};
    for (int i = 0; i < 8; ++i)
        f.push_back(uint8_t(0x70 + i)); // AppEUI
    for (int i = 0; i < 8; ++i)
        f.push_back(uint8_t(0x00 + i)); // DevEUI
    PutLe(f, devNonce, 2);
    PutLe(f, LoRaMac::JoinComputeMic(f.data(), uint16_t(f.size()), appKey.data(), nullptr), 4);
    return f;
}

// A negative fPort leaves out FPort and payload. Port 0 encrypts with kNwkSKey, other ports with
// kAppSKey, and the MIC always uses kNwkSKey; direction 0 marks an uplink. DataUplink(0x40, 7, 1,
// {0xCA, 0xFE}) gives 40 DA 1B 01 26 00 07 00 01, two cipher bytes and a 4-byte MIC, 15 bytes in
// all.
Bytes DataUplink(uint8_t mhdr, uint16_t fCnt, int fPort, const Bytes& payload, uint32_t devAddr)
{
    Bytes f = {mhdr};
    PutLe(f, devAddr, 4);
    f.push_back(0); // FCtrl, no FOpts
    PutLe(f, fCnt, 2);
    if (fPort >= 0) {
        f.push_back(uint8_t(fPort));
        Bytes cipher(payload.size());
        LoRaMac::PayloadCrypt(payload.data(), uint16_t(payload.size()), (fPort == 0 ? kNwkSKey : kAppSKey).data(),
                              devAddr, 0, fCnt, cipher.data());
        f.insert(f.end(), cipher.begin(), cipher.end());
    }
    PutLe(f, LoRaMac::ComputeMic(f.data(), uint16_t(f.size()), kNwkSKey.data(), devAddr, 0, fCnt, nullptr), 4);
    return f;
}

TxPk ParsePullResp(const Bytes& datagram)
{
    TxPk tx;
    // Identifier 3 is PULL_RESP, which carries no gateway EUI, so the JSON starts at offset 4;
    // anything shorter than 5 bytes or with another identifier leaves ok false.
    if (datagram.size() < 5 || datagram[3] != 3)
        return tx;
    tx.text.assign(datagram.begin() + 4, datagram.end());
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(tx.text, root) || !root.isMember("txpk"))
        return tx;
    const Json::Value& pk = root["txpk"];
    // Missing members default to zero or empty; hasTmst tells an absent tmst from a tmst of 0. ok
    // turns true once the JSON parses and has txpk, even if fields are missing.
    tx.hasTmst = pk.isMember("tmst");
    tx.tmst = pk.get("tmst", 0).asUInt();
    tx.freq = pk.get("freq", 0.0).asDouble();
    tx.datr = pk.get("datr", "").asString();
    tx.size = pk.get("size", 0).asInt();
    const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(pk.get("data", "").asString()));
    tx.data.assign(data.begin(), data.end());
    tx.ok = true;
    return tx;
}
