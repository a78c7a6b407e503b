#include "lora/json/gatewayrxdoc.h"

#include "lora/json/jsonscalar.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kMaxDepth = 64; // deeper documents are left to jsoncpp
constexpr size_t kUsualMembers = 16; // a forwarder's rxpk has about a dozen
// Up to 18 digits always fit a 64-bit integer.
constexpr size_t kPlainDigits = 18;
// A real without exponent of at most this many characters is within a
// double's range, both ways.
constexpr size_t kSafeRealLength = 300;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal integer of an integral number's text, if it fits 64 bits
// (signed when negative), as its text.
bool AppendInteger(std::string& out, std::string_view number)
{
    const bool negative = !number.empty() && number.front() == '-';
    if (negative)
        number.remove_prefix(1);
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : std::numeric_limits<uint64_t>::max();
    uint64_t value = 0;
    for (const char d : number) {
        const auto digit = uint64_t(d - '0');
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    if (!negative)
        JsonText::AppendInteger(out, value);
    else if (value == limit)
        JsonText::AppendInteger(out, std::numeric_limits<int64_t>::min());
    else
        JsonText::AppendInteger(out, -int64_t(value));
    return true;
}

// jsoncpp's rules for a number's text: an integer that fits 64 bits stays
// one, anything else is read as a double. False when it does not fit one.
bool AppendNumber(std::string& out, std::string_view number)
{
    if (number.find_first_of(".eE") == std::string_view::npos && AppendInteger(out, number))
        return true;
    double value = 0;
    const std::from_chars_result r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc() || r.ptr != number.data() + number.size())
        return false;
    JsonText::AppendReal(out, value);
    return true;
}

// The first quote, backslash or control character in [p, end), or end:
// sixteen bytes at a time where the processor allows.
const char* PlainRunEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, lastControl), v); // v <= 0x1F
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
        if (const int mask = _mm_movemask_epi8(special))
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20)
        ++p;
    return p;
}

// Reads the document's own text, which std::string ends with a NUL: a
// character test that refuses the NUL needs no check of the end first.
class StrictReader {
public:
    explicit StrictReader(GatewayRxDoc& doc)
        : m_doc(doc), m_base(doc.text.data()), m_p(m_base), m_end(m_base + doc.text.size())
    {
    }

    bool Document()
    {
        if (Take('{')) {
            m_doc.isObject = true;
            const bool ok = Object([&](GatewayRxDoc::Span name) {
                const std::string_view text = m_doc.View(name);
                m_doc.hasRxpk = m_doc.hasRxpk || text == "rxpk";
                m_doc.hasStat = m_doc.hasStat || text == "stat";
                if (text.find("rxpk") == std::string_view::npos)
                    return Skip(1);
                GatewayRxDoc::Member member = m_doc.TakeMember();
                member.name = name;
                if (!PacketArray(member))
                    return false;
                PutMember(std::move(member));
                return true;
            });
            if (!ok)
                return false;
        } else if (!Skip(0)) {
            return false;
        }
        SkipSpace();
        return m_p == m_end;
    }

private:
    // Replaces the member of that name or inserts it in name order.
    void PutMember(GatewayRxDoc::Member member)
    {
        std::vector<GatewayRxDoc::Member>& members = m_doc.rxMembers;
        const std::string_view name = m_doc.View(member.name);
        auto at = std::lower_bound(members.begin(), members.end(), name,
                                   [&](const GatewayRxDoc::Member& m, std::string_view n) { return m_doc.View(m.name) < n; });
        if (at != members.end() && m_doc.View(at->name) == name)
            *at = std::move(member);
        else
            members.insert(at, std::move(member));
    }

    void SkipSpace()
    {
        // Forwarders mostly send no white space: one test passes it by.
        if (static_cast<unsigned char>(*m_p) > ' ')
            return;
        while (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')
            ++m_p;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (*m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool AtContainer()
    {
        SkipSpace();
        return *m_p == '{' || *m_p == '[';
    }

    // After '{': `member(name)` reads each value.
    template <class OnMember>
    bool Object(OnMember&& member)
    {
        if (Take('}'))
            return true;
        GatewayRxDoc::Span name;
        do {
            SkipSpace();
            if (!String(name) || !Take(':') || !member(name))
                return false;
        } while (Take(','));
        return Take('}');
    }

    // After '[': `element()` reads each element.
    template <class OnElement>
    bool Array(OnElement&& element)
    {
        if (Take(']'))
            return true;
        do {
            if (!element())
                return false;
        } while (Take(','));
        return Take(']');
    }

    bool Skip(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        if (Take('{'))
            return Object([&](GatewayRxDoc::Span) { return Skip(depth + 1); });
        if (Take('['))
            return Array([&] { return Skip(depth + 1); });
        GatewayRxDoc::Scalar ignored;
        return Scalar(ignored);
    }

    // Packets are read into the member's earlier ones, whose vectors keep
    // their storage; what is left over is dropped at the end.
    bool PacketArray(GatewayRxDoc::Member& member)
    {
        member.isPacketArray = false;
        size_t used = 0;
        bool ok;
        if (!Take('[')) {
            ok = Skip(1);
        } else {
            member.isPacketArray = true;
            ok = Array([&] {
                if (!Take('{')) {
                    member.isPacketArray = false;
                    return Skip(2);
                }
                if (used == member.packets.size())
                    member.packets.emplace_back().reserve(kUsualMembers);
                return Packet(member.packets[used++]);
            });
        }
        member.packets.resize(used);
        return ok;
    }

    // Every member in the order written; a name's last member decides
    // (GatewayRxDoc::Find), so repeated names cost nothing here.
    bool Packet(GatewayRxDoc::Packet& packet)
    {
        size_t used = 0;
        const bool ok = Object([&](GatewayRxDoc::Span name) {
            if (used == packet.size())
                packet.emplace_back();
            GatewayRxDoc::Scalar& member = packet[used++];
            member.name = name;
            if (AtContainer()) {
                member.kind = GatewayRxDoc::Kind::Container;
                member.value = {};
                return Skip(3);
            }
            return Scalar(member);
        });
        packet.resize(used);
        return ok;
    }

    bool Literal(std::string_view word, GatewayRxDoc::Kind kind, GatewayRxDoc::Scalar& out)
    {
        if (size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        out.kind = kind;
        out.value = {};
        return true;
    }

    // Inline in each reader of members: a packet has a dozen scalars.
    __attribute__((always_inline)) bool Scalar(GatewayRxDoc::Scalar& out)
    {
        SkipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            out.kind = GatewayRxDoc::Kind::Text;
            return String(out.value);
        case 't':
            return Literal("true", GatewayRxDoc::Kind::True, out);
        case 'f':
            return Literal("false", GatewayRxDoc::Kind::False, out);
        case 'n':
            return Literal("null", GatewayRxDoc::Kind::Null, out);
        default:
            return Number(out);
        }
    }

    GatewayRxDoc::Span SpanOf(const char* begin, const char* end) const
    {
        return {uint32_t(begin - m_base), uint32_t(end - begin)};
    }

    // A string without escapes, as forwarders write names and values, is
    // its own place in the text.
    bool String(GatewayRxDoc::Span& out)
    {
        if (*m_p != '"') // the NUL after the text is no quote
            return false;
        char* const start = ++m_p;
        char* const stop = const_cast<char*>(PlainRunEnd(start, m_end));
        if (*stop == '"') {
            out = SpanOf(start, stop);
            m_p = stop + 1;
            return true;
        }
        m_p = stop;
        return EscapedString(start, out);
    }

    // The rest of a string from its first special character on, unescaped
    // in place: the text never grows.
    bool EscapedString(char* const start, GatewayRxDoc::Span& out)
    {
        char* w = m_p;
        while (m_p < m_end) {
            char* run = m_p;
            m_p = const_cast<char*>(PlainRunEnd(m_p, m_end));
            if (w != run)
                std::memmove(w, run, size_t(m_p - run));
            w += m_p - run;
            if (m_p == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out = SpanOf(start, w);
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (m_end - m_p < 2) // at a backslash
                return false;
            static constexpr char kFrom[] = "\"\\/bfnrt";
            static constexpr char kTo[] = "\"\\/\b\f\n\r\t";
            const char* escape = std::char_traits<char>::find(kFrom, 8, m_p[1]);
            if (!escape)
                return false; // \u and anything else: left to jsoncpp
            *w++ = kTo[escape - kFrom];
            m_p += 2;
        }
        return false;
    }

    void Digits()
    {
        while (IsDigit(*m_p))
            ++m_p;
    }

    // Read as written; what jsoncpp would write otherwise is converted only
    // when asked for, but a number out of a double's range is declined here.
    bool Number(GatewayRxDoc::Scalar& out)
    {
        const char* start = m_p;
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        if (!IsDigit(*m_p))
            return false;
        const char* digits = m_p;
        if (*m_p == '0')
            ++m_p;
        else
            Digits();
        bool integral = true;
        bool exponent = false;
        if (*m_p == '.') {
            ++m_p;
            if (!IsDigit(*m_p))
                return false;
            Digits();
            integral = false;
        }
        if (*m_p == 'e' || *m_p == 'E') {
            ++m_p;
            if (*m_p == '+' || *m_p == '-')
                ++m_p;
            if (!IsDigit(*m_p))
                return false;
            Digits();
            integral = false;
            exponent = true;
        }
        out.value = SpanOf(start, m_p);
        // The grammar allows no leading zero: short integers are their own
        // text, only "-0" reads as 0.
        if (integral && size_t(m_p - digits) <= kPlainDigits && !(negative && *digits == '0')) {
            out.kind = GatewayRxDoc::Kind::Text;
            return true;
        }
        out.kind = GatewayRxDoc::Kind::Number;
        if (!exponent && size_t(m_p - start) <= kSafeRealLength)
            return true;
        return FitsDouble(std::string_view(start, size_t(m_p - start)));
    }

    // Apart, so that the string it needs does not weigh on every number.
    static __attribute__((noinline)) bool FitsDouble(std::string_view number)
    {
        std::string ignored;
        return AppendNumber(ignored, number);
    }

    GatewayRxDoc& m_doc;
    char* m_base;
    char* m_p;
    char* m_end;
};

} // namespace

std::string_view GatewayRxDoc::Text(const Scalar& scalar, std::string& scratch) const
{
    switch (scalar.kind) {
    case Kind::Text:
        return View(scalar.value);
    case Kind::Number:
        scratch.clear();
        AppendNumber(scratch, View(scalar.value));
        return scratch;
    case Kind::True:
        return "true";
    case Kind::False:
        return "false";
    case Kind::Null:
    case Kind::Container:
        break;
    }
    return {};
}

const GatewayRxDoc::Scalar* GatewayRxDoc::Find(const Packet& packet, std::string_view name) const
{
    for (auto it = packet.rbegin(); it != packet.rend(); ++it)
        if (std::string_view(text.data() + it->name.at, it->name.size) == name)
            return it->kind == Kind::Container ? nullptr : &*it;
    return nullptr;
}

void GatewayRxDoc::Clear()
{
    text.clear();
    isObject = false;
    hasRxpk = false;
    hasStat = false;
    constexpr size_t kKept = 4; // a forwarder sends one "rxpk"
    for (Member& member : rxMembers)
        if (recycled.size() < kKept)
            recycled.push_back(std::move(member));
    rxMembers.clear();
}

void GatewayRxDoc::Swap(GatewayRxDoc& other) noexcept
{
    text.swap(other.text);
    std::swap(isObject, other.isObject);
    std::swap(hasRxpk, other.hasRxpk);
    std::swap(hasStat, other.hasStat);
    rxMembers.swap(other.rxMembers);
    recycled.swap(other.recycled);
}

GatewayRxDoc::Member GatewayRxDoc::TakeMember()
{
    if (recycled.empty())
        return {};
    Member member = std::move(recycled.back());
    recycled.pop_back();
    return member;
}

const GatewayRxDoc::Member* GatewayRxDoc::FirstRxMember() const
{
    return rxMembers.empty() ? nullptr : &rxMembers.front();
}

namespace GatewayRxReader {

bool ReadStrict(const char* begin, const char* end, GatewayRxDoc& doc)
{
    doc.Clear();
    doc.text.assign(begin, end);
    return StrictReader(doc).Document();
}

void FromJson(const Json::Value& root, GatewayRxDoc& doc)
{
    doc.Clear();
    auto put = [&](std::string_view text) {
        const GatewayRxDoc::Span span{uint32_t(doc.text.size()), uint32_t(text.size())};
        doc.text.append(text);
        return span;
    };
    doc.isObject = root.isObject();
    if (!doc.isObject)
        return;
    doc.hasRxpk = root.isMember("rxpk");
    doc.hasStat = root.isMember("stat");
    for (const std::string& name : root.getMemberNames()) {
        if (name.find("rxpk") == std::string::npos)
            continue;
        const Json::Value& value = root[name];
        GatewayRxDoc::Member member;
        member.name = put(name);
        member.isPacketArray = value.isArray();
        for (const Json::Value& element : value) {
            if (!member.isPacketArray || !element.isObject()) {
                member.isPacketArray = false;
                break;
            }
            GatewayRxDoc::Packet& packet = member.packets.emplace_back();
            for (auto it = element.begin(); it != element.end(); ++it)
                if (!it->isArray() && !it->isObject())
                    packet.push_back({put(it.name()), put(it->asString()), GatewayRxDoc::Kind::Text});
        }
        doc.rxMembers.push_back(std::move(member)); // getMemberNames is in name order
    }
}

} // namespace GatewayRxReader
