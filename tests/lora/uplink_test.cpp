// Joins and data frames through CLoRaDevice::ProcessUpLink: what is
// accepted, what is recorded and which downlink is built. Frames are made
// here with the same primitives an end device uses; the oracle vectors
// check the bytes against an independent implementation.
#include "lora/loradevice.h"
#include "lora/loraiface.h"

#include "lora_test_support.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>

namespace {

// The AppKey that the join requests are signed with. kNwkSKey and kAppSKey come from the support
// header.
const Bytes kAppKey = Hex("2B96DC16D895EAC5D16AA9E46EF442DD");
constexpr uint32_t kDevAddr = 0x49BE7DF1;

// Appends the n low bytes of v, least significant first: PutLe(b, 0x0102, 2) appends 02 01.
void PutLe(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Builds a 23-byte join request: MHDR 0, AppEUI, DevEUI, DevNonce, then a MIC over the first 19
// bytes.
Bytes JoinRequest(const Bytes& key, uint16_t devNonce)
{
    Bytes f = {0x00};
    for (int i = 0; i < 8; ++i)
        f.push_back(uint8_t(0x10 + i)); // AppEUI as sent
    for (int i = 0; i < 8; ++i)
        f.push_back(uint8_t(0x20 + i)); // DevEUI as sent
    PutLe(f, devNonce, 2);
    PutLe(f, LoRaMac::JoinComputeMic(f.data(), uint16_t(f.size()), key.data(), nullptr), 4);
    return f;
}

// Field values for one data uplink. The defaults give an unconfirmed up (0x40) to kDevAddr with
// FCnt 1 and no port.
struct Uplink {
    uint8_t mhdr = 0x40;
    uint32_t devAddr = kDevAddr;
    uint8_t fCtrlHigh = 0;
    uint16_t fCnt = 1;
    Bytes fOpts;
    int fPort = -1; // none
    Bytes payload;  // plain
};

// FCtrl is fCtrlHigh OR-ed with the FOpts count, so fOpts must stay under 16 bytes. With no port,
// the payload is ignored. Port 0 encrypts with NwkSKey and any other port with AppSKey, both in
// the up direction. The MIC covers every byte so far.
Bytes Frame(const Uplink& u)
{
    Bytes f = {u.mhdr};
    PutLe(f, u.devAddr, 4);
    f.push_back(uint8_t(u.fCtrlHigh | u.fOpts.size()));
    PutLe(f, u.fCnt, 2);
    f.insert(f.end(), u.fOpts.begin(), u.fOpts.end());
    if (u.fPort >= 0) {
        f.push_back(uint8_t(u.fPort));
        Bytes cipher(u.payload.size());
        LoRaMac::PayloadCrypt(u.payload.data(), uint16_t(u.payload.size()), (u.fPort == 0 ? kNwkSKey : kAppSKey).data(),
                              u.devAddr, 0, u.fCnt, cipher.data());
        f.insert(f.end(), cipher.begin(), cipher.end());
    }
    PutLe(f, LoRaMac::ComputeMic(f.data(), uint16_t(f.size()), kNwkSKey.data(), u.devAddr, 0, u.fCnt, nullptr), 4);
    return f;
}

class UplinkTest : public testing::Test {
protected:
    // Every test starts with a session for kDevAddr that holds the same keys the frames are built
    // with.
    void SetUp() override
    {
        d.m_session.devAddr = kDevAddr;
        std::memcpy(d.m_session.appKey, kAppKey.data(), 16);
        std::memcpy(d.m_session.nwkSKey, kNwkSKey.data(), 16);
        std::memcpy(d.m_session.appSKey, kAppSKey.data(), 16);
    }

    // Exactly `frame.size()` bytes on the heap, so a read past either end
    // is caught by the address sanitizer.
    int Process(const Bytes& frame)
    {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[frame.size() ? frame.size() : 1]);
        if (!frame.empty())
            std::memcpy(exact.get(), frame.data(), frame.size());
        return d.ProcessUpLink(exact.get(), int(frame.size()));
    }

    // Copies the downlink the last uplink built, or nothing when frameLen is 0.
    Bytes Downlink() const { return Bytes(d.m_session.tx.frame, d.m_session.tx.frame + d.m_session.tx.frameLen); }

    // Checks the downlink's MIC and gives its FRMPayload in plain text.
    Bytes OpenDownlink(uint16_t fCntDown, int fOptsLen)
    {
        const Bytes f = Downlink();
        EXPECT_GE(f.size(), 12u);
        // The MIC is recomputed in the down direction (1) with the counter the caller expects the
        // frame to carry.
        const uint32_t mic = LoRaMac::ComputeMic(f.data(), uint16_t(f.size() - 4), kNwkSKey.data(), kDevAddr, 1,
                                                 fCntDown, nullptr);
        EXPECT_EQ(ToHex(f.data() + f.size() - 4, 4), ToHex(Bytes{uint8_t(mic), uint8_t(mic >> 8), uint8_t(mic >> 16), uint8_t(mic >> 24)}));
        // FRMPayload starts after the 8 header bytes (MHDR, DevAddr, FCtrl, FCnt), the FOpts and
        // the FPort byte. With no FOpts it starts at byte 9.
        const size_t start = 8 + size_t(fOptsLen) + 1;
        // No byte stands between FPort and the MIC, so there is no payload to decrypt.
        if (f.size() <= start + 4)
            return {};
        Bytes plain(f.size() - 4 - start);
        // Always decrypted with AppSKey, so this suits application ports only.
        LoRaMac::PayloadCrypt(f.data() + start, uint16_t(plain.size()), kAppSKey.data(), kDevAddr, 1, fCntDown,
                              plain.data());
        return plain;
    }

    CLoRaDevice d;
};

TEST_F(UplinkTest, PublicFrameIsAcceptedAndRecorded)
{
    // DevAddr is F17DBE49 little-endian (kDevAddr), FCtrl is 00, FCnt is 0002 and FPort is 01. The
    // last four bytes read as the MIC 0x0DFF112B.
    ASSERT_EQ(Process(Hex("40F17DBE4900020001954378762B11FF0D")), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.rx.msgType, 2);
    EXPECT_EQ(d.m_session.rx.devAddr, kDevAddr);
    EXPECT_EQ(d.m_session.rx.fCnt, 2);
    EXPECT_EQ(d.m_session.rx.fPort, 1);
    EXPECT_EQ(d.m_session.rx.mic, 0x0DFF112Bu);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.m_session.rx.payload), d.m_session.rx.payloadLen), "test");
    // With no downlink built, fCntDown is expected to be 1.
    EXPECT_EQ(d.m_session.tx.frameLen, 0) << "unconfirmed, nothing pending: no downlink";
    EXPECT_EQ(d.m_session.fCntDown, 1);
    // A replayed frame with a valid MIC is accepted again.
    EXPECT_EQ(Process(Hex("40F17DBE4900020001954378762B11FF0D")), CLoRaDevice::kDataAccepted);
}

TEST_F(UplinkTest, RefusedFrames)
{
    Uplink u;
    u.fPort = 1;
    u.payload = {1, 2};
    Bytes badMic = Frame(u);
    // Byte 9 is the first encrypted payload byte (after 8 header bytes and FPort). Flipping it
    // keeps the layout but breaks the MIC.
    badMic[9] ^= 0x40;
    Uplink other = u;
    other.devAddr = kDevAddr + 1;
    // Frames below the minimum length, or above 255 bytes, are refused as MIC errors. MHDRs 0x60,
    // 0x20 and 0xE0 are types an uplink must not carry.
    struct Case {
        const char* what;
        Bytes frame;
        int result;
    } cases[] = {
        {"empty", {}, CLoRaDevice::kMicError},
        {"one byte", {0x40}, CLoRaDevice::kMicError},
        {"three bytes of a join", {0x00, 1, 2}, CLoRaDevice::kMicError},
        {"three bytes of data", {0x80, 1, 2}, CLoRaDevice::kMicError},
        {"longer than any PHYPayload", Bytes(256, 0x40), CLoRaDevice::kMicError},
        {"another DevAddr", Frame(other), CLoRaDevice::kAddressError},
        {"changed payload", badMic, CLoRaDevice::kMicError},
        {"unconfirmed down", {0x60, 1, 2, 3, 4, 5, 6, 7}, CLoRaDevice::kUnknownType},
        {"join accept", {0x20, 1, 2, 3, 4, 5, 6, 7}, CLoRaDevice::kUnknownType},
        {"proprietary", {0xE0, 1, 2, 3, 4}, CLoRaDevice::kUnknownType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Process(c.frame), c.result);
        // No refusal, whatever its kind, leaves a downlink behind.
        EXPECT_EQ(d.m_session.tx.frameLen, 0);
    }
    // After a wrong MIC the record holds what the frame said.
    Process(badMic);
    // The header fields were recorded before the MIC was checked, but no payload was kept.
    EXPECT_EQ(d.m_session.rx.devAddr, kDevAddr);
    EXPECT_EQ(d.m_session.rx.fCnt, 1);
    EXPECT_EQ(d.m_session.rx.payloadLen, 0);
}

// The session's keys may change between frames by any road (a script's
// parameters, a join): the next frame is read with the new ones only.
TEST_F(UplinkTest, ChangedSessionKeysTakeEffectAtTheNextFrame)
{
    // Builds a port-1 frame carrying "key", encrypted and signed with the given keys. A different
    // fCnt per step makes each frame distinct.
    auto frame = [](const Bytes& nwkSKey, const Bytes& appSKey, uint16_t fCnt) {
        Bytes f = {0x40};
        PutLe(f, kDevAddr, 4);
        f.push_back(0);
        PutLe(f, fCnt, 2);
        f.push_back(1);
        const Bytes plain = {'k', 'e', 'y'};
        Bytes cipher(plain.size());
        LoRaMac::PayloadCrypt(plain.data(), uint16_t(plain.size()), appSKey.data(), kDevAddr, 0, fCnt, cipher.data());
        f.insert(f.end(), cipher.begin(), cipher.end());
        PutLe(f, LoRaMac::ComputeMic(f.data(), uint16_t(f.size()), nwkSKey.data(), kDevAddr, 0, fCnt, nullptr), 4);
        return f;
    };
    const Bytes otherNwk = Hex("000102030405060708090A0B0C0D0E0F");
    const Bytes otherApp = Hex("F0E0D0C0B0A090807060504030201000");
    struct Step {
        // The keys installed in the session before the frame is read. Frames 2 and 5 are signed
        // with keys that are not installed, and frame 4 mixes the new NwkSKey with the old
        // AppSKey.
        const Bytes& nwkSKey; // the session's keys before the frame
        const Bytes& appSKey;
        Bytes frame;
        int result;
    } steps[] = {
        {kNwkSKey, kAppSKey, frame(kNwkSKey, kAppSKey, 1), CLoRaDevice::kDataAccepted},
        {otherNwk, otherApp, frame(kNwkSKey, kAppSKey, 2), CLoRaDevice::kMicError},
        {otherNwk, otherApp, frame(otherNwk, otherApp, 3), CLoRaDevice::kDataAccepted},
        {otherNwk, kAppSKey, frame(otherNwk, kAppSKey, 4), CLoRaDevice::kDataAccepted},
        {kNwkSKey, kAppSKey, frame(otherNwk, kAppSKey, 5), CLoRaDevice::kMicError},
        {kNwkSKey, kAppSKey, frame(kNwkSKey, kAppSKey, 6), CLoRaDevice::kDataAccepted},
    };
    for (const Step& step : steps) {
        // Each step is told apart in the trace by the last byte of its MIC.
        SCOPED_TRACE(step.frame.back());
        std::memcpy(d.m_session.nwkSKey, step.nwkSKey.data(), 16);
        std::memcpy(d.m_session.appSKey, step.appSKey.data(), 16);
        ASSERT_EQ(Process(step.frame), step.result);
        if (step.result == CLoRaDevice::kDataAccepted) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(d.m_session.rx.payload), d.m_session.rx.payloadLen), "key");
        }
    }
}

TEST_F(UplinkTest, JoinWithEitherKey)
{
    ASSERT_EQ(Process(JoinRequest(kAppKey, 0x0102)), CLoRaDevice::kJoinAccepted);
    // The state text is matched exactly as the device spells it.
    EXPECT_EQ(d.m_session.state, "PsuedoJoined");
    EXPECT_EQ(ToHex(d.m_session.rx.appEui, 8), "1011121314151617");
    EXPECT_EQ(ToHex(d.m_session.rx.devEui, 8), "2021222324252627");
    EXPECT_EQ(d.m_session.rx.devNonce, 0x0102);
    EXPECT_EQ(d.m_session.tx.msgType, 1);
    // 17 bytes: MHDR, AppNonce 3, NetID 3, DevAddr 4, DLSettings 1, RxDelay 1 and a 4-byte MIC.
    ASSERT_EQ(d.m_session.tx.frameLen, 17);

    // The device's side: decrypt with the forward cipher, check the MIC.
    Bytes accept = Downlink();
    LoRaMac::JoinAcceptDecrypt(accept.data() + 1, 16, kAppKey.data(), accept.data() + 1);
    // AppNonce 0, NetID 0, DevAddr, DLSettings 0, RxDelay 1.
    EXPECT_EQ(ToHex(Bytes(accept.begin(), accept.begin() + 13)), "20000000000000F17DBE490001");
    EXPECT_EQ(LoRaMac::JoinComputeMic(accept.data(), 13, kAppKey.data(), nullptr),
              uint32_t(accept[13] | accept[14] << 8 | accept[15] << 16 | uint32_t(accept[16]) << 24));

    // Once the session holds an appRealKey, a join signed with that key is accepted as a real
    // join, and its accept is encrypted and signed with the same key.
    const Bytes realKey = Hex("000102030405060708090A0B0C0D0E0F");
    std::memcpy(d.m_session.rx.appRealKey, realKey.data(), 16);
    ASSERT_EQ(Process(JoinRequest(realKey, 7)), CLoRaDevice::kJoinAccepted);
    EXPECT_EQ(d.m_session.state, "RealJoined");
    accept = Downlink();
    LoRaMac::JoinAcceptDecrypt(accept.data() + 1, 16, realKey.data(), accept.data() + 1);
    EXPECT_EQ(LoRaMac::JoinComputeMic(accept.data(), 13, realKey.data(), nullptr),
              uint32_t(accept[13] | accept[14] << 8 | accept[15] << 16 | uint32_t(accept[16]) << 24));

    const uint8_t nwkAfterRealJoin = d.m_session.nwkSKey[0];
    // A join signed with neither key resets the state to "None".
    EXPECT_EQ(Process(JoinRequest(Hex("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), 8)), CLoRaDevice::kMicError);
    EXPECT_EQ(d.m_session.state, "None");
    EXPECT_EQ(d.m_session.nwkSKey[0], nwkAfterRealJoin) << "a refused join leaves the keys";
    EXPECT_EQ(d.m_session.tx.frameLen, 0);
}

TEST_F(UplinkTest, JoinAcceptCarriesCfListOnlyWhenItsFirstByteIsSet)
{
    // A nonzero first cfList byte adds the 16 list bytes to the accept (17 + 16 = 33) and sets
    // cfListSendLen. Zero in that byte leaves them out, even when the rest of the list is set.
    struct Case {
        const char* cfList;
        int length;
    } cases[] = {
        {"00112233445566778899AABBCCDDEEFF", 17},
        {"184F84E85684B85E84886684586E8400", 33},
        {"00000000000000000000000000000000", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfList);
        const Bytes cf = Hex(c.cfList);
        std::memcpy(d.m_session.cfList, cf.data(), 16);
        ASSERT_EQ(Process(JoinRequest(kAppKey, 1)), CLoRaDevice::kJoinAccepted);
        EXPECT_EQ(d.m_session.tx.frameLen, c.length);
        EXPECT_EQ(d.m_session.cfListSendLen, c.length == 33 ? 16 : 0);
    }
}

TEST_F(UplinkTest, ShortJoinReadsZerosPastItsEnd)
{
    // Ten bytes: MHDR, five bytes and a MIC over those six. The fields past
    // the end read as zero, as from the zero-filled receive buffer.
    Bytes f = {0x00, 0x10, 0x11, 0x12, 0x13, 0x14};
    PutLe(f, LoRaMac::JoinComputeMic(f.data(), 6, kAppKey.data(), nullptr), 4);
    // AppEUI covers bytes 1 to 8, which include three MIC bytes. DevEUI starts at the last MIC
    // byte (f[9]) and is zero-filled after it.
    ASSERT_EQ(Process(f), CLoRaDevice::kJoinAccepted);
    EXPECT_EQ(ToHex(d.m_session.rx.appEui, 8), ToHex(Bytes(f.begin() + 1, f.begin() + 9)));
    EXPECT_EQ(ToHex(d.m_session.rx.devEui, 8), ToHex(Bytes{f[9], 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.m_session.rx.devNonce, 0);
}

TEST_F(UplinkTest, ConfirmedUplinkGetsAnAcknowledgement)
{
    Uplink u;
    u.mhdr = 0x80;
    // Starting at 0xFFFF shows the counter wrapping. The header reads unconfirmed down (60),
    // kDevAddr, FCtrl 20 (ACK) and FCnt FFFF, with no port or payload.
    d.m_session.fCntDown = 0xFFFF;
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    const Bytes f = Downlink();
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(ToHex(Bytes(f.begin(), f.begin() + 8)), "60F17DBE4920FFFF");
    OpenDownlink(0xFFFF, 0);
    EXPECT_EQ(d.m_session.fCntDown, 0) << "the 16-bit counter wraps";
    EXPECT_EQ(d.m_session.tx.msgType, 3);

    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    // The next acknowledgement carries FCnt 0000.
    EXPECT_EQ(ToHex(Bytes(d.m_session.tx.frame + 6, d.m_session.tx.frame + 8)), "0000");
}

TEST_F(UplinkTest, PendingMacCommandAndPayload)
{
    // A pending MAC command with no data becomes a single FOpts byte: FCtrl 01, FCnt 0001, then
    // FOpts 02, 13 bytes in all.
    PendingDownlink p;
    p.macValid = 1;
    p.macCid = 0x02;
    d.SetDownlink(p);
    Uplink u;
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    Bytes f = Downlink();
    ASSERT_EQ(f.size(), 13u);
    EXPECT_EQ(ToHex(Bytes(f.begin(), f.begin() + 9)), "60F17DBE4901010002");
    OpenDownlink(1, 1);
    EXPECT_EQ(d.GetDownlink().macValid, 0) << "consumed";

    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.tx.frameLen, 0) << "nothing pending any more";

    // A confirmed application payload: MHDR A0, port 10, 66 bytes of data and FCnt 2, for 79 bytes
    // in all.
    p = PendingDownlink();
    p.confirmed = 1;
    p.appValid = 1;
    p.appPort = 10;
    p.appLen = 66;
    for (int i = 0; i < 66; ++i)
        p.appData[i] = uint8_t(0xC0 + i);
    d.SetDownlink(p);
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    f = Downlink();
    ASSERT_EQ(f.size(), 8u + 1 + 66 + 4);
    EXPECT_EQ(f[0], 0xA0);
    EXPECT_EQ(f[5], 0x00) << "unconfirmed uplink: no ACK";
    EXPECT_EQ(f[8], 10);
    EXPECT_EQ(ToHex(OpenDownlink(2, 0)), ToHex(Bytes(p.appData, p.appData + 66)));
    EXPECT_EQ(d.m_session.tx.msgType, 5);
}

TEST_F(UplinkTest, MacCommandsOfTheUplink)
{
    // FPort 0 carries MAC commands encrypted with NwkSKey.
    Uplink u;
    u.fPort = 0;
    u.payload = Hex("0203");
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(ToHex(d.m_session.rx.fOpts, d.m_session.rx.fOptsLen), "0203");
    EXPECT_EQ(ToHex(d.m_session.rx.payload, d.m_session.rx.payloadLen), "0203");

    // FPort 0 with FOpts as well: the payload is left alone.
    u.fOpts = Hex("06");
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.rx.fOptsLen, 0);
    EXPECT_EQ(d.m_session.rx.payloadLen, 0);

    // FOpts with an application port.
    u.fOpts = Hex("0203");
    u.fPort = 5;
    u.payload = Hex("AABB");
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(ToHex(d.m_session.rx.fOpts, d.m_session.rx.fOptsLen), "0203");
    EXPECT_EQ(ToHex(d.m_session.rx.payload, d.m_session.rx.payloadLen), "AABB");

    // Exactly 12 + FOptsLen bytes: no FPort, no payload.
    u.fPort = -1;
    u.payload.clear();
    const Bytes noPort = Frame(u);
    ASSERT_EQ(noPort.size(), 14u);
    ASSERT_EQ(Process(noPort), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.rx.fPort, 0);
    EXPECT_EQ(d.m_session.rx.payloadLen, 0);
    EXPECT_EQ(ToHex(d.m_session.rx.fOpts, d.m_session.rx.fOptsLen), "0203");
}

TEST_F(UplinkTest, OversizedUplinkFieldsAreCutToTheRecord)
{
    Uplink u;
    // A 200-byte port-0 payload is cut to both maxima. payload[64] == 64 shows the kept bytes
    // start at the first decrypted byte.
    u.fPort = 0;
    u.payload.resize(200);
    for (size_t i = 0; i < u.payload.size(); ++i)
        u.payload[i] = uint8_t(i);
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.rx.fOptsLen, LoraRxRecord::kMaxFOpts);
    EXPECT_EQ(d.m_session.rx.payloadLen, LoraRxRecord::kMaxPayload);
    EXPECT_EQ(d.m_session.rx.payload[64], 64);

    // FOptsLen says 15, but only 2 bytes stand before the MIC.
    Bytes f = {0x40};
    PutLe(f, kDevAddr, 4);
    // FCtrl 0x0F claims 15 FOpts bytes, but only 02 03 stand before the MIC, so the record keeps
    // those two.
    f.push_back(0x0F);
    PutLe(f, 9, 2);
    f.push_back(0x02);
    f.push_back(0x03);
    PutLe(f, LoRaMac::ComputeMic(f.data(), uint16_t(f.size()), kNwkSKey.data(), kDevAddr, 0, 9, nullptr), 4);
    ASSERT_EQ(Process(f), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(ToHex(d.m_session.rx.fOpts, d.m_session.rx.fOptsLen), "0203");
}

TEST_F(UplinkTest, OperatorProfileFlowThenJoinWithTheDerivedKey)
{
    // The port-223 exchange: 000000 moves the state to RealKey0 and records the nonce to be sent.
    // A confirmed uplink is answered with 000103 followed by the nonce EFCDAB (little-endian).
    // 000200 moves to RealKey2 and is answered 000300.
    d.m_session.appNonce = 0x00ABCDEF;
    d.m_session.netId = 0x000013;
    PendingDownlink mac;
    mac.macValid = 1;
    mac.macCid = 0x02;
    d.SetDownlink(mac);

    Uplink u;
    u.fPort = 223;
    u.payload = Hex("000000");
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.state, "RealKey0");
    EXPECT_EQ(d.m_session.tx.frameLen, 0) << "answered only with a confirmed uplink";
    EXPECT_EQ(d.m_session.sentAppNonce, 0x00ABCDEFu);

    u.mhdr = 0x80;
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    Bytes f = Downlink();
    EXPECT_EQ(f[0], 0x60);
    EXPECT_EQ(f[5], 0x20) << "ACK";
    EXPECT_EQ(f[8], 223);
    EXPECT_EQ(ToHex(OpenDownlink(1, 0)), "000103EFCDAB");
    EXPECT_EQ(d.GetDownlink().macValid, 1) << "the MAC command waits for another uplink";

    // The derived key uses sentAppNonce, not the current appNonce.
    d.m_session.appNonce = 0x111111; // the announced nonce counts, not the current one
    u.payload = Hex("000200");
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.state, "RealKey2");
    EXPECT_EQ(ToHex(OpenDownlink(2, 0)), "000300");
    uint8_t expected[16];
    // The 6-byte nonce is the sent AppNonce then the NetID, each as 3 little-endian bytes.
    const uint8_t nonce[6] = {0xEF, 0xCD, 0xAB, 0x13, 0x00, 0x00};
    LoRaMac::ComputeRealKey(kAppKey.data(), nonce, expected);
    EXPECT_EQ(ToHex(d.m_session.rx.appRealKey, 16), ToHex(expected, 16));

    u.payload = Hex("0001");
    ASSERT_EQ(Process(Frame(u)), CLoRaDevice::kDataAccepted);
    EXPECT_EQ(d.m_session.state, "RealKey2") << "other requests change nothing";

    // A join signed with the derived key is accepted as a real join.
    ASSERT_EQ(Process(JoinRequest(Bytes(expected, expected + 16), 3)), CLoRaDevice::kJoinAccepted);
    EXPECT_EQ(d.m_session.state, "RealJoined");
}

// Session keys never reach the trace, whatever is switched on.
TEST_F(UplinkTest, TracesCarryNoKeyBytes)
{
    // Static so that the captureless handler lambda can append to it. The previous handler and the
    // filter are restored after the two frames.
    static QStringList lines;
    lines.clear();
    QLoggingCategory::setFilterRules("quibex.lora.debug=true");
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        lines << m;
    });
    Uplink u;
    u.mhdr = 0x80;
    Process(JoinRequest(kAppKey, 0x0102));
    Process(Frame(u));
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules("quibex.lora.debug=false");

    ASSERT_FALSE(lines.isEmpty());
    // Two hex bytes separated by a comma and space. This is searched only in lines that mention
    // SKEY.
    const std::regex keyPair("[0-9A-F]{2}, [0-9A-F]{2}");
    for (const QString& line : lines) {
        const std::string text = line.toStdString();
        if (text.find("SKEY") != std::string::npos) {
            EXPECT_FALSE(std::regex_search(text, keyPair)) << text;
        }
        // Checks every line against the first four bytes of each key as they stand after the join,
        // both in ToHex's form and spaced. "XX XX XX XX" fits the 16-byte buffer.
        for (const uint8_t* key : {d.m_session.nwkSKey, d.m_session.appSKey, d.m_session.appKey}) {
            char spaced[16];
            snprintf(spaced, sizeof spaced, "%02X %02X %02X %02X", key[0], key[1], key[2], key[3]);
            EXPECT_EQ(text.find(ToHex(key, 4)), std::string::npos) << text;
            EXPECT_EQ(text.find(spaced), std::string::npos) << text;
        }
    }
}

} // namespace
