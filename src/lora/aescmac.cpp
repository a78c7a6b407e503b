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

void AbsorbBlock(CmacContext* ctx, const uint8_t block[16])
{
    for (int i = 0; i < 16; ++i)
        ctx->x[i] ^= block[i];
    AesEncrypt(ctx->x, ctx->x, &ctx->aes);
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
    explicit_bzero(l, sizeof l);
}

void CmacUpdate(CmacContext* ctx, const uint8_t* data, size_t length)
{
    while (length > 0) {
        if (ctx->held == 16) {
            // A full block is only absorbed once more data shows it is not the last.
            AbsorbBlock(ctx, ctx->last);
            ctx->held = 0;
        }
        const size_t take = std::min<size_t>(16 - ctx->held, length);
        std::memcpy(ctx->last + ctx->held, data, take);
        ctx->held += uint32_t(take);
        data += take;
        length -= take;
    }
}

void CmacFinal(uint8_t tag[16], CmacContext* ctx)
{
    uint8_t block[16];
    const uint8_t* subkey = ctx->k1;
    if (ctx->held == 16) {
        std::memcpy(block, ctx->last, 16);
    } else {
        subkey = ctx->k2;
        std::memset(block, 0, 16);
        std::memcpy(block, ctx->last, ctx->held);
        block[ctx->held] = 0x80;
    }
    for (int i = 0; i < 16; ++i)
        block[i] ^= subkey[i];
    AbsorbBlock(ctx, block);
    std::memcpy(tag, ctx->x, 16);
    explicit_bzero(block, sizeof block); // holds the subkey's bits
}
