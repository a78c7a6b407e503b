#pragma once
#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>

// The texts jsoncpp gives a scalar, produced without building its document:
// Json::Value::asString() and what Json::FastWriter puts on the wire.
namespace JsonText {

// A double as jsoncpp prints it: 17 significant digits, ".0" added when the
// text would read as an integer.
void AppendReal(std::string& out, double value);

// An integer in decimal.
void AppendInteger(std::string& out, int64_t value);
void AppendInteger(std::string& out, uint64_t value);

// A string between quotes with jsoncpp's escapes (non-ASCII as \u).
void AppendQuoted(std::string& out, std::string_view text);

// Byte order of member names, as jsoncpp keeps them; inline, since the
// short names of a packet differ in their first bytes.
inline bool NameLess(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    return a.size() < b.size();
}

} // namespace JsonText

// One scalar member of a document this side writes (the downlink "txpk").
// Setting a value keeps the storage of the one before.
struct JsonScalar {
    enum class Kind { Null, Int, UInt, Real, String, Bool };

    Kind kind = Kind::Null;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double real = 0;
    bool boolean = false;
    std::string string;

    void SetInt(int64_t v);
    void SetUInt(uint64_t v);
    void SetReal(double v);
    void SetString(const char* v);
    void SetBool(bool v);

    std::string Text() const;                   // as Json::Value::asString()
    void AppendLiteral(std::string& out) const; // as Json::FastWriter writes it
    Json::Value ToJson() const;
};
