/*
 * Converts bytes to Base64 and back, either into caller buffers with the static EncodeInto and
 * DecodeInto or through an object that owns a copied input and a NUL-terminated output. The object
 * is used in order: SetInput, then one Encode or Decode, then GetOutput; a second conversion needs
 * Clear or a new SetInput first. Decoding reads whole groups of four with lookup tables built at
 * compile time and falls back to one character at a time at the first group holding any byte
 * outside the alphabet.
 */
#include "common/base64.h"

#include <array>
#include <cstddef>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte maps to its six-bit value, or -1 when it is not in the alphabet.
constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kAlphabet[i])] = int8_t(i);
    return t;
}

constexpr auto kDecode = MakeDecodeTable();

// A character's six bits at their place in a group of four (shift 18, 12,
// 6 or 0); a byte outside the alphabet sets the top byte.
constexpr uint32_t kOutside = 0xFF000000u;
// Valid values fill only the low 24 bits, so ORing the four lookups of a group sets the top byte
// exactly when one of its bytes is outside the alphabet.
constexpr std::array<uint32_t, 256> MakePlacedTable(int shift)
{
    std::array<uint32_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = kDecode[size_t(c)] < 0 ? kOutside : uint32_t(kDecode[size_t(c)]) << shift;
    return t;
}

constexpr auto kPlaced18 = MakePlacedTable(18);
constexpr auto kPlaced12 = MakePlacedTable(12);
constexpr auto kPlaced6 = MakePlacedTable(6);
constexpr auto kPlaced0 = MakePlacedTable(0);

} // namespace

bool CBase64::SetInput(const unsigned char* bytes, uint32_t length)
{
    // A refused input leaves any earlier input and output as they were.
    if (!bytes || length == 0)
        return false;
    Clear();
    m_input.assign(bytes, bytes + length);
    return true;
}

uint32_t CBase64::EncodeInto(const unsigned char* bytes, uint32_t length, unsigned char* out)
{
    unsigned char* o = out;
    uint32_t i = 0;
    for (; i + 2 < length; i += 3) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        *o++ = kAlphabet[v >> 18 & 63];
        *o++ = kAlphabet[v >> 12 & 63];
        *o++ = kAlphabet[v >> 6 & 63];
        *o++ = kAlphabet[v & 63];
    }
    // A left-over single byte yields two characters and "==", two bytes yield three and "=".
    if (length - i == 1) {
        const uint32_t v = uint32_t(bytes[i]) << 16;
        *o++ = kAlphabet[v >> 18 & 63];
        *o++ = kAlphabet[v >> 12 & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (length - i == 2) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        *o++ = kAlphabet[v >> 18 & 63];
        *o++ = kAlphabet[v >> 12 & 63];
        *o++ = kAlphabet[v >> 6 & 63];
        *o++ = '=';
    }
    return uint32_t(o - out);
}

uint32_t CBase64::DecodeInto(const unsigned char* text, uint32_t length, unsigned char* out)
{
    // Every 4 characters read give 3 bytes, so the writing never overtakes
    // the reading when both share a buffer.
    unsigned char* o = out;
    // Whole groups of four alphabet characters, as senders write them; from
    // the first group with any other byte in it, one character at a time.
    uint32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        // "TWFu" gives 19<<18 | 22<<12 | 5<<6 | 46 = 0x4D616E, written as the bytes "Man".
        const uint32_t v = kPlaced18[text[i]] | kPlaced12[text[i + 1]] | kPlaced6[text[i + 2]] | kPlaced0[text[i + 3]];
        if (v & kOutside)
            break;
        o[0] = uint8_t(v >> 16);
        o[1] = uint8_t(v >> 8);
        o[2] = uint8_t(v);
        o += 3;
    }
    uint32_t acc = 0;
    int count = 0;
    // Bytes outside the alphabet, "=" included, are skipped wherever they are; each fourth valid
    // character completes three bytes.
    for (; i < length; ++i) {
        const int8_t v = kDecode[text[i]];
        if (v < 0)
            continue;
        acc = acc << 6 | uint32_t(v);
        if (++count == 4) {
            *o++ = uint8_t(acc >> 16);
            *o++ = uint8_t(acc >> 8);
            *o++ = uint8_t(acc);
            acc = 0;
            count = 0;
        }
    }
    // Two leftover characters hold 12 bits, one byte; three hold 18 bits, two bytes. "TQ" gives
    // acc 0x4D0, whose top eight bits 0x4D are "M". A single leftover character adds nothing.
    if (count == 2) {
        *o++ = uint8_t(acc >> 4);
    } else if (count == 3) {
        *o++ = uint8_t(acc >> 10);
        *o++ = uint8_t(acc >> 2);
    }
    return uint32_t(o - out);
}

bool CBase64::Encode()
{
    if (m_input.empty() || m_hasOutput)
        return false;
    m_output.resize(EncodedSize(uint32_t(m_input.size())) + 1);
    // The buffer is sized first to the largest result plus the NUL, then cut to what was written
    // plus the NUL.
    m_output.resize(EncodeInto(m_input.data(), uint32_t(m_input.size()), m_output.data()) + 1);
    m_output.back() = 0;
    m_hasOutput = true;
    return true;
}

bool CBase64::Decode()
{
    if (m_input.empty() || m_hasOutput)
        return false;
    // Every four input bytes give at most three output bytes, so this bounds the decoded size
    // before it is cut to what was written.
    m_output.resize((m_input.size() + 3) / 4 * 3 + 1);
    m_output.resize(DecodeInto(m_input.data(), uint32_t(m_input.size()), m_output.data()) + 1);
    m_output.back() = 0;
    m_hasOutput = true;
    return true;
}

bool CBase64::Clear()
{
    m_input.clear();
    m_output.clear();
    m_hasOutput = false;
    return true;
}
