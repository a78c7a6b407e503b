#include "common/base64.h"

#include <array>
#include <cstddef>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

} // namespace

bool CBase64::SetInput(const unsigned char* bytes, uint32_t length)
{
    if (!bytes || length == 0)
        return false;
    Clear();
    m_input.assign(bytes, bytes + length);
    return true;
}

bool CBase64::Encode()
{
    if (m_input.empty() || m_hasOutput)
        return false;
    const size_t n = m_input.size();
    m_output.clear();
    m_output.reserve(EncodedSize(uint32_t(n)) + 1);
    size_t i = 0;
    for (; i + 2 < n; i += 3) {
        const uint32_t v = uint32_t(m_input[i]) << 16 | uint32_t(m_input[i + 1]) << 8 | m_input[i + 2];
        m_output.push_back(kAlphabet[v >> 18 & 63]);
        m_output.push_back(kAlphabet[v >> 12 & 63]);
        m_output.push_back(kAlphabet[v >> 6 & 63]);
        m_output.push_back(kAlphabet[v & 63]);
    }
    if (n - i == 1) {
        const uint32_t v = uint32_t(m_input[i]) << 16;
        m_output.push_back(kAlphabet[v >> 18 & 63]);
        m_output.push_back(kAlphabet[v >> 12 & 63]);
        m_output.push_back('=');
        m_output.push_back('=');
    } else if (n - i == 2) {
        const uint32_t v = uint32_t(m_input[i]) << 16 | uint32_t(m_input[i + 1]) << 8;
        m_output.push_back(kAlphabet[v >> 18 & 63]);
        m_output.push_back(kAlphabet[v >> 12 & 63]);
        m_output.push_back(kAlphabet[v >> 6 & 63]);
        m_output.push_back('=');
    }
    m_output.push_back(0);
    m_hasOutput = true;
    return true;
}

bool CBase64::Decode()
{
    if (m_input.empty() || m_hasOutput)
        return false;
    m_output.clear();
    m_output.reserve((m_input.size() + 3) / 4 * 3 + 1);
    uint32_t acc = 0;
    int count = 0;
    for (unsigned char c : m_input) {
        const int8_t v = kDecode[c];
        if (v < 0)
            continue;
        acc = acc << 6 | uint32_t(v);
        if (++count == 4) {
            m_output.push_back(uint8_t(acc >> 16));
            m_output.push_back(uint8_t(acc >> 8));
            m_output.push_back(uint8_t(acc));
            acc = 0;
            count = 0;
        }
    }
    if (count == 2) {
        m_output.push_back(uint8_t(acc >> 4));
    } else if (count == 3) {
        m_output.push_back(uint8_t(acc >> 10));
        m_output.push_back(uint8_t(acc >> 2));
    }
    m_output.push_back(0);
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
