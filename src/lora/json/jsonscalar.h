#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The texts jsoncpp gives a scalar, produced without building its document:
// Json::Value::asString() and what its writers put on the wire.
namespace JsonText {

// A double as jsoncpp prints it: 17 significant digits, ".0" added when the
// text would read as an integer.
void AppendReal(std::string& out, double value);
// The same text written at `out`, which has room for kMaxRealText
// characters; answers where it ends.
inline constexpr size_t kMaxRealText = 40;
char* WriteReal(char* out, double value);

// An integer in decimal.
void AppendInteger(std::string& out, int64_t value);
void AppendInteger(std::string& out, uint64_t value);

// True for a character jsoncpp writes escaped inside a string.
inline bool IsEscaped(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u >= 0x80 || c == '"' || c == '\\';
}

// A string between quotes with jsoncpp's escapes (non-ASCII as \u).
void AppendQuoted(std::string& out, std::string_view text);

} // namespace JsonText
