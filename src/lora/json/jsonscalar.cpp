#include "lora/json/jsonscalar.h"

#include <json/writer.h>

#include <charconv>
#include <cmath>

namespace JsonText {

void AppendReal(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += Json::valueToString(value);
        return;
    }
    // The same digits as printf("%.17g"), which jsoncpp uses, in a fraction
    // of the time.
    char buffer[40];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    const std::string_view text(buffer, size_t(r.ptr - buffer));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}

namespace {

template <class Integer>
void AppendDecimal(std::string& out, Integer value)
{
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

} // namespace

void AppendInteger(std::string& out, int64_t value)
{
    AppendDecimal(out, value);
}

void AppendInteger(std::string& out, uint64_t value)
{
    AppendDecimal(out, value);
}

void AppendQuoted(std::string& out, std::string_view text)
{
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') {
            out += Json::valueToQuotedString(std::string(text).c_str());
            return;
        }
    }
    out += '"';
    out += text;
    out += '"';
}

} // namespace JsonText

void JsonScalar::SetInt(int64_t v)
{
    kind = Kind::Int;
    integer = v;
}

void JsonScalar::SetUInt(uint64_t v)
{
    kind = Kind::UInt;
    unsignedInteger = v;
}

void JsonScalar::SetReal(double v)
{
    kind = Kind::Real;
    real = v;
}

void JsonScalar::SetString(const char* v)
{
    kind = Kind::String;
    string.assign(v);
}

void JsonScalar::SetBool(bool v)
{
    kind = Kind::Bool;
    boolean = v;
}

std::string JsonScalar::Text() const
{
    std::string text;
    switch (kind) {
    case Kind::Null:
        break;
    case Kind::String:
        text = string;
        break;
    default:
        AppendLiteral(text);
        break;
    }
    return text;
}

void JsonScalar::AppendLiteral(std::string& out) const
{
    switch (kind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Int:
        JsonText::AppendInteger(out, integer);
        break;
    case Kind::UInt:
        JsonText::AppendInteger(out, unsignedInteger);
        break;
    case Kind::Real:
        JsonText::AppendReal(out, real);
        break;
    case Kind::String:
        JsonText::AppendQuoted(out, string);
        break;
    case Kind::Bool:
        out += boolean ? "true" : "false";
        break;
    }
}

Json::Value JsonScalar::ToJson() const
{
    switch (kind) {
    case Kind::Null:
        return Json::Value();
    case Kind::Int:
        return Json::Value(Json::Int64(integer));
    case Kind::UInt:
        return Json::Value(Json::UInt64(unsignedInteger));
    case Kind::Real:
        return Json::Value(real);
    case Kind::String:
        return Json::Value(string);
    case Kind::Bool:
        return Json::Value(boolean);
    }
    return Json::Value();
}
