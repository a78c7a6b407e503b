#pragma once
#include <cstdint>
#include <vector>

// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) over buffers of
// its own. Decoding skips every byte outside the alphabet, padding included.
class CBase64 {
public:
    CBase64() = default;
    virtual ~CBase64() = default;

    // Copies the bytes as the next input; false for no bytes. Drops any
    // earlier input and output.
    bool SetInput(const unsigned char* bytes, uint32_t length);
    // Each answers false without input or while an earlier output is there.
    bool Encode();
    bool Decode();
    // The output, NUL-terminated; null before a conversion.
    const unsigned char* GetOutput() const { return m_hasOutput ? m_output.data() : nullptr; }
    uint32_t GetOutputLength() const { return m_hasOutput ? uint32_t(m_output.size() - 1) : 0; }
    bool Clear();

    static uint32_t EncodedSize(uint32_t inputLength) { return (inputLength + 2) / 3 * 4; }

    // The same conversions into the caller's buffer, with no allocation.
    // EncodeInto writes EncodedSize(length) characters; DecodeInto at most
    // length * 3 / 4 bytes and may write over its own input (out == text).
    // Each answers how many it wrote and adds no NUL.
    static uint32_t EncodeInto(const unsigned char* bytes, uint32_t length, unsigned char* out);
    static uint32_t DecodeInto(const unsigned char* text, uint32_t length, unsigned char* out);

private:
    std::vector<unsigned char> m_input;
    std::vector<unsigned char> m_output; // with the terminating NUL
    bool m_hasOutput = false;
};
