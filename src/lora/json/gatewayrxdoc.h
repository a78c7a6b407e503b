#pragma once
#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What a PUSH_DATA's JSON holds that the server looks at: the members of
// the top-level object whose name holds "rxpk" (ascending, as jsoncpp keeps
// them), each an array of received packets, and of every packet its scalar
// members. Names and values are places in the document's own copy of the
// text, in which strings are unescaped; a value reads as the text jsoncpp's
// asString() gives. A repeated name keeps its last value.
struct GatewayRxDoc {
    // A place in `text`.
    struct Span {
        uint32_t at = 0;
        uint32_t size = 0;
    };
    enum class Kind : uint8_t {
        Text,   // the span is the value's text (a string, or a number written as jsoncpp writes it)
        Number, // a number jsoncpp writes otherwise (reals, -0, integers past 18 digits)
        True,
        False,
        Null,
        Container, // an array or object: hides the members of its name before it
    };
    struct Scalar {
        Span name;
        Span value;
        Kind kind = Kind::Null;
    };
    // One packet's members as written, repeated names included: the last
    // member of a name decides, and one holding an array or object leaves
    // the name out (as jsoncpp keeps the last and the server passes
    // containers over). Read them through Find.
    using Packet = std::vector<Scalar>;

    struct Member {
        Span name;
        bool isPacketArray = false; // an array whose elements are all objects
        std::vector<Packet> packets;
    };

    std::string text;        // what the names and values are places in
    bool isObject = false;   // the document is an object
    bool hasRxpk = false;    // it has a member named exactly "rxpk"
    bool hasStat = false;    // it has a member named exactly "stat"
    std::vector<Member> rxMembers; // names holding "rxpk", ascending
    // Members of earlier readings, kept with their storage for the next.
    std::vector<Member> recycled;

    std::string_view View(Span span) const { return {text.data() + span.at, span.size}; }
    // The value as asString() gives it: in `text`, or written into `scratch`.
    std::string_view Text(const Scalar& scalar, std::string& scratch) const;
    // The packet's scalar member of that name; null when it has none.
    const Scalar* Find(const Packet& packet, std::string_view name) const;

    void Clear();
    // Trades contents with `other`, storage and all: it names every field,
    // so a field added to the document must be added there too.
    void Swap(GatewayRxDoc& other) noexcept;
    // A member to fill: a recycled one (its packets keep their storage) or a new one.
    Member TakeMember();
    // The first member in name order whose name holds "rxpk"; null if none.
    const Member* FirstRxMember() const;
};

namespace GatewayRxReader {

// Reads strict JSON (RFC 8259 without \u escapes, control characters in
// strings or numbers out of a double's range) in one pass. False when the
// text is anything else: jsoncpp then decides, since it also takes comments,
// text after the document and other liberties some forwarders rely on.
bool ReadStrict(const char* begin, const char* end, GatewayRxDoc& doc);

// The same facts taken from a document jsoncpp has read.
void FromJson(const Json::Value& root, GatewayRxDoc& doc);

} // namespace GatewayRxReader
