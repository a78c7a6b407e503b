#pragma once
#include <string>
#include <utility>
#include <vector>

// The gateway JSON as the reference reader holds it: every name and value a
// text of its own. Reads strict JSON as GatewayRxReader::ReadStrict does.
struct ReferenceRxDoc {
    using Packet = std::vector<std::pair<std::string, std::string>>;

    struct Member {
        std::string name;
        bool isPacketArray = false;
        std::vector<Packet> packets;
    };

    bool isObject = false;
    bool hasRxpk = false;
    bool hasStat = false;
    std::vector<Member> rxMembers; // names holding "rxpk", ascending
};

bool ReferenceReadStrict(const char* begin, const char* end, ReferenceRxDoc& doc);
