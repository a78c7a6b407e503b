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
#include <fstream>

namespace {

Json::Value LoadVectors()
{
    std::ifstream in(LORA_VECTORS_FILE);
    Json::Value root;
    Json::Reader reader;
    if (!in || !reader.parse(in, root))
        ADD_FAILURE() << "cannot read " << LORA_VECTORS_FILE;
    return root;
}

void CopyKey(uint8_t* field, const Json::Value& hex)
{
    const Bytes b = Hex(hex.asString());
    ASSERT_EQ(b.size(), 16u);
    std::memcpy(field, b.data(), 16);
}

void SetUpDevice(CLoRaDevice& d, const Json::Value& dev)
{
    CopyKey(d.m_appKey, dev["appKey"]);
    CopyKey(d.m_rx.appRealKey, dev["appRealKey"]);
    CopyKey(d.m_nwkSKey, dev["nwkSKey"]);
    CopyKey(d.m_appSKey, dev["appSKey"]);
    CopyKey(d.m_cfList, dev["cfList"]);
    d.m_appNonce = dev["appNonce"].asUInt();
    d.m_netId = dev["netId"].asUInt();
    d.m_devAddr = dev["devAddr"].asUInt();
    d.m_fCntDown = uint16_t(dev["fCntDown"].asUInt());
}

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

TEST(OracleVectors, ScenariosMatchTheOracle)
{
    const Json::Value vectors = LoadVectors();
    ASSERT_TRUE(vectors["scenarios"].isArray());
    ASSERT_GE(vectors["scenarios"].size(), 1u);
    for (const Json::Value& scenario : vectors["scenarios"]) {
        SCOPED_TRACE(scenario["name"].asString());
        CLoRaDevice d;
        SetUpDevice(d, scenario["device"]);
        int stepNumber = 0;
        for (const Json::Value& step : scenario["steps"]) {
            SCOPED_TRACE(testing::Message() << "step " << ++stepNumber);
            if (step.isMember("setCfList"))
                CopyKey(d.m_cfList, step["setCfList"]);
            if (step.isMember("pending"))
                d.SetDownlink(ToPending(step["pending"]));
            const Bytes frame = Hex(step["frame"].asString());
            ASSERT_EQ(d.ProcessUpLink(frame.data(), int(frame.size())), step["result"].asInt());
            EXPECT_EQ(ToHex(d.m_tx.frame, d.m_tx.frameLen), step["downlink"].asString());
            if (step.isMember("state")) {
                EXPECT_EQ(d.m_state, step["state"].asString());
            }
            if (step.isMember("nwkSKey")) {
                EXPECT_EQ(ToHex(d.m_nwkSKey, 16), step["nwkSKey"].asString());
                EXPECT_EQ(ToHex(d.m_appSKey, 16), step["appSKey"].asString());
            }
            if (step.isMember("payload")) {
                EXPECT_EQ(ToHex(d.m_rx.payload, d.m_rx.payloadLen), step["payload"].asString());
                EXPECT_EQ(d.m_rx.fPort, step["fPort"].asInt());
            }
            if (step.isMember("fCntDownAfter")) {
                EXPECT_EQ(d.m_fCntDown, step["fCntDownAfter"].asInt());
            }
            if (step.isMember("appRealKey")) {
                EXPECT_EQ(ToHex(d.m_rx.appRealKey, 16), step["appRealKey"].asString());
            }
        }
    }
}

TEST(OracleVectors, RealKeyDerivation)
{
    const Json::Value vectors = LoadVectors();
    ASSERT_GE(vectors["realKeys"].size(), 1u);
    for (const Json::Value& v : vectors["realKeys"]) {
        const Bytes key = Hex(v["appKey"].asString());
        const Bytes nonce = Hex(v["nonce"].asString());
        uint8_t real[16];
        CLoRaIFace().MacComputeRealKey(key.data(), nonce.data(), real);
        EXPECT_EQ(ToHex(real, 16), v["realKey"].asString());
    }
}

} // namespace
