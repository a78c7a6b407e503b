// AES-128/192/256, AES-CMAC and the LoRaWAN 1.0 functions against the
// published vectors (FIPS-197 appendix C, NIST SP 800-38A F.2, RFC 4493
// section 4, a public LoRaWAN 1.0 frame).
#include "lora/aes128.h"
#include "lora/aescmac.h"
#include "lora/loraiface.h"

#include "lora_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const Bytes kFipsPlain = Hex("00112233445566778899aabbccddeeff");

TEST(Aes, FipsAppendixCVectorsBothDirections)
{
    struct Case {
        int keyLength;
        const char* cipher;
    } cases[] = {
        {16, "69C4E0D86A7B0430D8CDB78070B4C55A"}, // C.1
        {24, "DDA97CA4864CDFE06EAF70A0EC0D7191"}, // C.2
        {32, "8EA2B7CA516745BFEAFC49904B496089"}, // C.3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyLength);
        Bytes key(size_t(c.keyLength));
        for (int i = 0; i < c.keyLength; ++i)
            key[size_t(i)] = uint8_t(i);
        AesKeyContext ctx;
        ASSERT_EQ(AesSetKey(key.data(), c.keyLength, &ctx), 0);
        uint8_t block[16];
        // With the processor's instructions (where it has them) and without.
        ASSERT_EQ(AesEncryptTables(kFipsPlain.data(), block, &ctx), 0);
        EXPECT_EQ(ToHex(block, 16), c.cipher);
        ASSERT_EQ(AesEncrypt(kFipsPlain.data(), block, &ctx), 0);
        EXPECT_EQ(ToHex(block, 16), c.cipher);
        // In place, the inverse cipher gives the plain text back.
        ASSERT_EQ(AesDecrypt(block, block, &ctx), 0);
        EXPECT_EQ(ToHex(block, 16), ToHex(kFipsPlain));
    }
}

TEST(Aes, KeyOfWrongLengthLeavesNoKey)
{
    AesKeyContext ctx;
    const Bytes key(20, 0x11);
    EXPECT_EQ(AesSetKey(key.data(), 20, &ctx), 0xFF);
    uint8_t block[16] = {};
    EXPECT_EQ(AesEncrypt(block, block, &ctx), 0xFF);
    EXPECT_EQ(AesEncryptTables(block, block, &ctx), 0xFF);
    EXPECT_EQ(AesDecrypt(block, block, &ctx), 0xFF);
    uint8_t iv[16] = {};
    EXPECT_EQ(AesCbcEncrypt(block, block, 1, iv, &ctx), 1);
}

TEST(Aes, CbcMatchesSp80038aAndChainsAcrossCalls)
{
    const Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const std::string cipher = "7649ABAC8119B246CEE98E9B12E9197D5086CB9B507219EE95DB113A917678B2"
                               "73BED6B8E3C1743B7116E69E222295163FF1CAA1681FAC09120ECA307586E1A7";
    AesKeyContext ctx;
    AesSetKey(key.data(), 16, &ctx);
    uint8_t iv[16];
    for (int i = 0; i < 16; ++i)
        iv[i] = uint8_t(i);
    Bytes out(64);
    // Two calls of two blocks each: the vector carries the chain on.
    ASSERT_EQ(AesCbcEncrypt(plain.data(), out.data(), 2, iv, &ctx), 0);
    ASSERT_EQ(AesCbcEncrypt(plain.data() + 32, out.data() + 32, 2, iv, &ctx), 0);
    EXPECT_EQ(ToHex(out), cipher);

    for (int i = 0; i < 16; ++i)
        iv[i] = uint8_t(i);
    ASSERT_EQ(AesCbcDecrypt(out.data(), out.data(), 4, iv, &ctx), 0);
    EXPECT_EQ(ToHex(out), ToHex(plain));
}

// A CBC-MAC chain ends on CBC's last cipher block, with the instructions
// and with the tables alike, also when the blocks lie apart.
TEST(Aes, ChainEndsOnTheLastCbcBlock)
{
    const Bytes key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    for (const int keyLength : {16, 24, 32}) {
        Bytes longKey = key;
        while (int(longKey.size()) < keyLength)
            longKey.push_back(uint8_t(longKey.size()));
        AesKeyContext ctx;
        AesSetKey(longKey.data(), keyLength, &ctx);
        uint8_t iv[16] = {};
        Bytes cbc(64);
        AesCbcEncrypt(plain.data(), cbc.data(), 4, iv, &ctx);
        Bytes apart[4]; // each block in storage of its own
        const uint8_t* blocks[4];
        for (int i = 0; i < 4; ++i) {
            apart[i].assign(plain.begin() + 16 * i, plain.begin() + 16 * i + 16);
            blocks[i] = apart[i].data();
        }
        for (auto chain : {&AesChain, &AesChainTables}) {
            uint8_t x[16] = {};
            ASSERT_EQ(chain(blocks, 4, x, &ctx), 0);
            EXPECT_EQ(ToHex(Bytes(x, x + 16)), ToHex(Bytes(cbc.end() - 16, cbc.end()))) << keyLength;
        }
    }
}

const Bytes kRfcKey = Hex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kRfcMessage = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                              "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

// The message in two parts, the first `split` bytes long (or all of it).
std::string Cmac(const uint8_t* data, size_t length, size_t split)
{
    CmacContext ctx;
    CmacInit(&ctx);
    CmacSetKey(&ctx, kRfcKey.data());
    const size_t first = std::min(split, length);
    uint8_t tag[16];
    CmacTag(ctx, data, first, data + first, length - first, tag);
    return ToHex(tag, 16);
}

TEST(Cmac, Rfc4493ExamplesWhateverTheSplit)
{
    struct Case {
        size_t length;
        const char* tag;
    } cases[] = {
        {0, "BB1D6929E95937287FA37D129B756746"},
        {16, "070A16B46B4D4144F79BDD9DD04A287C"},
        {40, "DFA66747DE9AE63030CA32611497C827"},
        {64, "51F0BEBF7E3B9D92FC49741779363CFE"},
    };
    for (const Case& c : cases) {
        // Whole, after one byte, and split on a block boundary (the last
        // complete block must be padded with the right subkey) or inside one.
        for (size_t split : {size_t(64), size_t(1), size_t(16), size_t(7)}) {
            SCOPED_TRACE(testing::Message() << "length " << c.length << " split " << split);
            EXPECT_EQ(Cmac(kRfcMessage.data(), c.length, split), c.tag);
        }
    }
}

// The one-shot tag over two parts, from a keyed context it must leave
// untouched: every split of each example gives its tag, twice over.
TEST(Cmac, TagOfTwoPartsLeavesTheKeyedContextAsItWas)
{
    CmacContext key;
    CmacInit(&key);
    CmacSetKey(&key, kRfcKey.data());
    CmacContext before = key;
    const std::pair<size_t, const char*> cases[] = {
        {0, "BB1D6929E95937287FA37D129B756746"},
        {16, "070A16B46B4D4144F79BDD9DD04A287C"},
        {40, "DFA66747DE9AE63030CA32611497C827"},
        {64, "51F0BEBF7E3B9D92FC49741779363CFE"},
    };
    for (const auto& [length, expected] : cases)
        for (size_t split = 0; split <= length; ++split) {
            SCOPED_TRACE(testing::Message() << "length " << length << " split " << split);
            uint8_t tag[16];
            CmacTag(key, kRfcMessage.data(), split, kRfcMessage.data() + split, length - split, tag);
            EXPECT_EQ(ToHex(tag, 16), expected);
        }
    EXPECT_EQ(std::memcmp(&before, &key, sizeof key), 0);
}

// RFC 4493 spelled out block by block with the table cipher: subkeys from
// the cipher of zero, then plain CBC-MAC with the last block xor K1, or
// padded and xor K2.
std::string ReferenceCmac(const AesKeyContext& aes, const Bytes& message)
{
    auto doubled = [](const uint8_t in[16], uint8_t out[16]) {
        for (int i = 0; i < 16; ++i)
            out[i] = uint8_t((in[i] << 1) | (i < 15 ? in[i + 1] >> 7 : 0));
        if (in[0] & 0x80)
            out[15] ^= 0x87;
    };
    uint8_t l[16] = {}, k1[16], k2[16];
    AesEncryptTables(l, l, &aes);
    doubled(l, k1);
    doubled(k1, k2);
    const size_t blocks = message.empty() ? 1 : (message.size() + 15) / 16;
    uint8_t x[16] = {};
    for (size_t b = 0; b < blocks; ++b) {
        uint8_t block[16] = {};
        const size_t at = b * 16;
        const size_t length = std::min<size_t>(16, message.size() - at);
        if (length > 0) // the empty message has no bytes (and may have no buffer)
            std::memcpy(block, message.data() + at, length);
        if (b + 1 == blocks) {
            if (length < 16)
                block[length] = 0x80;
            for (int i = 0; i < 16; ++i)
                block[i] ^= length < 16 ? k2[i] : k1[i];
        }
        for (int i = 0; i < 16; ++i)
            x[i] ^= block[i];
        AesEncryptTables(x, x, &aes);
    }
    return ToHex(x, 16);
}

// Long messages (a MIC over B0 and a full frame runs to 17 blocks) go
// through the cipher in groups: every length to past that, split at the
// ends, inside and on the edges of the first and the ninth block.
TEST(Cmac, LongMessagesMatchBlockByBlockReference)
{
    CmacContext key;
    CmacInit(&key);
    CmacSetKey(&key, kRfcKey.data());
    Bytes message(300);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = uint8_t(i * 37 + 11);
    for (size_t length = 0; length <= message.size(); ++length) {
        const Bytes part(message.begin(), message.begin() + length);
        const std::string expected = ReferenceCmac(key.aes, part);
        for (size_t split : {size_t(0), size_t(1), size_t(16), size_t(128), size_t(135), size_t(144), length}) {
            split = std::min(split, length);
            SCOPED_TRACE(testing::Message() << "length " << length << " split " << split);
            uint8_t tag[16];
            CmacTag(key, part.data(), split, part.data() + split, length - split, tag);
            ASSERT_EQ(ToHex(tag, 16), expected);
        }
    }
}

// A public LoRaWAN 1.0 uplink (session keys kNwkSKey, kAppSKey): DevAddr
// 49BE7DF1, FCnt 2, FPort 1, "test".
const Bytes kPublicFrame = Hex("40F17DBE4900020001954378762B11FF0D");

TEST(LoRaMacFunctions, PublicFrameMicAndPayload)
{
    CLoRaIFace mac;
    uint32_t mic = 0;
    const uint32_t answered = mac.MacComputeMic(kPublicFrame.data(), uint16_t(kPublicFrame.size() - 4),
                                                kNwkSKey.data(), 0x49BE7DF1, 0, 2, &mic);
    EXPECT_EQ(mic, answered);
    EXPECT_EQ(mic, 0x0DFF112Bu); // the frame carries 2B 11 FF 0D, least significant first

    uint8_t plain[4];
    mac.MacPayloadDecrypt(kPublicFrame.data() + 9, 4, kAppSKey.data(), 0x49BE7DF1, 0, 2, plain);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), 4), "test");
    // Encryption is the same key stream: it gives the frame's bytes back.
    uint8_t cipher[4];
    mac.MacPayloadEncrypt(plain, 4, kAppSKey.data(), 0x49BE7DF1, 0, 2, cipher);
    EXPECT_EQ(ToHex(cipher, 4), "95437876");
}

// The key-stream block A_i for a counter i, made independently of the code
// under test from its published layout.
Bytes KeyStream(const Bytes& key, uint32_t addr, uint8_t dir, uint32_t fcnt, uint8_t i)
{
    uint8_t a[16] = {0x01, 0, 0, 0, 0, dir, uint8_t(addr), uint8_t(addr >> 8), uint8_t(addr >> 16),
                     uint8_t(addr >> 24), uint8_t(fcnt), uint8_t(fcnt >> 8), uint8_t(fcnt >> 16),
                     uint8_t(fcnt >> 24), 0, i};
    AesKeyContext ctx;
    AesSetKey(key.data(), 16, &ctx);
    uint8_t s[16];
    AesEncrypt(a, s, &ctx);
    return Bytes(s, s + 16);
}

TEST(LoRaMacFunctions, PayloadKeyStreamCountsBlocksFromOne)
{
    const Bytes zeros(33, 0);
    Bytes out(33, 0xEE);
    CLoRaIFace mac;
    mac.MacPayloadEncrypt(zeros.data(), 17, kAppSKey.data(), 0x01020304, 1, 0x10005, out.data());
    const Bytes s1 = KeyStream(kAppSKey, 0x01020304, 1, 0x10005, 1);
    const Bytes s2 = KeyStream(kAppSKey, 0x01020304, 1, 0x10005, 2);
    EXPECT_EQ(ToHex(out.data(), 16), ToHex(s1));
    EXPECT_EQ(out[16], s2[0]);
    EXPECT_EQ(out[17], 0xEE) << "no byte past the length is written";

    Bytes untouched(4, 0xEE);
    mac.MacPayloadEncrypt(zeros.data(), 0, kAppSKey.data(), 1, 0, 0, untouched.data());
    EXPECT_EQ(ToHex(untouched), "EEEEEEEE");
}

TEST(LoRaMacFunctions, JoinAcceptRoundTripAndDerivations)
{
    const Bytes key = Hex("2B7E151628AED2A6ABF7158809CF4F3C");
    Bytes accept(32);
    for (int i = 0; i < 32; ++i)
        accept[size_t(i)] = uint8_t(i * 7 + 1);
    CLoRaIFace mac;
    Bytes sealed(32), opened(32);
    mac.MacJoinAcceptEncrypt(accept.data(), 32, key.data(), sealed.data());
    EXPECT_NE(ToHex(sealed), ToHex(accept));
    mac.MacJoinAcceptDecrypt(sealed.data(), 32, key.data(), opened.data());
    EXPECT_EQ(ToHex(opened), ToHex(accept));

    const uint8_t nonce[6] = {0x01, 0x02, 0x03, 0x13, 0x00, 0x00};
    uint8_t nwk[16], app[16], real[16];
    mac.MacJoinComputeSessionKeys(key.data(), nonce, 0x0001, nwk, app);
    mac.MacComputeRealKey(key.data(), nonce, real);
    EXPECT_NE(ToHex(nwk, 16), ToHex(app, 16));
    EXPECT_NE(ToHex(real, 16), ToHex(nwk, 16));
    EXPECT_NE(ToHex(real, 16), ToHex(app, 16));
}

// The data MIC made independently of the code under test: CMAC over B0
// and the message with a context of its own.
uint32_t ReferenceMic(const Bytes& key, const Bytes& msg, uint32_t addr, uint8_t dir, uint32_t fcnt)
{
    const uint8_t b0[16] = {0x49, 0, 0, 0, 0, dir, uint8_t(addr), uint8_t(addr >> 8), uint8_t(addr >> 16),
                            uint8_t(addr >> 24), uint8_t(fcnt), uint8_t(fcnt >> 8), uint8_t(fcnt >> 16),
                            uint8_t(fcnt >> 24), 0, uint8_t(msg.size())};
    CmacContext ctx;
    CmacInit(&ctx);
    CmacSetKey(&ctx, key.data());
    uint8_t tag[16];
    CmacTag(ctx, b0, 16, msg.data(), msg.size(), tag);
    return uint32_t(tag[0]) | uint32_t(tag[1]) << 8 | uint32_t(tag[2]) << 16 | uint32_t(tag[3]) << 24;
}

// Many session keys in turn, more than stay expanded, some a single bit
// apart: every MIC and key stream is the one of its own key, whatever keys
// came before.
TEST(LoRaMacFunctions, EachKeyAnswersForItselfWhateverCameBefore)
{
    constexpr int kKeys = 20;
    std::vector<Bytes> keys;
    for (int k = 0; k < kKeys; ++k) {
        Bytes key = kNwkSKey;
        if (k > 0)
            key[size_t((k - 1) % 16)] ^= k <= 16 ? 0x01 : 0x80;
        keys.push_back(key);
    }
    const Bytes msg = Hex("80DA1B0126000100013031323334353637");
    CLoRaIFace mac;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kKeys; ++i) {
            const int k = (i * 7 + round) % kKeys;
            SCOPED_TRACE(testing::Message() << "round " << round << " key " << k);
            EXPECT_EQ(mac.MacComputeMic(msg.data(), uint16_t(msg.size()), keys[size_t(k)].data(), 0x26011BDA, 0, 9,
                                        nullptr),
                      ReferenceMic(keys[size_t(k)], msg, 0x26011BDA, 0, 9));
            const Bytes zeros(16, 0);
            Bytes stream(16);
            mac.MacPayloadEncrypt(zeros.data(), 16, keys[size_t(k)].data(), 0x26011BDA, 1, 9, stream.data());
            EXPECT_EQ(ToHex(stream), ToHex(KeyStream(keys[size_t(k)], 0x26011BDA, 1, 9, 1)));
        }
    }
}

// The LoRa path is entered from two threads: with no shared working
// storage, concurrent callers each get their own correct answers.
TEST(LoRaMacFunctions, ConcurrentCallersDoNotDisturbEachOther)
{
    auto work = [](uint8_t seed, bool* ok) {
        Bytes key(16, seed);
        Bytes msg(40);
        for (size_t i = 0; i < msg.size(); ++i)
            msg[i] = uint8_t(seed + i);
        CLoRaIFace mac;
        const uint32_t expected = mac.MacComputeMic(msg.data(), 40, key.data(), seed, 0, 1, nullptr);
        uint8_t nwkRef[16], appRef[16];
        const uint8_t nonce[6] = {seed, 1, 2, 3, 4, 5};
        mac.MacJoinComputeSessionKeys(key.data(), nonce, seed, nwkRef, appRef);
        *ok = true;
        for (int round = 0; round < 3000 && *ok; ++round) {
            uint8_t nwk[16], app[16];
            mac.MacJoinComputeSessionKeys(key.data(), nonce, seed, nwk, app);
            *ok = mac.MacComputeMic(msg.data(), 40, key.data(), seed, 0, 1, nullptr) == expected
                && std::memcmp(nwk, nwkRef, 16) == 0 && std::memcmp(app, appRef, 16) == 0;
        }
    };
    bool ok[4] = {};
    std::thread threads[4];
    for (int t = 0; t < 4; ++t)
        threads[t] = std::thread(work, uint8_t(0x10 * (t + 1)), &ok[t]);
    for (auto& t : threads)
        t.join();
    for (bool b : ok)
        EXPECT_TRUE(b);
}

TEST(LoRaMacFunctions, RandomGeneratorSequence)
{
    CLoRaRandom random;
    // seed 1: 1 * 1103515245 + 12345 = 1103527590; then 2524885223, which is 377401576 mod 2^31 - 1
    EXPECT_EQ(random.Next(), 1103527590u);
    EXPECT_EQ(random.Next(), 377401576u);
}

} // namespace
