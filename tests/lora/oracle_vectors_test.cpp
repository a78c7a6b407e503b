// Runs our network server over the vectors that lorawan_oracle.py computed
// with python3-cryptography: join accepts, session keys and downlinks must
// be byte for byte the oracle's.
#include "lora/loradevice.h"
#include "lora/loraiface.h"

#include "lora_test_support.h"

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <fstream>

namespace {

// Opens LORA_VECTORS_FILE and parses it into one JSON tree. A missing or unparsable file only
// records a non-fatal failure and still returns the root, which may be null, so the shape
// assertions in the callers are what stop the test.
Json::Value LoadVectors()
{
    std::ifstream in(LORA_VECTORS_FILE);
    Json::Value root;
    Json::Reader reader;
    if (!in || !reader.parse(in, root))
        ADD_FAILURE() << "cannot read " << LORA_VECTORS_FILE;
    return root;
}

// Decodes the hex text and requires exactly 16 bytes. A fatal assertion here returns only from
// this helper: the caller goes on with the field unchanged, but the test is already marked failed.
void CopyKey(uint8_t* field, const Json::Value& hex)
{
    const Bytes b = Hex(hex.asString());
    ASSERT_EQ(b.size(), 16u);
    std::memcpy(field, b.data(), 16);
}

// Each scenario's "device" object fills the whole starting session: five 16-byte arrays (cfList
// among them) and four numbers. fCntDown is cut to 16 bits, so a vector value of 65536 would start
// the counter at 0.
void SetUpDevice(CLoRaDevice& d, const Json::Value& dev)
{
    CopyKey(d.m_session.appKey, dev["appKey"]);
    CopyKey(d.m_session.rx.appRealKey, dev["appRealKey"]);
    CopyKey(d.m_session.nwkSKey, dev["nwkSKey"]);
    CopyKey(d.m_session.appSKey, dev["appSKey"]);
    CopyKey(d.m_session.cfList, dev["cfList"]);
    d.m_session.appNonce = dev["appNonce"].asUInt();
    d.m_session.netId = dev["netId"].asUInt();
    d.m_session.devAddr = dev["devAddr"].asUInt();
    d.m_session.fCntDown = uint16_t(dev["fCntDown"].asUInt());
}

// The MAC part is filled only when "macCid" is present, and the application part only when
// "appPort" is present. Lengths are the decoded byte counts cut to uint8_t, so macData "" gives
// macValid 1 with macLen 0. The copy is skipped for empty data.
PendingDownlink ToPending(const Json::Value& p)
{
    PendingDownlink out;
    out.confirmed = p["confirmed"].asInt();
    if (p.isMember("macCid")) {
        const Bytes data = Hex(p["macData"].asString());
        out.macValid = 1;
        out.macCid = uint8_t(p["macCid"].asUInt());
        out.macLen = uint8_t(data.size());
        if (!data.empty())
            std::memcpy(out.macData, data.data(), data.size());
    }
    if (p.isMember("appPort")) {
        const Bytes data = Hex(p["appData"].asString());
        out.appValid = 1;
        out.appPort = uint8_t(p["appPort"].asUInt());
        out.appLen = uint8_t(data.size());
        if (!data.empty())
            std::memcpy(out.appData, data.data(), data.size());
    }
    return out;
}

// What a step of a scenario expects of the session its uplink leaves.
void ExpectStep(const Json::Value& step, int result, const LoraSession& s)
{
    // The result is asserted first, because the remaining fields mean little after a wrong answer.
    // The downlink is always compared, and the other checks run only for members the step names.
    ASSERT_EQ(result, step["result"].asInt());
    EXPECT_EQ(ToHex(s.tx.frame, s.tx.frameLen), step["downlink"].asString());
    if (step.isMember("state")) {
        EXPECT_EQ(s.state, step["state"].asString());
    }
    // The two session keys come as a pair: a step naming "nwkSKey" must also name "appSKey".
    if (step.isMember("nwkSKey")) {
        EXPECT_EQ(ToHex(s.nwkSKey, 16), step["nwkSKey"].asString());
        EXPECT_EQ(ToHex(s.appSKey, 16), step["appSKey"].asString());
    }
    if (step.isMember("payload")) {
        EXPECT_EQ(ToHex(s.rx.payload, s.rx.payloadLen), step["payload"].asString());
        EXPECT_EQ(s.rx.fPort, step["fPort"].asInt());
    }
    if (step.isMember("fCntDownAfter")) {
        EXPECT_EQ(s.fCntDown, step["fCntDownAfter"].asInt());
    }
    if (step.isMember("appRealKey")) {
        EXPECT_EQ(ToHex(s.rx.appRealKey, 16), step["appRealKey"].asString());
    }
}

// Walks every scenario: `run` reads one step's frame on the device that
// holds the session (its setup already applied) and answers the result.
void WalkScenarios(const std::function<int(CLoRaDevice&, const Bytes&)>& run)
{
    // Each scenario gets a fresh device, but its steps share that device. Each frame is therefore
    // read against the session the previous step left, and the order of steps in the file matters.
    const Json::Value vectors = LoadVectors();
    ASSERT_TRUE(vectors["scenarios"].isArray());
    ASSERT_GE(vectors["scenarios"].size(), 1u);
    for (const Json::Value& scenario : vectors["scenarios"]) {
        SCOPED_TRACE(scenario["name"].asString());
        CLoRaDevice d;
        SetUpDevice(d, scenario["device"]);
        int stepNumber = 0;
        for (const Json::Value& step : scenario["steps"]) {
            // Steps are numbered from 1 in the failure trace.
            SCOPED_TRACE(testing::Message() << "step " << ++stepNumber);
            // A step's cfList and pending downlink are applied before its frame, so they shape the
            // answer to that frame.
            if (step.isMember("setCfList"))
                CopyKey(d.m_session.cfList, step["setCfList"]);
            if (step.isMember("pending"))
                d.SetDownlink(ToPending(step["pending"]));
            const Bytes frame = Hex(step["frame"].asString());
            const int result = run(d, frame);
            ExpectStep(step, result, d.m_session);
        }
    }
}

TEST(OracleVectors, ScenariosMatchTheOracle)
{
    // Goes through the device's own uplink entry point.
    WalkScenarios([](CLoRaDevice& d, const Bytes& frame) { return d.ProcessUpLink(frame.data(), int(frame.size())); });
}

// One uplink read on a copy of the session: its result and the session it leaves.
struct LoraUplink {
    // Holds the refusal code until ApplyUplink replaces it.
    int result = kUplinkMicError;
    LoraSession session;
};

// Works on a copy, so `before` is untouched and two calls start from the same state.
LoraUplink ReadUplink(const uint8_t* frame, int length, const LoraSession& before)
{
    LoraUplink u;
    u.session = before;
    u.result = ApplyUplink(frame, length, u.session);
    return u;
}

// The uplink alone: the same bytes and session give the same record and
// downlink each time (nothing else is read), and the device holds nothing
// but the session the function left.
TEST(OracleVectors, TheUplinkIsAFunctionOfBytesAndSession)
{
    // Runs the free ApplyUplink twice from one starting session and compares both runs field by
    // field.
    WalkScenarios([](CLoRaDevice& d, const Bytes& frame) {
        const LoraSession before = d.m_session;
        const LoraUplink first = ReadUplink(frame.data(), int(frame.size()), before);
        const LoraUplink again = ReadUplink(frame.data(), int(frame.size()), before);
        EXPECT_EQ(first.result, again.result);
        EXPECT_EQ(ToHex(first.session.tx.frame, first.session.tx.frameLen),
                  ToHex(again.session.tx.frame, again.session.tx.frameLen));
        EXPECT_EQ(ToHex(first.session.nwkSKey, 16), ToHex(again.session.nwkSKey, 16));
        EXPECT_EQ(first.session.fCntDown, again.session.fCntDown);
        const LoraRxRecord& a = first.session.rx;
        const LoraRxRecord& b = again.session.rx;
        // std::tie groups the scalar fields of the record so they are compared as one tuple.
        EXPECT_EQ(std::tie(a.msgType, a.mic, a.devAddr, a.fCnt, a.fPort, a.devNonce),
                  std::tie(b.msgType, b.mic, b.devAddr, b.fCnt, b.fPort, b.devNonce));
        EXPECT_EQ(ToHex(a.payload, a.payloadLen), ToHex(b.payload, b.payloadLen));
        EXPECT_EQ(ToHex(a.fOpts, a.fOptsLen), ToHex(b.fOpts, b.fOptsLen));
        EXPECT_EQ(ToHex(a.appRealKey, 16), ToHex(b.appRealKey, 16));
        // Only the first run's session is written back to the device. The oracle's checks in
        // ExpectStep then show that this session alone carries everything later steps depend on.
        d.m_session = first.session;
        return first.result;
    });
}

TEST(OracleVectors, RealKeyDerivation)
{
    const Json::Value vectors = LoadVectors();
    // The realKeys list must hold at least one entry, so an empty list cannot pass.
    ASSERT_GE(vectors["realKeys"].size(), 1u);
    for (const Json::Value& v : vectors["realKeys"]) {
        const Bytes key = Hex(v["appKey"].asString());
        const Bytes nonce = Hex(v["nonce"].asString());
        uint8_t real[16];
        // A temporary interface object is used only to reach MacComputeRealKey, which writes the
        // 16-byte result into `real`.
        CLoRaIFace().MacComputeRealKey(key.data(), nonce.data(), real);
        EXPECT_EQ(ToHex(real, 16), v["realKey"].asString());
    }
}

} // namespace
