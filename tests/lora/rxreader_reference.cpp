// The one-pass reader of gateway JSON as it was before it read members in
// place: each name and value copied into strings of its own. Kept as the
// reference the reader in src/lora/json is compared with.
#include "rxreader_reference.h"

#include "lora/json/jsonscalar.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kMaxDepth = 64; // deeper documents are left to jsoncpp

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Replaces the member of that name or inserts it in name order.
void PutMember(std::vector<ReferenceRxDoc::Member>& members, ReferenceRxDoc::Member member)
{
    auto at = std::lower_bound(members.begin(), members.end(), member.name,
                               [](const ReferenceRxDoc::Member& m, const std::string& n) { return m.name < n; });
    if (at != members.end() && at->name == member.name)
        *at = std::move(member);
    else
        members.insert(at, std::move(member));
}

// A cheap spread of member names over 64 bits.
unsigned NameBit(const std::string& name)
{
    if (name.empty())
        return 0;
    return unsigned(name.size() * 31 + static_cast<unsigned char>(name.front()) * 7 +
                    static_cast<unsigned char>(name.back())) % 64;
}

constexpr size_t kUsualMembers = 16; // a forwarder's rxpk has about a dozen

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

class StrictReader {
public:
    StrictReader(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    bool Document(ReferenceRxDoc& doc)
    {
        doc = {};
        if (Take('{')) {
            doc.isObject = true;
            const bool ok = Object([&](const std::string& name) {
                doc.hasRxpk = doc.hasRxpk || name == "rxpk";
                doc.hasStat = doc.hasStat || name == "stat";
                if (name.find("rxpk") == std::string::npos)
                    return Skip(1);
                ReferenceRxDoc::Member member;
                member.name = name;
                if (!PacketArray(member))
                    return false;
                PutMember(doc.rxMembers, std::move(member));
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
    void SkipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool AtContainer()
    {
        SkipSpace();
        return m_p < m_end && (*m_p == '{' || *m_p == '[');
    }

    // After '{': `member(name)` reads each value.
    template <class OnMember>
    bool Object(OnMember&& member)
    {
        if (Take('}'))
            return true;
        std::string name;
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
            return Object([&](const std::string&) { return Skip(depth + 1); });
        if (Take('['))
            return Array([&] { return Skip(depth + 1); });
        std::string ignored;
        return Scalar(ignored);
    }

    // Packets are read into the member's earlier ones, whose strings keep
    // their storage; what is left over is dropped at the end.
    bool PacketArray(ReferenceRxDoc::Member& member)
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

    bool Packet(ReferenceRxDoc::Packet& packet)
    {
        // One bit per name's spread: a name whose bit is clear came for the
        // first time, and only the others are looked for in the packet.
        uint64_t seen = 0;
        size_t used = 0;
        const bool ok = Object([&](const std::string& name) {
            const uint64_t bit = uint64_t(1) << NameBit(name);
            size_t at = used;
            if (seen & bit)
                at = size_t(std::find_if(packet.begin(), packet.begin() + std::ptrdiff_t(used),
                                         [&](const auto& p) { return p.first == name; }) -
                            packet.begin());
            seen |= bit;
            if (AtContainer()) {
                if (at < used) {
                    // Left out, the others keep their order.
                    std::rotate(packet.begin() + std::ptrdiff_t(at), packet.begin() + std::ptrdiff_t(at) + 1,
                                packet.begin() + std::ptrdiff_t(used));
                    --used;
                }
                return Skip(3);
            }
            if (at == used) {
                if (used == packet.size())
                    packet.emplace_back();
                packet[used++].first = name;
            }
            return Scalar(packet[at].second);
        });
        packet.resize(used);
        return ok;
    }

    bool Literal(const char* word, const char* text, std::string& out)
    {
        const size_t n = std::char_traits<char>::length(word);
        if (size_t(m_end - m_p) < n || !std::equal(word, word + n, m_p))
            return false;
        m_p += n;
        out = text;
        return true;
    }

    // Any scalar, as asString() gives it.
    bool Scalar(std::string& out)
    {
        SkipSpace();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"':
            return String(out);
        case 't':
            return Literal("true", "true", out);
        case 'f':
            return Literal("false", "false", out);
        case 'n':
            return Literal("null", "", out);
        default:
            return Number(out);
        }
    }

    bool String(std::string& out)
    {
        if (m_p == m_end || *m_p != '"')
            return false;
        ++m_p;
        out.clear();
        const char* run = m_p;
        while (m_p < m_end) {
            m_p = PlainRunEnd(m_p, m_end);
            if (m_p == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                out.append(run, m_p);
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            out.append(run, m_p); // at a backslash
            if (m_end - m_p < 2)
                return false;
            static constexpr char kFrom[] = "\"\\/bfnrt";
            static constexpr char kTo[] = "\"\\/\b\f\n\r\t";
            const char* escape = std::char_traits<char>::find(kFrom, 8, m_p[1]);
            if (!escape)
                return false; // \u and anything else: left to jsoncpp
            out += kTo[escape - kFrom];
            m_p += 2;
            run = m_p;
        }
        return false;
    }

    void Digits()
    {
        while (m_p < m_end && IsDigit(*m_p))
            ++m_p;
    }

    // jsoncpp's rules: an integer that fits 64 bits stays one, anything
    // else is read as a double.
    bool Number(std::string& out)
    {
        const char* start = m_p;
        const bool negative = *m_p == '-';
        if (negative)
            ++m_p;
        if (m_p == m_end || !IsDigit(*m_p))
            return false;
        if (*m_p == '0')
            ++m_p;
        else
            Digits();
        bool integral = true;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !IsDigit(*m_p))
                return false;
            Digits();
            integral = false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !IsDigit(*m_p))
                return false;
            Digits();
            integral = false;
        }
        if (integral) {
            // Up to 18 digits always fit and are already their own text
            // (the grammar allows no leading zero); only "-0" reads as 0.
            const char* digits = start + (negative ? 1 : 0);
            if (m_p - digits <= 18 && !(negative && *digits == '0')) {
                out.assign(start, m_p);
                return true;
            }
            if (Integer(digits, negative, out))
                return true;
        }
        return Real(start, out);
    }

    bool Real(const char* start, std::string& out) const
    {
        double value = 0;
        const std::from_chars_result r = std::from_chars(start, m_p, value);
        if (r.ec != std::errc() || r.ptr != m_p)
            return false;
        out.clear();
        JsonText::AppendReal(out, value);
        return true;
    }

    bool Integer(const char* digits, bool negative, std::string& out) const
    {
        const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                        : std::numeric_limits<uint64_t>::max();
        uint64_t value = 0;
        for (const char* d = digits; d < m_p; ++d) {
            const auto digit = uint64_t(*d - '0');
            if (value > (limit - digit) / 10)
                return false;
            value = value * 10 + digit;
        }
        out.clear();
        if (!negative)
            JsonText::AppendInteger(out, value);
        else if (value == limit)
            JsonText::AppendInteger(out, std::numeric_limits<int64_t>::min());
        else
            JsonText::AppendInteger(out, -int64_t(value));
        return true;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

bool ReferenceReadStrict(const char* begin, const char* end, ReferenceRxDoc& doc)
{
    return StrictReader(begin, end).Document(doc);
}
