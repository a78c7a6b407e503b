/*
 * Implements AES encryption and decryption over a key schedule that the caller holds, plus CBC and
 * the CBC-MAC chaining step. The S-box, its inverse and a table that combines SubBytes with
 * MixColumns are all built at compile time from GF(2^8) arithmetic. AesSetKey must run first: it
 * fills `ksch` and `rnd`, and every other entry refuses (0xFF, or 1 for CBC) while `rnd` is 0. On
 * x86, encryption and chaining use the AES instructions when the processor reports them and fall
 * back to the tables otherwise. Decryption always goes byte by byte. The only state that outlives
 * a call is the constant tables and the cached processor check.
 */
#include "lora/aes128.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The tables are computed at compile time from the field arithmetic, so
// they are constants and no call writes shared storage.
constexpr uint8_t XTime(uint8_t x)
{
    // Multiplies by x in GF(2^8). When the top bit is shifted out, the product is reduced by the
    // AES field polynomial. For example, XTime(0x80) gives 0x1B.
    return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

// Shift-and-add multiplication: for each set bit of `b`, the matching doubling of `a` is XORed
// into `p`. For GfMul(2, 3): p = 2, then a = 4 and p = 6, so the result is 6.
constexpr uint8_t GfMul(uint8_t a, uint8_t b)
{
    uint8_t p = 0;
    while (b) {
        if (b & 1)
            p ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return p;
}

constexpr std::array<uint8_t, 256> MakeSbox()
{
    std::array<uint8_t, 256> box{};
    for (int x = 0; x < 256; ++x) {
        uint8_t inv = 0;
        if (x) {
            // Finds the multiplicative inverse by a plain search over all nonzero values. This is
            // affordable only because it runs at compile time. Zero has no inverse and keeps 0.
            for (int y = 1; y < 256; ++y) {
                if (GfMul(uint8_t(x), uint8_t(y)) == 1) {
                    inv = uint8_t(y);
                    break;
                }
            }
        }
        uint8_t s = inv;
        // The affine step XORs the inverse with its rotations by 1 to 4 bits. Adding 0x63 makes
        // S(0) = 0x63.
        for (int r = 1; r <= 4; ++r)
            s ^= uint8_t((inv << r) | (inv >> (8 - r)));
        box[size_t(x)] = uint8_t(s ^ 0x63);
    }
    return box;
}

constexpr std::array<uint8_t, 256> kSbox = MakeSbox();

constexpr std::array<uint8_t, 256> MakeInvSbox()
{
    std::array<uint8_t, 256> inv{};
    // The S-box is a permutation, so inverting it entry by entry fills every slot exactly once.
    for (int x = 0; x < 256; ++x)
        inv[kSbox[size_t(x)]] = uint8_t(x);
    return inv;
}

constexpr std::array<uint8_t, 256> kInvSbox = MakeInvSbox();

// Encryption round table: SubBytes and MixColumns of one byte as a column
// word (byte 0 in the low bits); the other three rows are rotations of it.
constexpr std::array<uint32_t, 256> MakeEncTable()
{
    std::array<uint32_t, 256> t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = kSbox[size_t(x)];
        // Column word for a byte in row 0: rows 0 to 3 get 2·s, s, s and 3·s. Rotl8 moves this
        // pattern down one row at a time for bytes from the other rows.
        t[size_t(x)] = uint32_t(GfMul(s, 2)) | uint32_t(s) << 8 | uint32_t(s) << 16 | uint32_t(GfMul(s, 3)) << 24;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kTe = MakeEncTable();

constexpr uint32_t Rotl8(uint32_t w)
{
    return (w << 8) | (w >> 24);
}

// Little-endian load: byte 0 of a column lands in the low bits, matching kTe's layout.
uint32_t Load32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Store32(uint8_t* p, uint32_t w)
{
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}

void InvMixColumns(uint8_t st[16])
{
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = st + 4 * c;
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // The inverse MixColumns coefficients 14, 11, 13 and 9, rotated one place for each output
        // row.
        col[0] = uint8_t(GfMul(a0, 14) ^ GfMul(a1, 11) ^ GfMul(a2, 13) ^ GfMul(a3, 9));
        col[1] = uint8_t(GfMul(a0, 9) ^ GfMul(a1, 14) ^ GfMul(a2, 11) ^ GfMul(a3, 13));
        col[2] = uint8_t(GfMul(a0, 13) ^ GfMul(a1, 9) ^ GfMul(a2, 14) ^ GfMul(a3, 11));
        col[3] = uint8_t(GfMul(a0, 11) ^ GfMul(a1, 13) ^ GfMul(a2, 9) ^ GfMul(a3, 14));
    }
}

void AddRoundKey(uint8_t st[16], const uint8_t* rk)
{
    for (int i = 0; i < 16; ++i)
        st[i] ^= rk[i];
}

} // namespace

uint8_t AesSetKey(const uint8_t* key, int keyLength, AesKeyContext* ctx)
{
    // A null context returns 0xFF and writes nothing.
    if (!ctx)
        return 0xFF;
    if (!key || (keyLength != 16 && keyLength != 24 && keyLength != 32)) {
        // A bad key still clears `rnd`, so a context that held a key before cannot be used by
        // mistake.
        ctx->rnd = 0;
        return 0xFF;
    }
    // 16 bytes give nk = 4, 10 rounds and 44 words (176 bytes). 32 bytes give nk = 8, 14 rounds
    // and 60 words, which fills all 240 bytes of `ksch`.
    const int nk = keyLength / 4;
    const int rounds = nk + 6;
    const int words = 4 * (rounds + 1);
    std::memcpy(ctx->ksch, key, size_t(keyLength));
    uint8_t rcon = 1;
    for (int i = nk; i < words; ++i) {
        uint8_t t[4];
        std::memcpy(t, ctx->ksch + 4 * (i - 1), 4);
        // On each nk-th word: RotWord, SubWord, then the round constant in byte 0. The constant
        // doubles each time through XTime: 1, 2, 4, …, 0x80, 0x1B, 0x36.
        if (i % nk == 0) {
            const uint8_t first = t[0];
            t[0] = uint8_t(kSbox[t[1]] ^ rcon);
            t[1] = kSbox[t[2]];
            t[2] = kSbox[t[3]];
            t[3] = kSbox[first];
            rcon = XTime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            for (auto& b : t)
                b = kSbox[b];
        }
        for (int j = 0; j < 4; ++j)
            ctx->ksch[4 * i + j] = uint8_t(ctx->ksch[4 * (i - nk) + j] ^ t[j]);
    }
    ctx->rnd = uint8_t(rounds);
    return 0;
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

bool HasAesInstructions()
{
    // A function-local static, so the CPUID check runs only on the first call.
    static const bool has = __builtin_cpu_supports("aes");
    return has;
}

// The round keys are the schedule's bytes as they stand; the round count
// fixed at compile time unrolls the rounds.
template <int Rounds>
__attribute__((target("aes,sse2"))) void EncryptRounds(const uint8_t in[16], uint8_t out[16], const AesKeyContext& ctx)
{
    auto roundKey = [&](int r) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ctx.ksch + 16 * r)); };
    // The initial AddRoundKey comes first. Rounds 1 to Rounds−1 use aesenc, and the last one uses
    // aesenclast, which leaves out MixColumns.
    __m128i state = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), roundKey(0));
#pragma GCC unroll 15
    for (int r = 1; r < Rounds; ++r)
        state = _mm_aesenc_si128(state, roundKey(r));
    state = _mm_aesenclast_si128(state, roundKey(Rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), state);
}

void EncryptWithInstructions(const uint8_t in[16], uint8_t out[16], const AesKeyContext& ctx)
{
    // AesSetKey sets only 10, 12 or 14 rounds, so the default case stands for 14.
    switch (ctx.rnd) {
    case 10:
        EncryptRounds<10>(in, out, ctx);
        break;
    case 12:
        EncryptRounds<12>(in, out, ctx);
        break;
    default:
        EncryptRounds<14>(in, out, ctx);
        break;
    }
}

// The round count fixed at compile time keeps every round key in a register.
template <int Rounds>
__attribute__((target("aes,sse2"))) void ChainWithInstructions(const uint8_t* const* blocks, int count, uint8_t x[16],
                                                                const AesKeyContext& ctx)
{
    __m128i keys[Rounds + 1];
#pragma GCC unroll 15
    for (int r = 0; r <= Rounds; ++r)
        keys[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ctx.ksch + 16 * r));
    __m128i state = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    // Each block is XORed into the running state before the whitening key. This is x := E(x xor
    // block) without storing x between blocks.
    for (int i = 0; i < count; ++i) {
        state = _mm_xor_si128(state, _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[i])));
        state = _mm_xor_si128(state, keys[0]);
#pragma GCC unroll 15
        for (int r = 1; r < Rounds; ++r)
            state = _mm_aesenc_si128(state, keys[r]);
        state = _mm_aesenclast_si128(state, keys[Rounds]);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(x), state);
}

} // namespace

uint8_t AesEncrypt(const uint8_t in[16], uint8_t out[16], const AesKeyContext* ctx)
{
    // With no key, the table path is taken just to return its 0xFF.
    if (!ctx || ctx->rnd == 0 || !HasAesInstructions())
        return AesEncryptTables(in, out, ctx);
    EncryptWithInstructions(in, out, *ctx);
    return 0;
}

uint8_t AesChain(const uint8_t* const* blocks, int count, uint8_t x[16], const AesKeyContext* ctx)
{
    if (!ctx || ctx->rnd == 0 || !HasAesInstructions())
        return AesChainTables(blocks, count, x, ctx);
    switch (ctx->rnd) {
    case 10:
        ChainWithInstructions<10>(blocks, count, x, *ctx);
        break;
    case 12:
        ChainWithInstructions<12>(blocks, count, x, *ctx);
        break;
    default:
        ChainWithInstructions<14>(blocks, count, x, *ctx);
        break;
    }
    return 0;
}

#else

uint8_t AesEncrypt(const uint8_t in[16], uint8_t out[16], const AesKeyContext* ctx)
{
    return AesEncryptTables(in, out, ctx);
}

uint8_t AesChain(const uint8_t* const* blocks, int count, uint8_t x[16], const AesKeyContext* ctx)
{
    return AesChainTables(blocks, count, x, ctx);
}

#endif

uint8_t AesEncryptTables(const uint8_t in[16], uint8_t out[16], const AesKeyContext* ctx)
{
    if (!ctx || ctx->rnd == 0)
        return 0xFF;
    const uint8_t* rk = ctx->ksch;
    // Each word is one state column. The first AddRoundKey is folded into the load.
    uint32_t s0 = Load32(in) ^ Load32(rk), s1 = Load32(in + 4) ^ Load32(rk + 4);
    uint32_t s2 = Load32(in + 8) ^ Load32(rk + 8), s3 = Load32(in + 12) ^ Load32(rk + 12);
    // Column c of the next state takes row r from column c + r (ShiftRows).
    auto column = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return kTe[a & 0xFF] ^ Rotl8(kTe[(b >> 8) & 0xFF]) ^ Rotl8(Rotl8(kTe[(c >> 16) & 0xFF]))
            ^ Rotl8(Rotl8(Rotl8(kTe[d >> 24])));
    };
    // Runs rnd − 1 full rounds: 9 for a 128-bit key. The last round follows below without
    // MixColumns.
    for (int r = 1; r < ctx->rnd; ++r) {
        rk += 16;
        const uint32_t t0 = column(s0, s1, s2, s3) ^ Load32(rk);
        const uint32_t t1 = column(s1, s2, s3, s0) ^ Load32(rk + 4);
        const uint32_t t2 = column(s2, s3, s0, s1) ^ Load32(rk + 8);
        const uint32_t t3 = column(s3, s0, s1, s2) ^ Load32(rk + 12);
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 16;
    // The final round does SubBytes and ShiftRows only, so it reads the plain S-box instead of
    // kTe.
    auto last = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return uint32_t(kSbox[a & 0xFF]) | uint32_t(kSbox[(b >> 8) & 0xFF]) << 8
            | uint32_t(kSbox[(c >> 16) & 0xFF]) << 16 | uint32_t(kSbox[d >> 24]) << 24;
    };
    const uint32_t t0 = last(s0, s1, s2, s3) ^ Load32(rk);
    const uint32_t t1 = last(s1, s2, s3, s0) ^ Load32(rk + 4);
    const uint32_t t2 = last(s2, s3, s0, s1) ^ Load32(rk + 8);
    const uint32_t t3 = last(s3, s0, s1, s2) ^ Load32(rk + 12);
    // All of `in` was read before the first store, so `in` and `out` may be the same buffer.
    Store32(out, t0);
    Store32(out + 4, t1);
    Store32(out + 8, t2);
    Store32(out + 12, t3);
    return 0;
}

uint8_t AesChainTables(const uint8_t* const* blocks, int count, uint8_t x[16], const AesKeyContext* ctx)
{
    if (!ctx || ctx->rnd == 0)
        return 0xFF;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 16; ++k)
            x[k] ^= blocks[i][k];
        // Encrypting in place works because AesEncryptTables reads its input in full before
        // writing.
        AesEncryptTables(x, x, ctx);
    }
    return 0;
}

uint8_t AesDecrypt(const uint8_t in[16], uint8_t out[16], const AesKeyContext* ctx)
{
    if (!ctx || ctx->rnd == 0)
        return 0xFF;
    uint8_t st[16];
    std::memcpy(st, in, 16);
    // Starts from the last round key and walks the schedule backwards. For 10 rounds, the loop
    // runs r = 9 down to 0, and InvMixColumns runs 9 times.
    AddRoundKey(st, ctx->ksch + 16 * ctx->rnd);
    for (int r = ctx->rnd - 1; r >= 0; --r) {
        // InvShiftRows: row k moves k columns to the right.
        uint8_t t[16];
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                t[4 * ((c + row) % 4) + row] = st[4 * c + row];
        for (int i = 0; i < 16; ++i)
            st[i] = kInvSbox[t[i]];
        AddRoundKey(st, ctx->ksch + 16 * r);
        // Round 0 is the initial whitening of encryption, which had no MixColumns to undo.
        if (r > 0)
            InvMixColumns(st);
    }
    std::memcpy(out, st, 16);
    return 0;
}

int AesCbcEncrypt(const uint8_t* in, uint8_t* out, int blocks, uint8_t iv[16], const AesKeyContext* ctx)
{
    if (!ctx || ctx->rnd == 0)
        return 1;
    for (int b = 0; b < blocks; ++b) {
        // `iv` holds the chaining value. After the loop it holds the last ciphertext block, ready
        // for the next call.
        for (int i = 0; i < 16; ++i)
            iv[i] ^= in[16 * b + i];
        AesEncrypt(iv, iv, ctx);
        std::memcpy(out + 16 * b, iv, 16);
    }
    return 0;
}

int AesCbcDecrypt(const uint8_t* in, uint8_t* out, int blocks, uint8_t iv[16], const AesKeyContext* ctx)
{
    if (!ctx || ctx->rnd == 0)
        return 1;
    for (int b = 0; b < blocks; ++b) {
        uint8_t cipher[16], plain[16];
        // The ciphertext is copied first because writing `out` would overwrite it when the buffers
        // are shared, and it is needed as the next `iv`.
        std::memcpy(cipher, in + 16 * b, 16); // `in` may be `out`
        AesDecrypt(cipher, plain, ctx);
        for (int i = 0; i < 16; ++i)
            out[16 * b + i] = uint8_t(plain[i] ^ iv[i]);
        std::memcpy(iv, cipher, 16);
    }
    return 0;
}
