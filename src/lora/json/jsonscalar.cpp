/*
 * Produces the exact texts jsoncpp gives scalars (reals, integers and quoted strings) without
 * building a Json::Value. Non-finite reals and strings holding a character that needs escaping are
 * handed to jsoncpp's own functions. Everything else is formatted here with std::to_chars.
 * WriteReal keeps the texts of the last eight finite reals per thread; AppendReal reaches it
 * through a stack buffer.
 */
#include "lora/json/jsonscalar.h"

#include <json/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace JsonText {

char* WriteReal(char* out, double value)
{
    // Infinities and NaN take jsoncpp's own spelling, cut to kMaxRealText so the caller's buffer
    // always holds them.
    if (!std::isfinite(value)) {
        const std::string text = Json::valueToString(value);
        const size_t length = std::min(text.size(), kMaxRealText);
        std::memcpy(out, text.data(), length);
        return out + length;
    }
    // A gateway repeats a few values (its frequencies, signal figures): the
    // texts of the last ones are kept per thread.
    struct Known {
        uint64_t bits = 0;
        uint8_t length = 0; // 0: empty slot
        char text[kMaxRealText];
    };
    // Eight slots, overwritten round-robin through `next`. The key is the bit pattern, so 0.0 and
    // -0.0 keep separate texts. A length of 0 marks an empty slot, since no formatted real is
    // empty.
    thread_local Known known[8];
    thread_local unsigned next = 0;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (const Known& k : known)
        if (k.length && k.bits == bits) {
            std::memcpy(out, k.text, k.length);
            return out + k.length;
        }
    // The same digits as printf("%.17g"), which jsoncpp uses, in a fraction
    // of the time.
    Known& k = known[next];
    next = (next + 1) % std::size(known);
    // Two characters are held back for ".0". For example, 868100000.0 formats as "868100000", has
    // neither '.' nor 'e', and becomes "868100000.0", while 1e20 gives "1e+20" and is left as it
    // is.
    const std::to_chars_result r = std::to_chars(k.text, k.text + sizeof k.text - 2, value, std::chars_format::general, 17);
    size_t length = size_t(r.ptr - k.text);
    if (std::string_view(k.text, length).find_first_of(".e") == std::string_view::npos) {
        std::memcpy(k.text + length, ".0", 2);
        length += 2;
    }
    k.bits = bits;
    // Fits in uint8_t, since the text is at most kMaxRealText (40) characters.
    k.length = uint8_t(length);
    std::memcpy(out, k.text, length);
    return out + length;
}

void AppendReal(std::string& out, double value)
{
    char text[kMaxRealText];
    out.append(text, WriteReal(text, value));
}

namespace {

template <class Integer>
void AppendDecimal(std::string& out, Integer value)
{
    // 24 characters hold any 64-bit value in decimal: 20 digits plus a sign.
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
    // A single escaped character sends the whole text through jsoncpp, which needs a
    // NUL-terminated copy.
    if (std::any_of(text.begin(), text.end(), IsEscaped)) {
        out += Json::valueToQuotedString(std::string(text).c_str());
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

} // namespace JsonText
