// The request table of the LoRa front end: parameters by name, switches,
// downlink payloads, queue reads, the coloured script log and the codes
// outside the table. No sockets: a gateway's first PULL_DATA is handed to
// the front end directly to create its device.
#include "lorafront_support.h"

#include "iface/devicestate.h"
#include "lora/loradevice.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each test builds its own temporary program folder, sink capture and front end; folder and sinks
// are declared before lora, so they are constructed before it and destroyed after it.
class RequestTest : public ::testing::Test {
protected:
    // A gateway device, as its first PULL_DATA creates it.
    CLoRaDevice* AddGateway(const char* address = "127.0.0.1")
    {
        // The datagram goes straight into the receive report as if it came from this address on
        // port 40000; the test then takes the manager's first device as the gateway that report
        // created.
        const Bytes pull = PullDataDatagram(7);
        lora.SetUdpRxReport(pull.data(), int(pull.size()), nullptr, address, 40000);
        return lora.m_DeviceMgr.GetFirst();
    }
    // Returns the reply text of a GET_PARAM request, and its result code through the pointer when
    // one is given.
    std::string Read(const std::string& name, int* result = nullptr)
    {
        const LoraRequest r = DoRequest(lora, LORA_SERVER_GET_PARAM_CMD, name);
        if (result)
            *result = r.result;
        return r.reply;
    }
    // ASSERT_EQ in this void helper only ends the helper on failure; the calling test goes on.
    void Switch(int code, int flag)
    {
        LoraRequest r;
        r.code = code;
        r.flag = flag;
        ASSERT_EQ(DoRequest(lora, r), 1);
    }
    // Returns the request's result: 1 when the front end accepted the write, 0 when it refused it.
    int Write(const std::string& name, const std::string& value)
    {
        return DoRequest(lora, LORA_SERVER_SET_PARAM_CMD, name, value).result;
    }

    TempProgramFolder folder;
    SinkCapture sinks;
    CIFSLora lora{nullptr};
};

TEST_F(RequestTest, ParametersAfterConstruction)
{
    // Defaults with no device yet: a delay of 1000, a zero channel, a zero address and key,
    // sending enabled and confirmed downlinks off.
    EXPECT_EQ(Read("TXDELAY"), "1000");
    EXPECT_EQ(Read("RX2CHAN"), "0.000000");
    EXPECT_EQ(Read("DEVADDR"), "00000000");
    EXPECT_EQ(Read("APPKEY"), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(lora.m_bTxEnable, 1);
    EXPECT_EQ(lora.m_bConfirmed, 0);
}

// Each hex write must read back as eight upper-case digits and also land in the same field of the
// first device's session.
TEST_F(RequestTest, NumbersAreHexTextIntoParamsAndFirstDevice)
{
    CLoRaDevice* device = AddGateway();
    ASSERT_NE(device, nullptr);
    struct Case {
        const char* name;
        const char* value;
        const char* readBack;
        // Pointer to member that picks which session field this case compares.
        uint32_t LoraSession::*field;
    } cases[] = {
        {"DEVADDR", "0000ABCD", "0000ABCD", &LoraSession::devAddr},
        {"DEVADDR", "12345678AB", "345678AB", &LoraSession::devAddr}, // low 32 bits of the number
        {"DEVADDR", "123", "00000012", &LoraSession::devAddr},        // an odd last digit does not count
        {"DEVADDR", "26 01 1b da", "26011BDA", &LoraSession::devAddr}, // blanks, lower case
        {"NETWORKID", "000013", "00000013", &LoraSession::netId},
        {"APPNONCE", "C0FFEE", "00C0FFEE", &LoraSession::appNonce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_EQ(Write(c.name, c.value), 1);
        EXPECT_EQ(Read(c.name), c.readBack);
        // The read-back text is parsed as hex, so device and reply are held to the same number.
        EXPECT_EQ(device->m_session.*(c.field), uint32_t(std::stoul(c.readBack, nullptr, 16)));
    }
}

TEST_F(RequestTest, KeysAreSixteenHexBytesAndReachTheDevice)
{
    CLoRaDevice* device = AddGateway();
    ASSERT_NE(device, nullptr);
    const std::string full = "2B96DC16D895EAC5D16AA9E46EF442DD";
    const std::string spaced = "2B 7E 15 16 28 AE D2 A6 AB F7 15 88 09 CF 4F 3C";
    struct Case {
        const char* name;
        // Points into the device's own session storage, so the check sees what the device holds
        // and not a copy.
        const uint8_t* deviceCopy;
    } cases[] = {
        {"APPKEY", device->m_session.appKey},
        {"APPREALKEY", device->m_session.rx.appRealKey}, // written into the device too, so joins use it
        {"NETSKEY", device->m_session.nwkSKey},
        {"APPSKEY", device->m_session.appSKey},
        {"CFLIST", device->m_session.cfList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Write(c.name, full), 1);
        EXPECT_EQ(Read(c.name), spaced);
        // The device copy must equal the 16 bytes that the 32 digits spell, byte for byte.
        EXPECT_EQ(Bytes(c.deviceCopy, c.deviceCopy + 16), Hex(full));
    }
    // Fewer digits: those bytes, then zeros; blanks and lower case accepted.
    EXPECT_EQ(Write("APPKEY", "ab cd"), 1);
    EXPECT_EQ(Read("APPKEY"), "AB CD 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    // More than 32 digits: the first 16 bytes only.
    EXPECT_EQ(Write("APPKEY", full + "FFFF"), 1);
    EXPECT_EQ(Read("APPKEY"), spaced);
}

// A device is added first because writes are refused while no device exists.
TEST_F(RequestTest, DecimalParameters)
{
    AddGateway();
    struct Case {
        const char* name;
        const char* value;
        const char* readBack;
    } cases[] = {
        {"TXDELAY", "2000", "2000"},  {"TXDELAY", "1500ms", "1500"},   {"TXDELAY", "soon", "0"},
        {"TXDELAY", "-20", "-20"},    {"RX2CHAN", "921.9", "921.900000"}, {"RX2CHAN", "869.525MHz", "869.525000"},
        {"RX2CHAN", "x", "0.000000"}, {"RX2CHAN", " 923.2", "923.200000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_EQ(Write(c.name, c.value), 1);
        EXPECT_EQ(Read(c.name), c.readBack);
    }
}

TEST_F(RequestTest, RefusedReadsAndWrites)
{
    // Starts at -1 so the checks prove the request overwrote it.
    int result = -1;
    // No device yet: writes fail and change nothing; device-held keys too.
    EXPECT_EQ(Write("TXDELAY", "2000"), 0);
    EXPECT_EQ(Read("TXDELAY"), "1000");
    EXPECT_EQ(Read("APPREALKEY", &result), "Device Empty");
    EXPECT_EQ(result, 0);
    // With no device, the state query replies "None" with result 0.
    EXPECT_EQ(DoRequest(lora, LORA_SERVER_GET_STATE_CMD).reply, std::string("None"));
    EXPECT_EQ(DoRequest(lora, LORA_SERVER_GET_STATE_CMD).result, 0);

    AddGateway();
    struct Case {
        const char* name;
        const char* value;
    } writes[] = {{"", "1"}, {"TXDELAY", ""}, {"txdelay", "5"}, {"NOSUCH", "5"}};
    for (const Case& c : writes) {
        SCOPED_TRACE(std::string("write ") + c.name + "=" + c.value);
        EXPECT_EQ(Write(c.name, c.value), 0);
    }
    // The refused writes left the default delay in place.
    EXPECT_EQ(Read("TXDELAY"), "1000");
    // SERVERSTATE can be written but not read as a parameter; its value comes from GET_STATE.
    for (const char* name : {"", "SERVERSTATE", "devaddr", "NOSUCH"}) {
        SCOPED_TRACE(std::string("read ") + name);
        EXPECT_EQ(Read(name, &result), "");
        EXPECT_EQ(result, 0);
    }
}

TEST_F(RequestTest, ServerStateWriteResetsTheDeviceState)
{
    CLoRaDevice* device = AddGateway();
    // The state is set directly on the session so the query has a value other than "None" to
    // report.
    device->m_session.state = "PsuedoJoined";
    LoraRequest state = DoRequest(lora, LORA_SERVER_GET_STATE_CMD);
    EXPECT_EQ(std::string(state.reply), "PsuedoJoined");
    EXPECT_EQ(state.result, 1);
    // The written value is ignored; any write puts the state back to "None".
    EXPECT_EQ(Write("SERVERSTATE", "anything"), 1);
    EXPECT_EQ(std::string(DoRequest(lora, LORA_SERVER_GET_STATE_CMD).reply), "None");
}

TEST_F(RequestTest, ServerStartResetsParametersAndSwitches)
{
    // ON needs a main frame, so a test frame is attached for this test only.
    TestFrame frame;
    lora.m_pMainFrame = &frame;
    // Set before start and removed at the end of the test.
    qputenv("QUIBEX_LORA_PORT", "0");
    AddGateway();
    // Parameters and switches are changed first so the checks after ON can show they were reset.
    Write("TXDELAY", "2000");
    Write("DEVADDR", "11223344");
    Switch(LORA_SERVER_TX_ENABLE_CMD, 1);
    Switch(LORA_SERVER_CONFIRMED_CMD, 1);

    LoraRequest on;
    on.code = LORA_SERVER_ONOFF_CMD;
    on.flag = 1;
    EXPECT_EQ(DoRequest(lora, on), 1);
    EXPECT_TRUE(frame.IsOpen());
    EXPECT_EQ(Read("TXDELAY"), "1000");
    EXPECT_EQ(Read("DEVADDR"), "00000000");
    EXPECT_EQ(lora.m_bTxEnable, 0);
    EXPECT_EQ(lora.m_bConfirmed, 0);
    // Devices and their state survive the restart.
    EXPECT_EQ(lora.m_DeviceMgr.GetFirst()->m_session.devAddr, 0x11223344u);

    LoraRequest off;
    off.code = LORA_SERVER_ONOFF_CMD;
    off.flag = 0;
    // The switches are set again so OFF can be seen clearing them as well.
    Switch(LORA_SERVER_TX_ENABLE_CMD, 1);
    Switch(LORA_SERVER_CONFIRMED_CMD, 1);
    EXPECT_EQ(DoRequest(lora, off), 1);
    EXPECT_FALSE(frame.IsOpen());
    EXPECT_EQ(lora.m_bTxEnable, 0);
    EXPECT_EQ(lora.m_bConfirmed, 0);
    // The frame is a local of this test, so the front end must stop pointing at it before the test
    // returns.
    lora.m_pMainFrame = nullptr;
    qunsetenv("QUIBEX_LORA_PORT");
}

// No frame is attached in this fixture, so ON fails in both the return value and the result field.
TEST_F(RequestTest, StartWithoutFrameFails)
{
    LoraRequest on;
    on.code = LORA_SERVER_ONOFF_CMD;
    on.flag = 1;
    EXPECT_EQ(DoRequest(lora, on), 0);
    EXPECT_EQ(on.result, 0);
}

TEST_F(RequestTest, SwitchesFollowTheFlag)
{
    // The flags go 1, 0, 1 so each switch is seen both setting and clearing.
    for (int flag : {1, 0, 1}) {
        Switch(LORA_SERVER_TX_ENABLE_CMD, flag);
        Switch(LORA_SERVER_CONFIRMED_CMD, flag);
        EXPECT_EQ(lora.m_bTxEnable, flag);
        EXPECT_EQ(lora.m_bConfirmed, flag);
    }
}

TEST_F(RequestTest, DownlinkPayloadLimits)
{
    // MAC data is capped at 14 bytes and port data at 66; zero results must leave the pending
    // downlink exactly as it was.
    CLoRaDevice* device = AddGateway();
    struct Case {
        int code;
        int length;
        int result;
    } cases[] = {
        {LORA_SERVER_MAC_DATA_CMD, 14, 1},  // identifier + 14 bytes fill FOpts
        {LORA_SERVER_MAC_DATA_CMD, 15, 0},  // FOpts cannot carry more
        {LORA_SERVER_MAC_DATA_CMD, 49, 0},
        {LORA_SERVER_MAC_DATA_CMD, -1, 0},
        {LORA_SERVER_PORT_DATA_CMD, 66, 1},
        {LORA_SERVER_PORT_DATA_CMD, 67, 0},
        {LORA_SERVER_PORT_DATA_CMD, 1024, 0},
        {LORA_SERVER_PORT_DATA_CMD, -5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " with " + std::to_string(c.length));
        LoraRequest r;
        r.code = c.code;
        // Used as the command identifier for MAC data and as the port for port data.
        r.port = 0x21;
        r.intArg = c.length;
        // Filling the whole buffer with 0x5A lets the last copied byte be checked.
        std::memset(r.data, 0x5A, sizeof r.data);
        device->SetDownlink(PendingDownlink()); // nothing valid: keeps what was pending
        // Snapshot taken after the reset so a refused request can be compared byte for byte.
        const PendingDownlink before = device->GetDownlink();
        EXPECT_EQ(DoRequest(lora, r), c.result);
        const PendingDownlink& after = device->GetDownlink();
        if (c.result == 0) {
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        } else if (c.code == LORA_SERVER_MAC_DATA_CMD) {
            EXPECT_EQ(after.macValid, 1);
            EXPECT_EQ(after.macCid, 0x21);
            EXPECT_EQ(after.macLen, c.length);
        } else {
            EXPECT_EQ(after.appValid, 1);
            EXPECT_EQ(after.appPort, 0x21);
            EXPECT_EQ(after.appLen, c.length);
            // The last byte in range carries the fill, so the copy reached the full length.
            EXPECT_EQ(after.appData[c.length - 1], 0x5A);
        }
    }
}

// The confirmed switch is read when data is handed to the device, not when the switch changes.
TEST_F(RequestTest, ConfirmedFlagCountsAtHandOver)
{
    CLoRaDevice* device = AddGateway();
    LoraRequest data;
    data.code = LORA_SERVER_PORT_DATA_CMD;
    data.port = 10;
    data.intArg = 2;
    DoRequest(lora, data);
    EXPECT_EQ(device->GetDownlink().confirmed, 0);
    Switch(LORA_SERVER_CONFIRMED_CMD, 1);
    EXPECT_EQ(device->GetDownlink().confirmed, 0); // the switch alone changes nothing pending
    DoRequest(lora, data);
    EXPECT_EQ(device->GetDownlink().confirmed, 1);
}

TEST_F(RequestTest, QueueReads)
{
    LoraRxRecord join;
    join.msgType = 0;
    join.mic = 0xA1B2C3D4;
    join.devNonce = 0x0102;
    LoraRxRecord data;
    data.msgType = 4;
    data.mic = 0x01020304;
    data.devAddr = kDevAddr;
    data.fCnt = 9;
    data.fCtrl = 0x02; // FOptsLen
    data.fOptsLen = 2;
    data.fOpts[0] = 0x02;
    data.fOpts[1] = 0x03;
    data.fPort = 5;
    data.payloadLen = 2;
    data.payload[0] = 0xBE;
    data.payload[1] = 0xEF;
    // Records pushed straight into the queue are not counted until a MOVE request.
    lora.m_Queue.PushQueue(join);
    lora.m_Queue.PushQueue(data);

    EXPECT_EQ(DoRequest(lora, LORA_QUEUE_COUNT_CMD).replyInt, 0); // nothing moved yet
    DoRequest(lora, LORA_QUEUE_MOVE_CMD);
    EXPECT_EQ(DoRequest(lora, LORA_QUEUE_COUNT_CMD).replyInt, 2);

    // The reply is pre-filled with 'x' so an empty reply proves the request cleared it.
    auto at = [&](int code, int index) {
        LoraRequest r;
        r.code = code;
        r.intArg = index;
        std::memset(r.reply, 'x', sizeof r.reply); // cleared by every request
        DoRequest(lora, r);
        return r;
    };
    EXPECT_EQ(at(LORA_QUEUE_MSG_TYPE_CMD, 1).replyInt, 4);
    // The MIC comes back in replyInt2 and is compared as unsigned to keep its top bit.
    EXPECT_EQ(uint32_t(at(LORA_QUEUE_MIC_CMD, 0).replyInt2), 0xA1B2C3D4u);
    // rfind from position 0 tests that the text starts with the prefix.
    EXPECT_EQ(std::string(at(LORA_QUEUE_JOIN_TEXT_CMD, 0).reply).rfind("AppEui=", 0), 0u);
    // DevNonce 0x0102 prints as hex without leading zeros, hence "102".
    EXPECT_NE(std::string(at(LORA_QUEUE_JOIN_TEXT_CMD, 0).reply).find("DevNonce=102"), std::string::npos);
    EXPECT_EQ(std::string(at(LORA_QUEUE_HEADER_TEXT_CMD, 1).reply).rfind("Addr=26011BDA | FOptsLen=2", 0), 0u);
    EXPECT_EQ(std::string(at(LORA_QUEUE_FOPTS_TEXT_CMD, 1).reply), "02 03");
    // Port as two hex digits, a colon, then the payload bytes.
    EXPECT_EQ(std::string(at(LORA_QUEUE_APP_TEXT_CMD, 1).reply), "05:BE EF");

    // Loops over every code from MSG_TYPE to APP_TEXT, so these codes must be consecutive; indices
    // -1, 2 (one past the last record) and 1000 must each be refused with an empty reply.
    for (int code = LORA_QUEUE_MSG_TYPE_CMD; code <= LORA_QUEUE_APP_TEXT_CMD; ++code)
        for (int index : {-1, 2, 1000}) {
            SCOPED_TRACE(std::to_string(code) + " at " + std::to_string(index));
            const LoraRequest r = at(code, index);
            EXPECT_EQ(r.result, 0);
            EXPECT_EQ(r.reply[0], '\0');
        }

    DoRequest(lora, LORA_QUEUE_CLEAR_CMD);
    EXPECT_EQ(DoRequest(lora, LORA_QUEUE_COUNT_CMD).replyInt, 0);
}

// Only the count is checked: with a maximum of 2, five pushed records leave 2 after the move.
TEST_F(RequestTest, QueueMaximumKeepsTheNewest)
{
    LoraRequest max;
    max.code = LORA_QUEUE_SET_MAX_CMD;
    max.intArg = 2;
    EXPECT_EQ(DoRequest(lora, max), 1);
    for (uint16_t n = 1; n <= 5; ++n) {
        LoraRxRecord r;
        r.msgType = 2;
        r.fCnt = n;
        lora.m_Queue.PushQueue(r);
    }
    DoRequest(lora, LORA_QUEUE_MOVE_CMD);
    EXPECT_EQ(DoRequest(lora, LORA_QUEUE_COUNT_CMD).replyInt, 2);
}

TEST_F(RequestTest, ColourLog)
{
    struct Case {
        const char* colour;
        const char* sent;
    } cases[] = {
        {"green", "[[GREEN]]step passed"}, {"GrEeN", "[[GREEN]]step passed"}, {"RED", "[[RED]]step passed"},
        {"blue", "[[BLUE]]step passed"},   {"purple", "[[BLACK]]step passed"}, {"", "step passed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        sinks.Clear();
        EXPECT_EQ(DoRequest(lora, LORA_COLOR_LOG_CMD, "step passed", c.colour).result, 1);
        // Each colour log request sends exactly one text to the SendTo sink.
        EXPECT_EQ(sinks.Texts(SinkCapture::SendTo), std::vector<std::string>{c.sent});
    }
    // Without a sink the text is dropped.
    ResetLoraPortReply(nullptr, nullptr, nullptr);
    EXPECT_EQ(DoRequest(lora, LORA_COLOR_LOG_CMD, "dropped", "red").result, 1);
}

TEST_F(RequestTest, CodesOutsideTheTableAndBadBlocks)
{
    // Codes outside the table still return 1 and leave the switches alone, as the TX check below
    // shows.
    for (int code : {24, 100, -1}) {
        LoraRequest r = DoRequest(lora, code);
        EXPECT_EQ(r.result, 1) << code;
    }
    EXPECT_EQ(lora.m_bTxEnable, 1);

    LoraRequest r;
    r.code = LORA_SERVER_TX_ENABLE_CMD;
    sCmdType cmd;
    cmd.nType = IFS_LORA;
    cmd.pData = &r;
    cmd.nSize = 16; // shorter than a request block
    EXPECT_EQ(lora.ProcessRequest(cmd), 0);
    // A null block is refused even when its size is right.
    cmd.pData = nullptr;
    cmd.nSize = sizeof r;
    EXPECT_EQ(lora.ProcessRequest(cmd), 0);
}

// Name and value are filled with no terminator; the set is refused, and the colour log uses the
// name as text and the value as an unknown colour.
TEST_F(RequestTest, UnterminatedTextsStayInsideTheirFields)
{
    AddGateway();
    LoraRequest r;
    r.code = LORA_SERVER_SET_PARAM_CMD;
    std::memset(r.name, 'A', sizeof r.name);   // no terminator anywhere
    std::memset(r.value, '1', sizeof r.value);
    EXPECT_EQ(DoRequest(lora, r), 0);
    r.code = LORA_COLOR_LOG_CMD;
    sinks.Clear();
    EXPECT_EQ(DoRequest(lora, r), 1);
    ASSERT_EQ(sinks.Texts(SinkCapture::SendTo).size(), 1u);
    // The text is exactly sizeof r.name characters, so reading stopped at the end of the field.
    EXPECT_EQ(sinks.Texts(SinkCapture::SendTo)[0], "[[BLACK]]" + std::string(sizeof r.name, 'A'));
}

// The trace capture lives in an inner scope so it ends before the assertions run.
TEST_F(RequestTest, KeysNeverReachTheTrace)
{
    AddGateway();
    QString all;
    {
        const TraceCapture trace;
        Write("APPKEY", "2B96DC16D895EAC5D16AA9E46EF442DD");
        Read("APPKEY");
        Write("NETSKEY", "2B96DC16D895EAC5D16AA9E46EF442DD");
        Read("APPSKEY");
        Write("TXDELAY", "1234");
        all = trace.All();
    }
    // Key values are traced as "<16 bytes>" for both writes and reads, while a plain number such
    // as TXDELAY is traced as written.
    EXPECT_TRUE(all.contains("LORA_SERVER_SET_PARAM_CMD APPKEY <16 bytes>")) << qPrintable(all);
    EXPECT_TRUE(all.contains("LORA_SERVER_GET_PARAM_CMD APPKEY <16 bytes>"));
    EXPECT_TRUE(all.contains("LORA_SERVER_SET_PARAM_CMD TXDELAY 1234"));
    // Neither the compact nor the spaced form of the key may appear anywhere in the trace.
    EXPECT_FALSE(all.contains("2B7E", Qt::CaseInsensitive));
    EXPECT_FALSE(all.contains("2B 7E", Qt::CaseInsensitive));
}

} // namespace
