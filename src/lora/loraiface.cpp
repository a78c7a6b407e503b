/*
 * Provides the LoRaWAN 1.0 cryptography on top of AES and AES-CMAC: the shared B0/A_i block
 * layout, the MIC taken from a CMAC tag, the counter-mode payload cipher, the join-accept block
 * cipher, and the session and real-key derivations. LoraExpandedKey caches one CMAC context per
 * key bytes, and the overloads that take a bare key build a temporary one for the length of the
 * call. CLoRaIFace forwards each of its methods to the matching LoRaMac function. Temporary tags,
 * key streams and key schedules are wiped after use. CLoRaRandom is an unrelated linear
 * congruential generator.
 */
#include "lora/loraiface.h"

#include "lora/aes128.h"
#include "lora/aescmac.h"

#include <bit>
#include <cstring>

namespace {

uint32_t MicFromTag(const uint8_t tag[16])
{
    // The MIC is the tag's first four bytes read little-endian; tag bytes 11 22 33 44 give
    // 0x44332211.
    return uint32_t(tag[0]) | uint32_t(tag[1]) << 8 | uint32_t(tag[2]) << 16 | uint32_t(tag[3]) << 24;
}

// B0 and A_i share their layout: type, four zeros, direction, address,
// counter, zero, last byte. Written as two 64-bit halves.
void FillFrameBlock(uint8_t block[16], uint8_t type, uint8_t direction, uint32_t address, uint32_t counter,
                    uint8_t lastByte)
{
    // Byte 0 holds type, bytes 1-4 are zero, byte 5 holds direction, and bytes 6-9 hold the
    // address little-endian. Bytes 10-13 hold the counter, byte 14 is zero and byte 15 is
    // lastByte. For example, address 0x26011BDA puts DA 1B into bytes 6-7 and 01 26 into bytes
    // 8-9.
    const uint64_t low = uint64_t(type) | uint64_t(direction) << 40 | uint64_t(address & 0xFFFF) << 48;
    const uint64_t high = uint64_t(address >> 16) | uint64_t(counter) << 16 | uint64_t(lastByte) << 56;
    // On a little-endian host the in-memory halves already have this byte order. Otherwise each
    // byte is shifted out explicitly to produce the same 16 bytes.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(block, &low, 8);
        std::memcpy(block + 8, &high, 8);
    } else {
        for (int i = 0; i < 8; ++i) {
            block[i] = uint8_t(low >> (8 * i));
            block[8 + i] = uint8_t(high >> (8 * i));
        }
    }
}

uint32_t Cmac4(const uint8_t* prefix, const uint8_t* message, uint16_t length, const CmacContext& key,
               uint32_t* mic)
{
    uint8_t tag[16];
    // A null prefix gives a CMAC over the message alone, which is the join MIC. A B0 prefix gives
    // the CMAC of B0 followed by the message.
    CmacTag(key, prefix, prefix ? 16 : 0, message, length, tag);
    const uint32_t value = MicFromTag(tag);
    WipeSecret(tag, sizeof tag);
    if (mic)
        *mic = value;
    return value;
}

void DeriveKey(const uint8_t key[16], const uint8_t block[16], uint8_t out[16])
{
    AesKeyContext aes;
    AesSetKey(key, 16, &aes);
    AesEncrypt(block, out, &aes);
    WipeSecret(&aes, sizeof aes);
}

void JoinAcceptBlocks(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out, bool inverse)
{
    AesKeyContext aes;
    AesSetKey(key, 16, &aes);
    // Only whole 16-byte blocks are processed. A length of 33 handles offsets 0 and 16, and
    // out[32] is not written.
    for (uint16_t off = 0; off + 16 <= length; off += 16) {
        if (inverse)
            AesDecrypt(in + off, out + off, &aes);
        else
            AesEncrypt(in + off, out + off, &aes);
    }
    WipeSecret(&aes, sizeof aes);
}

} // namespace

LoraExpandedKey::~LoraExpandedKey()
{
    WipeSecret(m_key, sizeof m_key);
    WipeSecret(&m_cmac, sizeof m_cmac);
}

const CmacContext& LoraExpandedKey::Of(const uint8_t key[16])
{
    // Re-expands only on first use or when the key bytes differ. The returned reference lives as
    // long as this object. In the bare-key overloads the temporary lasts to the end of the full
    // expression, so it covers the whole call.
    if (!m_ready || std::memcmp(m_key, key, sizeof m_key) != 0) {
        std::memcpy(m_key, key, sizeof m_key);
        CmacInit(&m_cmac);
        CmacSetKey(&m_cmac, key);
        m_ready = true;
    }
    return m_cmac;
}

namespace LoRaMac {

uint32_t ComputeMic(const uint8_t* message, uint16_t length, const CmacContext& key, uint32_t address,
                    uint8_t direction, uint32_t frameCounter, uint32_t* mic)
{
    uint8_t b0[16];
    // 0x49 marks B0, and its last byte is the message length cut to 8 bits.
    FillFrameBlock(b0, 0x49, direction, address, frameCounter, uint8_t(length));
    return Cmac4(b0, message, length, key, mic);
}

uint32_t ComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16], uint32_t address,
                    uint8_t direction, uint32_t frameCounter, uint32_t* mic)
{
    return ComputeMic(message, length, LoraExpandedKey().Of(key), address, direction, frameCounter, mic);
}

void PayloadCrypt(const uint8_t* in, uint16_t length, const CmacContext& key, uint32_t address,
                  uint8_t direction, uint32_t frameCounter, uint8_t* out)
{
    uint8_t a[16], s[16];
    uint16_t done = 0;
    // i numbers the A_i blocks from 1. A length of 20 uses block 1 for 16 bytes and block 2 for
    // the remaining 4.
    for (uint8_t i = 1; done < length; ++i) {
        FillFrameBlock(a, 0x01, direction, address, frameCounter, i);
        // The key stream is AES of A_i under the schedule held inside the CMAC context, so no
        // second expansion is needed.
        AesEncrypt(a, s, &key.aes);
        const uint16_t n = length - done < 16 ? uint16_t(length - done) : uint16_t(16);
        uint16_t k = 0;
        // memcpy keeps the word XOR free of alignment needs. A 16-byte chunk takes two word steps,
        // and a 4-byte tail skips straight to the byte loop. Each chunk is read before it is
        // written, so in and out may be the same buffer.
        for (; k + 8 <= n; k = uint16_t(k + 8)) { // eight bytes at a time
            uint64_t text, stream;
            std::memcpy(&text, in + done + k, 8);
            std::memcpy(&stream, s + k, 8);
            text ^= stream;
            std::memcpy(out + done + k, &text, 8);
        }
        for (; k < n; ++k)
            out[done + k] = uint8_t(in[done + k] ^ s[k]);
        done = uint16_t(done + n);
    }
    WipeSecret(s, sizeof s);
}

void PayloadCrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint32_t address,
                  uint8_t direction, uint32_t frameCounter, uint8_t* out)
{
    PayloadCrypt(in, length, LoraExpandedKey().Of(key), address, direction, frameCounter, out);
}

uint32_t JoinComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16], uint32_t* mic)
{
    return Cmac4(nullptr, message, length, LoraExpandedKey().Of(key), mic);
}

void JoinAcceptEncrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out)
{
    // Passing true selects AesDecrypt for the network side.
    JoinAcceptBlocks(in, length, key, out, true);
}

void JoinAcceptDecrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out)
{
    JoinAcceptBlocks(in, length, key, out, false);
}

void JoinComputeSessionKeys(const uint8_t key[16], const uint8_t nonce[6], uint16_t devNonce,
                            uint8_t nwkSKey[16], uint8_t appSKey[16])
{
    // Byte 0 is the key type, bytes 1-6 hold the nonce and bytes 7-8 hold devNonce little-endian;
    // the rest is zero. Only byte 0 changes between the two derivations: 0x01 gives NwkSKey and
    // 0x02 gives AppSKey.
    uint8_t block[16] = {};
    std::memcpy(block + 1, nonce, 6);
    block[7] = uint8_t(devNonce);
    block[8] = uint8_t(devNonce >> 8);
    block[0] = 0x01;
    DeriveKey(key, block, nwkSKey);
    block[0] = 0x02;
    DeriveKey(key, block, appSKey);
}

void ComputeRealKey(const uint8_t key[16], const uint8_t nonce[6], uint8_t realKey[16])
{
    // Unlike the session keys, this block has no type byte: the six nonce bytes start at byte 0.
    uint8_t block[16] = {};
    std::memcpy(block, nonce, 6);
    DeriveKey(key, block, realKey);
}

} // namespace LoRaMac

uint32_t CLoRaIFace::MacComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16],
                                   uint32_t address, uint8_t direction, uint32_t frameCounter, uint32_t* mic)
{
    return LoRaMac::ComputeMic(message, length, key, address, direction, frameCounter, mic);
}

// Encryption and decryption share PayloadCrypt, because XOR with the same key stream undoes
// itself.
void CLoRaIFace::MacPayloadEncrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint32_t address,
                                   uint8_t direction, uint32_t frameCounter, uint8_t* out)
{
    LoRaMac::PayloadCrypt(in, length, key, address, direction, frameCounter, out);
}

void CLoRaIFace::MacPayloadDecrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint32_t address,
                                   uint8_t direction, uint32_t frameCounter, uint8_t* out)
{
    LoRaMac::PayloadCrypt(in, length, key, address, direction, frameCounter, out);
}

uint32_t CLoRaIFace::MacJoinComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16],
                                       uint32_t* mic)
{
    return LoRaMac::JoinComputeMic(message, length, key, mic);
}

void CLoRaIFace::MacJoinAcceptEncrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out)
{
    LoRaMac::JoinAcceptEncrypt(in, length, key, out);
}

void CLoRaIFace::MacJoinAcceptDecrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out)
{
    LoRaMac::JoinAcceptDecrypt(in, length, key, out);
}

void CLoRaIFace::MacJoinComputeSessionKeys(const uint8_t key[16], const uint8_t nonce[6], uint16_t devNonce,
                                           uint8_t nwkSKey[16], uint8_t appSKey[16])
{
    LoRaMac::JoinComputeSessionKeys(key, nonce, devNonce, nwkSKey, appSKey);
}

void CLoRaIFace::MacComputeRealKey(const uint8_t key[16], const uint8_t nonce[6], uint8_t realKey[16])
{
    LoRaMac::ComputeRealKey(key, nonce, realKey);
}

uint32_t CLoRaRandom::Next()
{
    // The multiply wraps modulo 2^32 through uint32 overflow, and the result is then reduced
    // modulo 2147483647. From seed 1 the first value is 1103527590.
    m_seed = m_seed * 1103515245u + 12345u;
    return m_seed % 2147483647u;
}
