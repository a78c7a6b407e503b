#include "lora/aescmac.h"

#include <algorithm>
#include <cstring>

namespace {

// Doubling in GF(2^128) with the constant Rb = 0x87.
void ShiftSubkey(const uint8_t in[16], uint8_t out[16])
{
    const uint8_t carry = in[0] & 0x80;
    for (int i = 0; i < 15; ++i)
        out[i] = uint8_t((in[i] << 1) | (in[i + 1] >> 7));
    out[15] = uint8_t(in[15] << 1);
    if (carry)
        out[15] ^= 0x87;
}

} // namespace

void CmacInit(CmacContext* ctx)
{
    std::memset(ctx, 0, sizeof *ctx);
}

void CmacSetKey(CmacContext* ctx, const uint8_t key[16])
{
    AesSetKey(key, 16, &ctx->aes);
    uint8_t l[16] = {};
    AesEncrypt(l, l, &ctx->aes);
    ShiftSubkey(l, ctx->k1);
    ShiftSubkey(ctx->k1, ctx->k2);
    WipeSecret(l, sizeof l);
}

void CmacTag(const CmacContext& key, const uint8_t* first, size_t firstLength, const uint8_t* second,
             size_t secondLength, uint8_t tag[16])
{
    // Blocks are read where they lie; only the one that spans both parts,
    // and the last, are put together. They go through the cipher in groups,
    // each with its round keys loaded once.
    constexpr int kGroup = 8;
    const size_t total = firstLength + secondLength;
    const size_t lastAt = total == 0 ? 0 : (total - 1) / 16 * 16;
    auto gather = [&](size_t at, size_t length, uint8_t* out) {
        const size_t fromFirst = at < firstLength ? std::min(length, firstLength - at) : 0;
        if (fromFirst != 0)
            std::memcpy(out, first + at, fromFirst);
        if (length > fromFirst)
            std::memcpy(out + fromFirst, second + (at + fromFirst - firstLength), length - fromFirst);
    };
    uint8_t x[16] = {};
    uint8_t spanning[16];
    uint8_t last[16] = {}; // a short last block's padding zeros stand already
    const uint8_t* group[kGroup];
    int grouped = 0;
    for (size_t at = 0; at < lastAt; at += 16) {
        const uint8_t* bytes = spanning;
        if (at + 16 <= firstLength)
            bytes = first + at;
        else if (at >= firstLength)
            bytes = second + (at - firstLength);
        else
            gather(at, 16, spanning);
        group[grouped++] = bytes;
        if (grouped == kGroup) {
            AesChain(group, grouped, x, &key.aes);
            grouped = 0;
        }
    }
    const size_t lastLength = total - lastAt;
    const uint8_t* subkey = key.k1;
    gather(lastAt, lastLength, last);
    if (lastLength < 16) {
        subkey = key.k2;
        last[lastLength] = 0x80;
    }
    for (int i = 0; i < 16; ++i)
        last[i] ^= subkey[i];
    group[grouped++] = last;
    AesChain(group, grouped, x, &key.aes);
    std::memcpy(tag, x, 16);
    WipeSecret(x, sizeof x);
    WipeSecret(last, sizeof last);
}
