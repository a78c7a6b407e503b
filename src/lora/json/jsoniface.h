#pragma once
#include "lora/json/gatewayrxdoc.h"
#include "lora/json/jsonscalar.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one accepted gateway datagram held. Cleared by every Parse.
struct GatewayParseResult {
    static constexpr int kMaxElements = 5;
    static constexpr int kMaxMembers = 30;
    static constexpr int kNameSize = 50;
    static constexpr int kValueSize = 512;
    static constexpr int kArrayNameSize = 52;

    struct Pair {
        char name[kNameSize];
        char value[kValueSize];
    };

    int32_t valid;                 // 1: PULL_DATA, or PUSH_DATA with received packets
    int32_t isPull;                // 1: the datagram was a PULL_DATA
    char arrayName[kArrayNameSize]; // the member holding the received packets
    int32_t count;                 // its true number of elements
    // Element j, pair k: the k-th scalar member (ascending names) of packet j.
    // Packets, members and characters beyond the limits are not stored.
    Pair table[kMaxElements][kMaxMembers];
};

// The gateway side of the packet-forwarder protocol (versions 1 and 2):
// takes datagrams apart, answers questions about the received packets,
// builds the "txpk" document and the 4-byte answer headers.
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
    // The same, but the result's table is filled only once GetResult is
    // called (as the packets were received): the datagram path, which never
    // reads the table, does not pay for it.
    const GatewayParseResult* ParseWithoutTable(const unsigned char* data, int length);
    const GatewayParseResult& GetResult() const;

    // The member of the first received packet that has it, as text: 1 found,
    // 0 not (out empty). Members holding arrays or objects are passed over.
    int GetRxValue(const char* name, std::string& out) const;
    // The same text where it is kept, valid until the next Parse or change
    // of the received packets; null when not found.
    const std::string* FindRxValue(std::string_view name) const;
    int GetTxValue(const char* name, std::string& out) const;

    void ClearTx();
    void SetTxRoot(const char* rootName);
    void SetTxString(const char* name, const char* text);
    void SetTxUInt(const char* name, uint32_t value);
    void SetTxInt(const char* name, int32_t value);
    void SetTxFloat(const char* name, float value);
    void SetTxDouble(const char* name, double value);
    void SetTxBool(const char* name, bool value);
    int HasTxRoot() const;
    // The downlink document as the styled writer prints it; 0 (out left
    // alone) when the last datagram was not accepted.
    int GetTxText(std::string& out) const;
    // The same document without indentation or line breaks, written in a
    // fraction of the time: only the white space outside strings differs.
    int GetTxLine(std::string& out) const;

    void RenameRxArray(const char* newName);
    void SetRxString(const char* name, const char* text);
    void SetRxInt(const char* name, int32_t value);

    // The answer headers share one buffer: copy a header before making the next.
    const unsigned char* MakePushAck(int& length);
    const unsigned char* MakePullAck(int& length);
    const unsigned char* MakePullResp(int& length);

private:
    bool TakeApartPushData(const unsigned char* text, int length);
    JsonScalar* TxSlot(const char* name);
    GatewayRxDoc::Member* RxArray();
    const GatewayRxDoc::Member* RxArray() const;
    const unsigned char* MakeHeader(const uint8_t token[2], uint8_t identifier, int& length);

    mutable GatewayParseResult m_result;
    // Pairs written per element since the last reset: only their texts are
    // emptied again, not the whole 84 KB table on every datagram.
    mutable int m_filled[GatewayParseResult::kMaxElements] = {};
    mutable bool m_tablePending = false; // parsed, table not yet filled
    void ResetResult();
    // Fills the table from the received packets, before anything changes them.
    void FillTable() const;
    mutable std::vector<int> m_order; // a packet's members in name order, reused
    GatewayRxDoc m_rxDoc;   // of the last accepted PUSH_DATA
    GatewayRxDoc m_reading; // the datagram being taken apart
    // The downlink document: {root: {members}}, members in name order; no
    // root object until a member is set. Members of earlier documents stay
    // unset in the list, so that the next one reuses their storage.
    struct TxMember {
        std::string name;
        std::string quotedName; // as written, with its colon
        JsonScalar value;
        bool set = false;
    };
    std::vector<TxMember> m_txMembers;
    int m_txSet = 0; // members set since the root was
    std::string m_rootName;
    std::string m_arrayName; // uncut, for the lookups
    uint8_t m_version = 0;
    uint8_t m_pushToken[2] = {};
    uint8_t m_pullToken[2] = {};
    uint8_t m_gatewayEui[8] = {};
    unsigned char m_header[4] = {};
};
