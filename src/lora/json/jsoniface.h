#pragma once
#include "lora/json/gatewayrxdoc.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What one accepted gateway datagram held. Cleared by every Parse.
struct GatewayParseResult {
    static constexpr int kArrayNameSize = 52;

    int32_t valid;                  // 1: PULL_DATA, or PUSH_DATA with received packets
    int32_t isPull;                 // 1: the datagram was a PULL_DATA
    char arrayName[kArrayNameSize]; // the member holding the received packets
    int32_t count;                  // its true number of elements
};

// The gateway side of the packet-forwarder protocol (versions 1 and 2):
// takes datagrams apart, answers questions about the received packets and
// builds the 4-byte answer headers.
class CJSonIFace {
public:
    CJSonIFace();
    virtual ~CJSonIFace();
    CJSonIFace(const CJSonIFace&) = delete;
    CJSonIFace& operator=(const CJSonIFace&) = delete;

    // Identifiers of the protocol.
    static constexpr uint8_t kPushData = 0;
    static constexpr uint8_t kPushAck = 1;
    static constexpr uint8_t kPullData = 2;
    static constexpr uint8_t kPullResp = 3;
    static constexpr uint8_t kPullAck = 4;
    static constexpr int kHeaderSize = 12;

    // Null when the datagram is refused (too short, other version or
    // identifier, JSON that does not parse or is not shaped as expected, no
    // "rxpk"); the result otherwise.
    const GatewayParseResult* Parse(const unsigned char* data, int length);

    // The member of the first received packet that has it, as text: 1 found,
    // 0 not (out empty). Members holding arrays or objects are passed over.
    int GetRxValue(const char* name, std::string& out) const;
    // The same without a copy: false when not found. The text is valid until
    // the next Parse or lookup.
    bool FindRxValue(std::string_view name, std::string_view& text) const;
    // A member that is a real, as the double its text reads back as (read
    // from the number as received); false for any other member or none.
    bool FindRxReal(std::string_view name, double& value) const;

    // The answer headers share one buffer: copy a header before making the next.
    const unsigned char* MakePushAck(int& length);
    const unsigned char* MakePullAck(int& length);
    const unsigned char* MakePullResp(int& length);

private:
    bool TakeApartPushData(const unsigned char* text, int length);
    const GatewayRxDoc::Member* RxArray() const;
    const GatewayRxDoc::Scalar* FindRx(std::string_view name) const;
    // The members every uplink is read for, found together in one pass at
    // the first lookup of one of them after a Parse.
    static constexpr std::array<std::string_view, 4> kUplinkMembers = {"data", "tmst", "freq", "datr"};
    void FindUplinkMembers() const;
    // The index of the name in kUplinkMembers, or -1.
    static inline int UplinkMemberIndex(std::string_view name);
    const unsigned char* MakeHeader(const uint8_t token[2], uint8_t identifier, int& length);
    void ResetResult();
    // Traces the received packets' members.
    void TraceMembers() const;

    GatewayParseResult m_result;
    GatewayRxDoc m_rxDoc;   // of the last accepted PUSH_DATA
    GatewayRxDoc m_reading; // the datagram being taken apart
    mutable std::array<const GatewayRxDoc::Scalar*, kUplinkMembers.size()> m_uplinkMembers{};
    mutable bool m_uplinkMembersFound = false;
    mutable std::string m_converted; // a looked-up number written as jsoncpp writes it
    // The last real read and its text: a gateway repeats its frequencies.
    struct LastReal {
        static constexpr size_t kMaxText = 32;
        uint8_t length = 0; // 0: none
        char text[kMaxText];
        double value = 0;
    };
    mutable LastReal m_lastReal;
    uint8_t m_version = 0;
    uint8_t m_pushToken[2] = {};
    uint8_t m_pullToken[2] = {};
    uint8_t m_gatewayEui[8] = {};
    unsigned char m_header[4] = {};
};
