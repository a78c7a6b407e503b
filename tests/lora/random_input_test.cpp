// Random and mutated input through the gateway JSON parse and the uplink
// processing: nothing may throw, crash or write outside a field (run under
// the sanitizers to see the latter), and every answer must stay in range.
// Fixed seeds and a bounded count keep it short and repeatable.
#include "lora/json/jsoniface.h"
#include "lora/loradevice.h"
#include "lora/loraiface.h"

#include "lora_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

// Rounds per test: enough to reach many paths, few enough to stay quick.
constexpr int kRounds = 4000;

// Starting documents for mutation: a full rxpk packet, packets with a nested array and a stat
// object, a stat-only document, and an empty rxpk.
const char* kSeeds[] = {
    R"({"rxpk":[{"tmst":1,"freq":868.1,"datr":"SF7BW125","data":"QPF9vkkAAgABlUN4disR/w0="}]})",
    R"({"rxpk":[{"rsig":[{"ant":0}],"data":"AA=="},{"data":"AQ=="}],"stat":{"time":"x"}})",
    R"({"stat":{"rxnb":1}})",
    R"({"rxpk":[]})",
};

// Applies 1 to 6 edits at random positions. Each edit replaces, erases up to 8 characters, inserts
// one character, or copies a substring of up to 16 characters elsewhere. Editing stops early if
// the text becomes empty.
std::string Mutate(std::mt19937& rng, std::string text)
{
    // The set mixes JSON punctuation, number and literal letters, a backslash, and the bytes 0x00
    // and 0xFF. Subtracting 1 from sizeof leaves out only the terminating NUL.
    const char pieces[] = "{}[]\",:0123456789.-eE truefalsnl\\\x00\xff";
    const int edits = 1 + int(rng() % 6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 4) {
        case 0: text[at] = pieces[rng() % (sizeof pieces - 1)]; break;
        case 1: text.erase(at, 1 + rng() % 8); break;
        case 2: text.insert(at, 1, pieces[rng() % (sizeof pieces - 1)]); break;
        case 3: text.insert(at, text.substr(rng() % text.size(), rng() % 16)); break;
        }
    }
    return text;
}

TEST(RandomInput, GatewayParseNeverFails)
{
    std::mt19937 rng(12345);
    CJSonIFace json;
    for (int round = 0; round < kRounds; ++round) {
        // A 12-byte prefix: first byte 1 or 2, two random bytes, a fourth byte that is 2 one time
        // in three and 0 otherwise, then padding with 0x11.
        Bytes d = {uint8_t(1 + rng() % 2), uint8_t(rng()), uint8_t(rng()), uint8_t(rng() % 3 == 0 ? 2 : 0)};
        d.resize(12, 0x11);
        // Every fourth round appends up to 299 raw random bytes instead of mutated JSON.
        if (round % 4 == 0) {
            const size_t n = rng() % 300;
            for (size_t i = 0; i < n; ++i)
                d.push_back(uint8_t(rng()));
        } else {
            const std::string text = Mutate(rng, kSeeds[rng() % 4]);
            d.insert(d.end(), text.begin(), text.end());
        }
        // Every seventh round cuts the buffer at a random length shorter than the whole.
        const size_t cut = round % 7 == 0 ? rng() % d.size() : d.size();
        // One extra byte is allocated so that a zero cut still allocates, but Parse is told only
        // `cut` bytes, so any read past them reaches memory the sanitizer can see.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[cut + 1]);
        std::memcpy(exact.get(), d.data(), cut);
        const GatewayParseResult* r = json.Parse(exact.get(), int(cut));
        // Null means the input was refused. Any result that is returned must be valid and have a
        // NUL inside arrayName.
        if (!r)
            continue;
        ASSERT_EQ(r->valid, 1);
        ASSERT_LT(strnlen(r->arrayName, sizeof r->arrayName), sizeof r->arrayName);
        std::string v;
        // Values are read only to exercise the lookup on whatever was parsed.
        json.GetRxValue("data", v);
        json.GetRxValue("tmst", v);
    }
}

TEST(RandomInput, UplinkProcessingStaysInItsFields)
{
    std::mt19937 rng(777);
    CLoRaDevice d;
    const Bytes key = Hex("000102030405060708090A0B0C0D0E0F");
    // All three keys are the same, so a frame signed with `key` passes the MIC check whichever key
    // the device uses.
    std::memcpy(d.m_session.appKey, key.data(), 16);
    std::memcpy(d.m_session.nwkSKey, key.data(), 16);
    std::memcpy(d.m_session.appSKey, key.data(), 16);
    d.m_session.devAddr = 0x01020304;
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Reset every round, because an accepted join replaces the session keys and later frames
        // are still signed with `key`.
        std::memcpy(d.m_session.nwkSKey, key.data(), 16); // an accepted join derives new ones
        std::memcpy(d.m_session.appSKey, key.data(), 16);
        // Lengths run from 0 to 269, so lengths above 255 are covered too.
        const size_t length = rng() % 270;
        Bytes f(length);
        for (auto& b : f)
            b = uint8_t(rng());
        // On even rounds, frames of at least 12 bytes become a join request, an unconfirmed up or
        // a confirmed up. Data frames get the session DevAddr, and a MIC over all but the last
        // four bytes overwrites those bytes. The data MIC uses the counter in bytes 6 and 7.
        if (length >= 12 && round % 2 == 0) {
            // A frame with a valid MIC reaches the deeper paths.
            const uint8_t types[] = {0x00, 0x40, 0x80};
            f[0] = types[rng() % 3];
            if (f[0] != 0x00) {
                const uint32_t addr = d.m_session.devAddr;
                std::memcpy(f.data() + 1, &addr, 4);
            }
            const uint16_t fCnt = uint16_t(f[6] | f[7] << 8);
            const uint32_t mic = f[0] == 0x00
                ? LoRaMac::JoinComputeMic(f.data(), uint16_t(length - 4), key.data(), nullptr)
                : LoRaMac::ComputeMic(f.data(), uint16_t(length - 4), key.data(), d.m_session.devAddr, 0, fCnt, nullptr);
            std::memcpy(f.data() + length - 4, &mic, 4);
        }
        // Every 50th round sets a pending downlink with random lengths: MAC data up to 19 bytes
        // and application data up to 79.
        if (round % 50 == 0) {
            PendingDownlink p;
            p.confirmed = int(rng() % 2);
            p.macValid = 1;
            p.macCid = uint8_t(rng());
            p.macLen = uint8_t(rng() % 20);
            p.appValid = 1;
            p.appPort = uint8_t(rng());
            p.appLen = uint8_t(rng() % 80);
            d.SetDownlink(p);
        }
        // An exact-size heap copy so the sanitizer catches reads past the frame. A zero length
        // still allocates one byte.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[length ? length : 1]);
        if (length)
            std::memcpy(exact.get(), f.data(), length);
        const int result = d.ProcessUpLink(exact.get(), int(length));
        ASSERT_GE(result, 0);
        ASSERT_LE(result, 4);
        ASSERT_LE(d.m_session.rx.fOptsLen, LoraRxRecord::kMaxFOpts);
        ASSERT_LE(d.m_session.rx.payloadLen, LoraRxRecord::kMaxPayload);
        ASSERT_LE(d.m_session.tx.fOptsLen, 15);
        // Counts signed-length frames that were accepted (result 0 or 1) with a length of 12 to
        // 255.
        if (result <= 1 && length <= 255 && length >= 12)
            ++accepted;
        if (result == 0 && d.m_session.tx.frameLen > 0) {
            // Every downlink built is a well-formed, correctly signed frame.
            const uint8_t* t = d.m_session.tx.frame;
            const int n = d.m_session.tx.frameLen;
            ASSERT_GE(n, 12);
            ASSERT_EQ(t[5] & 0x0F, d.m_session.tx.fOptsLen);
            // The down counter has already advanced past the frame just built, so its MIC uses
            // fCntDown − 1.
            const uint16_t down = uint16_t(d.m_session.fCntDown - 1);
            const uint32_t mic = LoRaMac::ComputeMic(t, uint16_t(n - 4), key.data(), d.m_session.devAddr, 1, down, nullptr);
            ASSERT_EQ(std::memcmp(&mic, t + n - 4, 4), 0);
        }
    }
    // More than 800 of the 4000 rounds must be accepted.
    EXPECT_GT(accepted, kRounds / 5) << "the signed frames must get past the MIC check";
}

} // namespace
