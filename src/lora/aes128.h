#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// AES block cipher (FIPS-197) for 128-, 192- and 256-bit keys. The context
// is the caller's: nothing is kept between calls, so any number of threads
// may encrypt at once, each with its own context.
struct AesKeyContext {
    uint8_t ksch[15 * 16]; // expanded key schedule, one 16-byte round key each
    uint8_t rnd;           // rounds: 10, 12 or 14; 0 when no valid key is set
};

// Expands a 16-, 24- or 32-byte key and answers 0; any other length leaves
// the context without a key and answers 0xFF.
uint8_t AesSetKey(const uint8_t* key, int keyLength, AesKeyContext* ctx);
// One block; `in` and `out` may be the same. 0, or 0xFF without a key.
// Encryption uses the processor's AES instructions where it has them.
uint8_t AesEncrypt(const uint8_t in[16], uint8_t out[16], const AesKeyContext* ctx);
// The same encryption with lookup tables alone, as on processors without.
uint8_t AesEncryptTables(const uint8_t in[16], uint8_t out[16], const AesKeyContext* ctx);
// CBC-MAC steps: for each of the `count` blocks in turn, x := E(x xor
// block), with the round keys loaded once for all of them. 0, or 0xFF
// without a key.
uint8_t AesChain(const uint8_t* const* blocks, int count, uint8_t x[16], const AesKeyContext* ctx);
// The same chain with lookup tables alone.
uint8_t AesChainTables(const uint8_t* const* blocks, int count, uint8_t x[16], const AesKeyContext* ctx);
uint8_t AesDecrypt(const uint8_t in[16], uint8_t out[16], const AesKeyContext* ctx);
// Cipher block chaining over `blocks` blocks; `iv` is updated to carry on
// with the next call. 0, or 1 without a key.
int AesCbcEncrypt(const uint8_t* in, uint8_t* out, int blocks, uint8_t iv[16], const AesKeyContext* ctx);
int AesCbcDecrypt(const uint8_t* in, uint8_t* out, int blocks, uint8_t iv[16], const AesKeyContext* ctx);

// Clears key material: the stores cannot be left out, since the empty
// statement after them is taken to read the memory. Inline, unlike
// explicit_bzero, so a 16-byte block costs a store or two.
inline void WipeSecret(void* p, size_t n)
{
    std::memset(p, 0, n);
    __asm__ __volatile__("" : : "r"(p) : "memory");
}
