// Gateway datagrams end to end: a packet-forwarder gateway simulator on
// loopback talks to the front end through a headless frame's UDP socket.
// "Nothing was sent" is checked against a barrier: the server answers
// datagrams in order, so once the PULL_ACK of a later PULL_DATA is back,
// every earlier answer has been sent.
#include "lorafront_support.h"

#include "lora/loradevice.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// The expected PUSH_ACK is version 2, the token high byte then low byte, and identifier 1; for
// example, 0x4242 gives {2, 0x42, 0x42, 1}.
Bytes PushAck(uint16_t token) { return {2, uint8_t(token >> 8), uint8_t(token), 1}; }

class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With port 0 in the environment, tests never assume a fixed port and always ask
        // frame.Port() where to send.
        qputenv("QUIBEX_LORA_PORT", "0");
        lora = std::make_unique<CIFSLora>(nullptr);
        // The manual clock is set before the server starts, so delays such as the join answer and
        // the silent-gateway limit follow clock.Advance and not wall time.
        lora->SetClock(clock);
        lora->m_pMainFrame = &frame;
        frame.SetFront(lora.get());
        // The server must be running before the simulator is built, because the simulator takes
        // its target port from the frame.
        ASSERT_EQ(Switch(LORA_SERVER_ONOFF_CMD, 1), 1);
        gw = std::make_unique<GatewaySim>(frame.Port());
    }
    void TearDown() override
    {
        // The simulator's sockets go first, then the front end, and the environment variables
        // last, so the next test reads no allow list or port left behind.
        gw.reset();
        lora.reset();
        qunsetenv("QUIBEX_LORA_PORT");
        qunsetenv("QUIBEX_LORA_GATEWAYS");
    }

    int Switch(int code, int flag)
    {
        LoraRequest r;
        r.code = code;
        r.flag = flag;
        // Returns DoRequest's result; the tests treat 1 as success.
        return DoRequest(*lora, r);
    }
    void Set(const std::string& name, const std::string& value)
    {
        ASSERT_EQ(DoRequest(*lora, LORA_SERVER_SET_PARAM_CMD, name, value).result, 1) << name;
    }
    // The data session of kDevAddr, as a script sets it up.
    void Session()
    {
        Set("DEVADDR", "26011BDA");
        Set("NETSKEY", "44024241ED4CE9A68C6A8BC055233FD3");
        Set("APPSKEY", "EC925802AE430CA77FD3DD73CB2CC588");
    }
    int QueueCount()
    {
        // The move request comes first so that the count covers whatever the front end has just
        // received.
        DoRequest(*lora, LORA_QUEUE_MOVE_CMD);
        return DoRequest(*lora, LORA_QUEUE_COUNT_CMD).replyInt;
    }
    void Flush() { DoRequest(*lora, LORA_SERVER_FLUSH_CMD); }

    TempProgramFolder folder; // no settings of the machine
    ManualClock clock;
    SinkCapture sinks;
    TestFrame frame;
    std::unique_ptr<CIFSLora> lora;
    std::unique_ptr<GatewaySim> gw;
};

TEST_F(GatewayTest, PullDataIsAnsweredAtOnce)
{
    // A PULL_DATA must get a PULL_ACK with the same token and identifier 4. It must also register
    // one device that records the port the pull came from.
    const Bytes pull = PullDataDatagram(0xBEEF);
    gw->down.SendTo(frame.Port(), pull);
    EXPECT_EQ(gw->down.Receive(), (Bytes{2, 0xBE, 0xEF, 4}));
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "Gateway is alive"));
    ASSERT_EQ(lora->m_DeviceMgr.GetCount(), 1);
    EXPECT_NE(lora->m_DeviceMgr.GetFirst()->GetPullPort(), 0);
}

TEST_F(GatewayTest, PushBeforePullIsAcknowledgedButNotProcessed)
{
    // No PULL_DATA has been seen yet, so the push is acknowledged but its uplink is neither logged
    // nor queued.
    gw->Push(RxpkJson({{DataUplink(0x40, 1, 1, {1, 2})}}), 0x4242);
    EXPECT_EQ(gw->up.Receive(), PushAck(0x4242));
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_FALSE(sinks.Contains(SinkCapture::Server, "Rx Data"));
}

TEST_F(GatewayTest, StatOnlyPushIsAcknowledgedAndReported)
{
    gw->Pull();
    // A push that carries only "stat" and no rxpk is acknowledged and logged, and gets no
    // downlink.
    gw->Push("{\"stat\":{\"time\":\"2026-12-13 10:00:00 GMT\",\"rxnb\":0,\"rxok\":0}}", 0x0707);
    EXPECT_EQ(gw->up.Receive(), PushAck(0x0707));
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "gateway stat packet received....."));
}

TEST_F(GatewayTest, UplinkWithDownlinksOffIsQueuedAndPrinted)
{
    gw->Pull();
    Session();
    // The server start switched downlinks off; a pending payload stays.
    LoraRequest data;
    // Pending data is set up for port 3. With downlinks off nothing is sent, yet the down-message
    // block is still written to the log.
    data.code = LORA_SERVER_PORT_DATA_CMD;
    data.port = 3;
    data.intArg = 1;
    DoRequest(*lora, data);
    gw->Push(RxpkJson({{DataUplink(0x40, 7, 1, {0xCA, 0xFE})}}), 0x1111);
    EXPECT_EQ(gw->up.Receive(), PushAck(0x1111));
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());
    EXPECT_EQ(QueueCount(), 1);
    EXPECT_EQ(std::string(DoRequest(*lora, LORA_QUEUE_APP_TEXT_CMD).reply), "01:CA FE");
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "UNCONFIRMED UP MESSAGE"));
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "DevAddr : 26011BDA,  SeqCounter : 7,   Port : 1"));
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "UNCONFIRMED DOWN MESSAGE"));
}

TEST_F(GatewayTest, JoinAcceptLeavesThreeSecondsLater)
{
    gw->Pull();
    Set("APPKEY", "2B96DC16D895EAC5D16AA9E46EF442DD");
    // The join accept is sent only while transmission is enabled.
    ASSERT_EQ(Switch(LORA_SERVER_TX_ENABLE_CMD, 1), 1);

    RxPacket join{JoinRequest(kAppKey, 0x3344)};
    // The answer's tmst is expected to be this value plus 5000000, so a distinct starting value
    // makes the offset visible.
    join.tmst = 123456789;
    gw->Push(RxpkJson({join}), 0x2222);
    EXPECT_EQ(gw->up.Receive(), PushAck(0x2222)); // at once, not with the downlink
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());

    // At 2999 ms on the manual clock the accept is still held; one more millisecond makes it due,
    // and the flush then sends it.
    clock.Advance(2999);
    Flush();
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());
    clock.Advance(1);
    Flush();
    const TxPk tx = ParsePullResp(gw->down.Receive());
    ASSERT_TRUE(tx.ok);
    EXPECT_EQ(tx.tmst, 123456789u + 5000000u);
    EXPECT_EQ(tx.size, int(tx.data.size()));
    ASSERT_EQ(tx.data.size(), 17u); // MHDR, 12 encrypted accept bytes, MIC
    EXPECT_EQ(tx.data[0], 0x20);
    EXPECT_EQ(std::string(DoRequest(*lora, LORA_SERVER_GET_STATE_CMD).reply), "PsuedoJoined");
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "JOIN REQUEST"));
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "DevEui : 00 01 02 03 04 05 06 07"));
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "JOIN ACCEPT"));
    // The join itself is queued as well, with message type 0.
    EXPECT_EQ(QueueCount(), 1);
    EXPECT_EQ(DoRequest(*lora, LORA_QUEUE_MSG_TYPE_CMD).replyInt, 0);
}

TEST_F(GatewayTest, JoinWithWrittenRealKey)
{
    // The second application key of the operator profile, written by a
    // script, is what the device checks joins against.
    const Bytes realKey = Hex("000102030405060708090A0B0C0D0E0F");
    gw->Pull();
    Set("APPKEY", "2B96DC16D895EAC5D16AA9E46EF442DD");
    Set("APPREALKEY", "000102030405060708090A0B0C0D0E0F");
    // The join is built with the real key and not the APPKEY; if the check used APPKEY, the log
    // would show a MIC error and no accept.
    gw->Push(RxpkJson({{JoinRequest(realKey, 0x0001)}}));
    gw->up.Receive();
    // Waiting for the barrier makes sure the server has finished logging this push before the log
    // is checked.
    gw->DownBeforeBarrier();
    EXPECT_FALSE(sinks.Contains(SinkCapture::Server, "MIC ERROR"));
    EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "JOIN ACCEPT"));
}

TEST_F(GatewayTest, ConfirmedUplinkIsAnsweredAtOnce)
{
    gw->Pull();
    Session();
    ASSERT_EQ(Switch(LORA_SERVER_TX_ENABLE_CMD, 1), 1);
    struct Case {
        const char* txDelay;
        const char* rx2Chan;
        uint32_t tmst;
        uint32_t answerTmst;
        double freq;
        const char* datr;
    } cases[] = {
        {"1000", "0", 1000000, 2000000, 868.1, "SF7BW125"},
        {"1000", "0", 4294000000u, 32704, 868.1, "SF7BW125"}, // the gateway counter wraps
        {"2500", "0", 10, 2500010, 868.1, "SF7BW125"},
        {"1000", "921.9", 1000000, 2000000, 921.9, "SF12BW125"},
    };
    uint16_t fCnt = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("TXDELAY ") + c.txDelay + " RX2CHAN " + c.rx2Chan + " tmst " +
                     std::to_string(c.tmst));
        Set("TXDELAY", c.txDelay);
        Set("RX2CHAN", c.rx2Chan);
        RxPacket up{DataUplink(0x80, fCnt++, 1, {0x11})};
        up.tmst = c.tmst;
        // The ack token is the just-incremented counter, so each case expects a different
        // acknowledgement.
        gw->Push(RxpkJson({up}), fCnt);
        EXPECT_EQ(gw->up.Receive(), PushAck(fCnt));
        const std::vector<Bytes> answers = gw->DownBeforeBarrier();
        ASSERT_EQ(answers.size(), 1u);
        const TxPk tx = ParsePullResp(answers[0]);
        ASSERT_TRUE(tx.ok);
        EXPECT_EQ(tx.tmst, c.answerTmst);
        EXPECT_DOUBLE_EQ(tx.freq, c.freq);
        EXPECT_EQ(tx.datr, c.datr);
        ASSERT_EQ(tx.size, 12); // MHDR, DevAddr, FCtrl, FCnt, MIC
        EXPECT_EQ(tx.data[0], 0x60);
        // DevAddr 0x26011BDA goes into the frame least significant byte first.
        EXPECT_EQ(Bytes(tx.data.begin() + 1, tx.data.begin() + 5), (Bytes{0xDA, 0x1B, 0x01, 0x26}));
        // Bit 0x20 of FCtrl is the acknowledgement of the confirmed uplink.
        EXPECT_EQ(tx.data[5] & 0x20, 0x20); // ACK
        // One compact line, members in name order.
        EXPECT_EQ(tx.text.find_first_of(" \r\n[]"), std::string::npos) << tx.text;
        EXPECT_EQ(tx.text.rfind("{\"txpk\":{\"codr\":\"4/5\",\"data\":", 0), 0u) << tx.text;
        EXPECT_NE(tx.text.find("\"ipol\":true,\"modu\":\"LORA\",\"powe\":14,\"rfch\":0,\"size\":12,\"tmst\":"),
                  std::string::npos)
            << tx.text;
    }
}

TEST_F(GatewayTest, OnlyTheFirstOfTwoPacketsIsProcessed)
{
    gw->Pull();
    Session();
    // Two rxpk entries arrive in one push; only the first, with counter 21, may reach the queue.
    gw->Push(RxpkJson({{DataUplink(0x40, 21, 1, {0xA1})}, {DataUplink(0x40, 22, 1, {0xA2})}}));
    gw->up.Receive();
    gw->DownBeforeBarrier();
    ASSERT_EQ(QueueCount(), 1);
    EXPECT_NE(std::string(DoRequest(*lora, LORA_QUEUE_HEADER_TEXT_CMD).reply).find("SeqNumber=21"), std::string::npos);
}

TEST_F(GatewayTest, DatagramsLongerThan1024BytesAreReadWhole)
{
    gw->Pull();
    Session();
    // The padding pushes the datagram far past 1024 bytes, so a shorter read would cut the JSON
    // off and nothing would be queued.
    const std::string padding = ",\"pad\":\"" + std::string(3000, 'p') + "\"";
    const std::string json = RxpkJson({{DataUplink(0x40, 3, 1, {0x33})}}, padding);
    ASSERT_GT(json.size(), 3000u);
    gw->Push(json, 0x3030);
    EXPECT_EQ(gw->up.Receive(), PushAck(0x3030));
    gw->DownBeforeBarrier();
    EXPECT_EQ(QueueCount(), 1);
}

TEST_F(GatewayTest, RefusedFramesAreReportedAndNotQueued)
{
    gw->Pull();
    Session();
    ASSERT_EQ(Switch(LORA_SERVER_TX_ENABLE_CMD, 1), 1);
    Bytes wrongMic = DataUplink(0x80, 5, 1, {0x01});
    // Flipping the last byte breaks the MIC, which is the final part of the frame.
    wrongMic.back() ^= 0xFF;
    struct Case {
        const char* what;
        Bytes frame;
        const char* report; // in the server log; null: none
    } cases[] = {
        {"MIC", wrongMic, "== MIC ERROR"},
        {"address", DataUplink(0x80, 5, 1, {0x01}, 0x01020304), "== MAC ADDRESS ERROR"},
        {"proprietary", Bytes{0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is cleared so that each case's checks see only its own lines.
        sinks.Clear();
        gw->Push(RxpkJson({{c.frame}}), 0x5151);
        EXPECT_EQ(gw->up.Receive(), PushAck(0x5151));
        EXPECT_TRUE(gw->DownBeforeBarrier().empty());
        EXPECT_EQ(QueueCount(), 0);
        EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "== LoRa Rx Data: "));
        if (c.report) {
            EXPECT_TRUE(sinks.Contains(SinkCapture::Server, c.report));
        }
        EXPECT_FALSE(sinks.Contains(SinkCapture::Server, "UP MESSAGE"));
    }
}

TEST_F(GatewayTest, OnlyGatewayHeadersCreateDevices)
{
    gw->Pull();
    // A separate loopback address makes the stranger a different sender from the registered
    // gateway.
    GatewaySocket stranger("127.0.0.2");
    Bytes pull = PullDataDatagram(1);
    const std::vector<Bytes> junk = {
        {},
        {2, 0, 1},
        Bytes(pull.begin(), pull.begin() + 11), // no room for the gateway EUI
        {3, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},   // unknown version
        {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0},
        {2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},   // a PUSH_ACK
        {2, 0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0},   // a PULL_ACK
        Bytes(200, 'G'),
    };
    // None of these datagrams may be answered or create a device. Because the server answers in
    // order, the barrier pull afterwards confirms that nothing was sent to them.
    for (const Bytes& d : junk)
        stranger.SendTo(frame.Port(), d);
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());
    EXPECT_TRUE(stranger.Pending().empty());
    EXPECT_EQ(lora->m_DeviceMgr.GetCount(), 1);
}

TEST_F(GatewayTest, TheHundredAndFirstGatewayIsIgnored)
{
    gw->Pull();
    std::vector<std::unique_ptr<GatewaySocket>> others;
    // Addresses .2 to .101 add 100 senders to the one gateway already known. The one from .2 to
    // .100 fill the table to 100, so .101 gets no PULL_ACK.
    for (int i = 2; i <= 101; ++i) {
        const std::string address = "127.0.0." + std::to_string(i);
        others.push_back(std::make_unique<GatewaySocket>(address.c_str()));
        others.back()->SendTo(frame.Port(), PullDataDatagram(uint16_t(i)));
        if (i <= 100) {
            ASSERT_EQ(others.back()->Receive(), (Bytes{2, 0, uint8_t(i), 4})) << address;
        }
    }
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());
    EXPECT_TRUE(others.back()->Pending().empty());
    EXPECT_EQ(lora->m_DeviceMgr.GetCount(), 100);
    // The known ones are still answered.
    EXPECT_EQ(gw->Pull().size(), 4u);
}

TEST_F(GatewayTest, AllowListKeepsOtherSendersOut)
{
    qputenv("QUIBEX_LORA_GATEWAYS", "127.0.0.9, 127.0.0.10");
    ASSERT_EQ(Switch(LORA_SERVER_ONOFF_CMD, 1), 1); // a start reads the settings
    GatewaySim allowed(frame.Port(), "127.0.0.9");
    GatewaySim other(frame.Port(), "127.0.0.1");
    // Neither the pull nor the push from the unlisted address is answered. The allowed gateway's
    // pull then acts as the barrier.
    other.down.SendTo(frame.Port(), PullDataDatagram(5));
    other.Push(RxpkJson({{DataUplink(0x40, 1, 1, {1})}}));
    EXPECT_EQ(allowed.Pull().size(), 4u);
    EXPECT_TRUE(other.down.Pending().empty());
    EXPECT_TRUE(other.up.Pending().empty());
    ASSERT_EQ(lora->m_DeviceMgr.GetCount(), 1);
    EXPECT_EQ(lora->m_DeviceMgr.GetFirst()->GetGateway(), "127.0.0.9");
}

TEST_F(GatewayTest, StopClearsTheGatewayTable)
{
    gw->Pull();
    GatewaySocket other("127.0.0.2");
    other.SendTo(frame.Port(), PullDataDatagram(2));
    EXPECT_EQ(other.Receive().size(), 4u);
    ASSERT_EQ(lora->m_DeviceMgr.GetCount(), 2);
    // Stopping closes the socket and empties the table, and a restart starts with an empty table.
    // A new simulator is needed because the port is read again after the restart.
    ASSERT_EQ(Switch(LORA_SERVER_ONOFF_CMD, 0), 1);
    EXPECT_FALSE(frame.IsOpen());
    EXPECT_EQ(lora->m_DeviceMgr.GetCount(), 0);
    ASSERT_EQ(Switch(LORA_SERVER_ONOFF_CMD, 1), 1);
    EXPECT_EQ(lora->m_DeviceMgr.GetCount(), 0);
    GatewaySim again(frame.Port());
    EXPECT_EQ(again.Pull().size(), 4u);
    EXPECT_EQ(lora->m_DeviceMgr.GetCount(), 1);
}

TEST_F(GatewayTest, SilentGatewaysGiveTheirPlaceUp)
{
    gw->Pull();
    std::vector<std::unique_ptr<GatewaySocket>> others;
    // Together with the first gateway, these 99 senders fill the table to 100.
    for (int i = 2; i <= 100; ++i) {
        others.push_back(std::make_unique<GatewaySocket>(("127.0.0." + std::to_string(i)).c_str()));
        others.back()->SendTo(frame.Port(), PullDataDatagram(uint16_t(i)));
        ASSERT_EQ(others.back()->Receive().size(), 4u) << i;
    }
    ASSERT_EQ(lora->m_DeviceMgr.GetCount(), 100);
    GatewaySocket late("127.0.0.101");

    // Shortly before the limit every place is still taken.
    clock.Advance(CLoRaDeviceMgr::kSilentGatewayMs - 1000);
    // The first gateway's pull renews its last-heard time 1000 ms before the limit, while the
    // others stay silent.
    gw->Pull(); // the real gateway keeps talking
    late.SendTo(frame.Port(), PullDataDatagram(101));
    EXPECT_TRUE(gw->DownBeforeBarrier().empty());
    EXPECT_TRUE(late.Pending().empty());

    // Past it, the silent ones give their places up; the live one keeps its own.
    clock.Advance(1000);
    late.SendTo(frame.Port(), PullDataDatagram(101));
    EXPECT_EQ(late.Receive(), (Bytes{2, 0, 101, 4}));
    EXPECT_EQ(lora->m_DeviceMgr.GetCount(), 2);
    EXPECT_EQ(lora->m_DeviceMgr.GetFirst()->GetGateway(), "127.0.0.1");
}

// A stray sender speaks first; the script's session still reaches the device
// of the real gateway, whether it is set before or after the first uplink.
TEST_F(GatewayTest, ParametersReachTheDeviceTheyNameNotTheFirstSender)
{
    for (const bool afterFirstUplink : {false, true}) {
        SCOPED_TRACE(afterFirstUplink);
        // Restarting each pass empties the table, so the stray sender becomes the first device
        // registered.
        ASSERT_EQ(Switch(LORA_SERVER_ONOFF_CMD, 0), 1);
        ASSERT_EQ(Switch(LORA_SERVER_ONOFF_CMD, 1), 1);
        GatewaySim stray(frame.Port(), "127.0.0.7");
        GatewaySim real(frame.Port(), "127.0.0.1");
        EXPECT_EQ(stray.Pull().size(), 4u);
        EXPECT_EQ(real.Pull().size(), 4u);
        uint16_t fCnt = 1;
        if (afterFirstUplink) { // before the session: refused, but the real gateway is now known
            real.Push(RxpkJson({{DataUplink(0x40, fCnt++, 1, {1})}}), 0x2222);
            EXPECT_EQ(real.up.Receive(), PushAck(0x2222));
            real.DownBeforeBarrier();
        }
        sinks.Clear();
        Session();
        real.Push(RxpkJson({{DataUplink(0x40, fCnt, 1, {2})}}), 0x3333);
        EXPECT_EQ(real.up.Receive(), PushAck(0x3333));
        real.DownBeforeBarrier();
        EXPECT_FALSE(sinks.Contains(SinkCapture::Server, "MAC ADDRESS ERROR"));
        EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "UNCONFIRMED UP MESSAGE"));
        // The session key is read back as spaced uppercase hex.
        EXPECT_EQ(std::string(DoRequest(*lora, LORA_SERVER_GET_PARAM_CMD, "APPSKEY").reply),
                  "EC 92 58 02 AE 43 0C A7 7F D3 DD 73 CB 2C C5 88");
    }
}

// A stray sender's refused frame leaves the parameter session with the
// gateway that last delivered an accepted uplink.
TEST_F(GatewayTest, OnlyAnAcceptedUplinkMovesTheSession)
{
    GatewaySim stray(frame.Port(), "127.0.0.7");
    EXPECT_EQ(gw->Pull().size(), 4u);
    EXPECT_EQ(stray.Pull().size(), 4u);
    Session();
    gw->Push(RxpkJson({{DataUplink(0x40, 1, 1, {1})}}), 0x1111);
    EXPECT_EQ(gw->up.Receive(), PushAck(0x1111));
    gw->DownBeforeBarrier();
    ASSERT_TRUE(sinks.Contains(SinkCapture::Server, "UNCONFIRMED UP MESSAGE"));

    struct Case {
        const char* what;
        Bytes frame;
    } strays[] = {
        {"foreign address", DataUplink(0x40, 2, 1, {2}, 0x0BADF00D)},
        {"bad MIC", [] { Bytes b = DataUplink(0x40, 2, 1, {2}); b.back() ^= 0xFF; return b; }()},
    };
    // The address is set as DEVADDR and then used in the uplink, and only after that incremented,
    // so each session matches its uplink; for example, 0x01020304 is formatted as "01020304".
    uint16_t fCnt = 2;
    uint32_t devAddr = 0x01020304;
    for (const Case& c : strays) {
        SCOPED_TRACE(c.what);
        // The refused frame from the stray sender must not move the session away from the real
        // gateway.
        stray.Push(RxpkJson({{c.frame}}), 0x2222);
        EXPECT_EQ(stray.up.Receive(), PushAck(0x2222));
        stray.DownBeforeBarrier();

        // The next session goes to the real gateway, whose uplink in it is accepted.
        char text[9];
        std::snprintf(text, sizeof text, "%08X", devAddr);
        Set("DEVADDR", text);
        sinks.Clear();
        gw->Push(RxpkJson({{DataUplink(0x40, fCnt++, 1, {3}, devAddr++)}}), 0x3333);
        EXPECT_EQ(gw->up.Receive(), PushAck(0x3333));
        gw->DownBeforeBarrier();
        EXPECT_FALSE(sinks.Contains(SinkCapture::Server, "MAC ADDRESS ERROR"));
        EXPECT_TRUE(sinks.Contains(SinkCapture::Server, "UNCONFIRMED UP MESSAGE"));
    }
}

TEST_F(GatewayTest, DeletingTheFrontEndStopsTheServerFirst)
{
    gw->Pull();
    // The address is kept only as an opaque value so it can be handed to the callback after
    // deletion.
    void* gone = lora.get();
    lora.reset();
    EXPECT_FALSE(frame.IsOpen());
    // A datagram that was already on its way finds no front end to call.
    const Bytes pull = PullDataDatagram(9);
    // The callback is given the deleted front end's address and must return without using it.
    CIFSLora::UdpRxCallback(pull.data(), int(pull.size()), nullptr, QStringLiteral("127.0.0.1"), 1, gone);
}

// The server's turn of datagrams holds the front end's life: deleting it
// from another thread waits for the turn's end, and a later turn finds no
// front end to call.
TEST_F(GatewayTest, DeletingTheFrontEndWaitsForTheDatagramTurn)
{
    gw->Pull();
    void* gone = lora.get();
    std::atomic<bool> deleted{false};
    std::thread deleter;
    {
        // While this turn is held, deleting the front end on the other thread has to wait. The 20
        // ms sleep gives the deleter time to get as far as it can before the check.
        const CIFSLora::DatagramTurn turn;
        deleter = std::thread([&] {
            lora.reset();
            deleted = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // time enough to get as far as it may
        EXPECT_FALSE(deleted);
    }
    deleter.join();
    EXPECT_TRUE(deleted);
    const Bytes pull = PullDataDatagram(9);
    // A turn taken after the deletion finds no front end, so the callback does nothing with the
    // stale address.
    const CIFSLora::DatagramTurn turn;
    CIFSLora::UdpRxCallback(pull.data(), int(pull.size()), nullptr, QStringLiteral("127.0.0.1"), 1, gone);
}

TEST_F(GatewayTest, TheFrameTimerSendsDueAnswers)
{
    // Code 6 comes from the frame's 50 ms timer; no explicit flush here.
    gw->Pull();
    Set("APPKEY", "2B96DC16D895EAC5D16AA9E46EF442DD");
    ASSERT_EQ(Switch(LORA_SERVER_TX_ENABLE_CMD, 1), 1);
    gw->Push(RxpkJson({{JoinRequest(kAppKey, 0x0BAD)}}));
    gw->up.Receive();
    // Three seconds makes the join accept due. Only the frame's timer can send it, so the receive
    // waits with a longer timeout.
    clock.Advance(3000);
    EXPECT_TRUE(ParsePullResp(gw->down.Receive(5000)).ok);
}

} // namespace
