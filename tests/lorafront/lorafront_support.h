#pragma once
// Fixtures of the LoRa front end's tests: captured log sinks, a headless
// frame that owns the UDP socket, a gateway simulator speaking the
// packet-forwarder protocol on loopback, and LoRaWAN frames built the way an
// end device builds them.
#include "common/baseframe.h"
#include "common/basesocket.h"
#include "lora/ifslora.h"
#include "lora/loraclock.h"
#include "support/tracecapture.h"

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes Hex(const std::string& text);

// Runs one request against the front end; the block is returned for its
// outputs.
LoraRequest DoRequest(CIFSLora& lora, int code, const std::string& name = {}, const std::string& value = {});
int DoRequest(CIFSLora& lora, LoraRequest& request);

// What the three LoRa sinks received, while it lives (it installs the sinks
// in the worker's reply record).
class SinkCapture {
public:
    enum Sink { Server, Device, SendTo };
    SinkCapture();
    ~SinkCapture();
    std::vector<std::string> Texts(Sink sink) const;
    bool Contains(Sink sink, const std::string& part) const;
    void Clear();

private:
    static void Add(Sink sink, const char* text, int length);
    static void OnServer(char* text, int length, void*);
    static void OnDevice(char* text, int length, void*);
    static void OnSendTo(char* text, int length, void*);
};

// A settable millisecond clock, read from any thread.
class ManualClock : public LoraClock {
public:
    uint32_t TickCount() const override { return m_now; }
    void Advance(uint32_t ms) { m_now += ms; }

private:
    std::atomic<uint32_t> m_now{5000};
};

// The main frame as the LoRa server needs it: the UDP socket (port and bind
// address from LoraServerConfig; tests use port 0), a 50 ms timer that
// sends request code 6, and a receive hook that hands on a bounded batch of
// datagrams per event-loop turn, as the main window's does.
class TestFrame : public CBaseFrame {
public:
    TestFrame();
    ~TestFrame() override;
    void SetFront(CIFSLora* lora) { m_lora = lora; }
    unsigned Port() const { return m_socket.LocalPort(); }
    bool IsOpen() const { return m_socket.IsOpen(); }
    int StartCount() const { return m_starts; }

    int StartUdpServer(UdpRxCallback callback, void* context) override;
    int StopUdpServer() override;
    void OnUdpAccept() override {}
    void OnUdpClose() override {}
    void OnUdpConnect() override {}
    void OnUdpReceive() override;
    void OnUdpSend() override {}

private:
    CBaseSocket m_socket;
    QTimer m_timer;
    UdpRxCallback m_callback = nullptr;
    void* m_context = nullptr;
    CIFSLora* m_lora = nullptr;
    LoraRequest m_flush;
    int m_starts = 0;
};

// One side of a gateway: a loopback UDP socket (127.0.0.x) that sends
// datagrams to the server and collects what comes back, pumping the Qt
// events meanwhile (the server runs on this thread).
class GatewaySocket {
public:
    explicit GatewaySocket(const char* address = "127.0.0.1");
    ~GatewaySocket();
    GatewaySocket(const GatewaySocket&) = delete;
    GatewaySocket& operator=(const GatewaySocket&) = delete;

    void SendTo(unsigned serverPort, const Bytes& datagram);
    // The next datagram, waiting up to `waitMs` with events pumped; empty
    // when none came.
    Bytes Receive(int waitMs = 2000);
    // A datagram that has already arrived, without waiting.
    Bytes Pending();

private:
    int m_fd = -1;
};

// A packet-forwarder gateway: PULL_DATA and its answers on the down
// socket, PUSH_DATA and PUSH_ACK on the up socket, as the real forwarder
// keeps them apart.
class GatewaySim {
public:
    explicit GatewaySim(unsigned serverPort, const char* address = "127.0.0.1");

    // Sends PULL_DATA and returns the PULL_ACK (empty when none).
    Bytes Pull();
    // Sends PUSH_DATA with the JSON text.
    void Push(const std::string& json, uint16_t token = 0x1234);
    // Everything the down socket got before the PULL_ACK of a fresh
    // PULL_DATA: the server handles datagrams in order, so this is all it
    // answered to the datagrams sent before.
    std::vector<Bytes> DownBeforeBarrier();

    GatewaySocket up;
    GatewaySocket down;

private:
    unsigned m_port;
    uint16_t m_token = 0x0100;
};

// PUSH_DATA text with one rxpk per frame.
struct RxPacket {
    Bytes frame;
    uint32_t tmst = 1000000;
    double freq = 868.1;
    std::string datr = "SF7BW125";
};
std::string RxpkJson(const std::vector<RxPacket>& packets, const std::string& extraMembers = {});

Bytes PushDataDatagram(const std::string& json, uint16_t token);
Bytes PullDataDatagram(uint16_t token);

// End-device frames.
extern const Bytes kAppKey;
extern const Bytes kNwkSKey;
extern const Bytes kAppSKey;
constexpr uint32_t kDevAddr = 0x26011BDA;
Bytes JoinRequest(const Bytes& appKey, uint16_t devNonce);
Bytes DataUplink(uint8_t mhdr, uint16_t fCnt, int fPort, const Bytes& payload, uint32_t devAddr = kDevAddr);

// A PULL_RESP's txpk object, parsed; "ok" false when the datagram is not one.
struct TxPk {
    bool ok = false;
    std::string text; // the JSON as sent
    uint32_t tmst = 0;
    bool hasTmst = false;
    double freq = 0;
    std::string datr;
    int size = 0;
    Bytes data;
};
TxPk ParsePullResp(const Bytes& datagram);
