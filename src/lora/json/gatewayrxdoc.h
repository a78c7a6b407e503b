#pragma once
#include <json/value.h>

#include <string>
#include <utility>
#include <vector>

// What a PUSH_DATA's JSON holds that the server looks at: the members of
// the top-level object whose name holds "rxpk" (ascending, as jsoncpp keeps
// them), each an array of received packets, and of every packet its scalar
// members as the text jsoncpp's asString() gives. A repeated name keeps its
// last value.
struct GatewayRxDoc {
    // One packet: (name, text) pairs with unique names, in no set order;
    // members holding arrays or objects are left out.
    using Packet = std::vector<std::pair<std::string, std::string>>;

    struct Member {
        std::string name;
        bool isPacketArray = false; // an array whose elements are all objects
        std::vector<Packet> packets;
    };

    bool isObject = false;   // the document is an object
    bool hasRxpk = false;    // it has a member named exactly "rxpk"
    bool hasStat = false;    // it has a member named exactly "stat"
    std::vector<Member> rxMembers; // names holding "rxpk", ascending
    // Members of earlier readings, kept with their storage for the next.
    std::vector<Member> recycled;

    void Clear();
    // A member to fill: a recycled one (its packets still hold old texts,
    // for their storage) or a new one.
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

// Sets a scalar member of a packet, replacing one of the same name.
void SetMember(GatewayRxDoc::Packet& packet, const std::string& name, std::string text);

// The packet's member indices in ascending name order, into `order`.
void NameOrder(const GatewayRxDoc::Packet& packet, std::vector<int>& order);

} // namespace GatewayRxReader
