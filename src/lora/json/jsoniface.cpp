#include "lora/json/jsoniface.h"

#include "lora/loratrace.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

namespace {

constexpr int kMaxRootName = 49;

// Copies at most size - 1 bytes and always ends with a NUL.
void CopyCut(char* field, size_t size, std::string_view text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The member of that name, const or not as the list is.
template <class Members>
auto* FindMember(Members& members, const std::string& name)
{
    auto at = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.name == name; });
    return at == members.end() ? nullptr : &*at;
}

} // namespace

CJSonIFace::CJSonIFace()
{
    std::memset(&m_result, 0, sizeof m_result);
}

CJSonIFace::~CJSonIFace() = default;

void CJSonIFace::ResetResult()
{
    m_result.valid = 0;
    m_result.isPull = 0;
    std::memset(m_result.arrayName, 0, sizeof m_result.arrayName);
    m_result.count = 0;
    m_tablePending = false;
    for (int j = 0; j < GatewayParseResult::kMaxElements; ++j) {
        for (int k = 0; k < m_filled[j]; ++k) {
            m_result.table[j][k].name[0] = '\0';
            m_result.table[j][k].value[0] = '\0';
        }
        m_filled[j] = 0;
    }
}

const GatewayParseResult* CJSonIFace::Parse(const unsigned char* data, int length)
{
    const GatewayParseResult* result = ParseWithoutTable(data, length);
    FillTable();
    return result;
}

const GatewayParseResult* CJSonIFace::ParseWithoutTable(const unsigned char* data, int length)
{
    ResetResult();
    m_arrayName.clear();
    if (!data || length < kHeaderSize) {
        LORA_TRACE("CJSonIFace::Parse Rx Size Error \n");
        return nullptr;
    }
    LORA_TRACE("Gateway Protocol Version  %d\n", int(int8_t(data[0])));
    if (data[0] != 1 && data[0] != 2) {
        LORA_TRACE("CJSonIFace::Parse Only Support Protocol 1 0r 2 \n");
        return nullptr;
    }
    m_version = data[0];
    if (data[3] == kPushData) {
        std::memcpy(m_pushToken, data + 1, 2);
    } else if (data[3] == kPullData) {
        std::memcpy(m_pullToken, data + 1, 2);
    } else {
        LORA_TRACE("CJSonIFace::RxParse Not Support IO\n");
        return nullptr;
    }
    std::memcpy(m_gatewayEui, data + 4, 8);
    if (data[3] == kPullData) {
        m_result.isPull = 1;
    } else if (!TakeApartPushData(data + kHeaderSize, length - kHeaderSize)) {
        ResetResult();
        m_arrayName.clear();
        return nullptr;
    }
    m_result.valid = 1;
    return &m_result;
}

bool CJSonIFace::TakeApartPushData(const unsigned char* text, int length)
{
    const char* begin = reinterpret_cast<const char*>(text);
    const char* end = static_cast<const char*>(std::memchr(begin, 0, size_t(length)));
    if (!end)
        end = begin + length;

    if (!GatewayRxReader::ReadStrict(begin, end, m_reading)) {
        // The reader throws on some inputs (nesting too deep): a datagram
        // must never end the program, so any throw is a refusal.
        Json::Value doc;
        try {
            Json::Reader reader;
            if (!reader.parse(begin, end, doc, false))
                return false;
        } catch (const std::exception&) {
            return false;
        }
        GatewayRxReader::FromJson(doc, m_reading);
    }
    if (!m_reading.isObject)
        return false;
    if (!m_reading.hasRxpk) {
        if (m_reading.hasStat)
            LORA_TRACE("stat는 처리하지 않는다\n");
        return false;
    }
    const GatewayRxDoc::Member& packets = *m_reading.FirstRxMember();
    if (!packets.isPacketArray)
        return false;

    m_arrayName = packets.name;
    CopyCut(m_result.arrayName, sizeof m_result.arrayName, packets.name);
    m_result.count = int32_t(packets.packets.size());
    m_tablePending = true;
    std::swap(m_rxDoc, m_reading);
    if (lcLora().isDebugEnabled())
        FillTable(); // traces the members as they are read
    return true;
}

const GatewayParseResult& CJSonIFace::GetResult() const
{
    FillTable();
    return m_result;
}

void CJSonIFace::FillTable() const
{
    if (!m_tablePending)
        return;
    m_tablePending = false;
    const GatewayRxDoc::Member* packets = RxArray();
    if (!packets)
        return;
    const int elements = std::min<int>(int(packets->packets.size()), GatewayParseResult::kMaxElements);
    for (int j = 0; j < elements; ++j) {
        // Scalar members in ascending name order, as jsoncpp keeps them.
        const GatewayRxDoc::Packet& packet = packets->packets[size_t(j)];
        GatewayRxReader::NameOrder(packet, m_order);
        const int members = std::min<int>(int(packet.size()), GatewayParseResult::kMaxMembers);
        for (int k = 0; k < members; ++k) {
            const auto& [name, text] = packet[size_t(m_order[size_t(k)])];
            LORA_TRACE("Arr[%d] ::: %s : %s\n", j, name.c_str(), text.c_str());
            GatewayParseResult::Pair& pair = m_result.table[j][k];
            CopyCut(pair.name, sizeof pair.name, name);
            CopyCut(pair.value, sizeof pair.value, text);
        }
        m_filled[j] = members;
    }
}

GatewayRxDoc::Member* CJSonIFace::RxArray()
{
    return FindMember(m_rxDoc.rxMembers, m_arrayName);
}

const GatewayRxDoc::Member* CJSonIFace::RxArray() const
{
    return FindMember(m_rxDoc.rxMembers, m_arrayName);
}

int CJSonIFace::GetRxValue(const char* name, std::string& out) const
{
    const std::string* text = name ? FindRxValue(name) : nullptr;
    if (!text) {
        out.clear();
        return 0;
    }
    out = *text;
    return 1;
}

const std::string* CJSonIFace::FindRxValue(std::string_view name) const
{
    // Only an accepted PUSH_DATA names the array of received packets.
    const GatewayRxDoc::Member* packets = m_result.valid && !m_result.isPull ? RxArray() : nullptr;
    if (!packets)
        return nullptr;
    // The first packet that has the member answers. Most names differ in
    // length or first letter, which are compared before the whole name.
    for (const GatewayRxDoc::Packet& packet : packets->packets)
        for (const auto& [member, text] : packet)
            if (member.size() == name.size() && (name.empty() || member[0] == name[0])
                && std::equal(name.begin(), name.end(), member.begin()))
                return &text;
    return nullptr;
}

int CJSonIFace::GetTxValue(const char* name, std::string& out) const
{
    out.clear();
    if (!name || !HasTxRoot())
        return 0;
    for (const TxMember& member : m_txMembers)
        if (member.set && member.name == name) {
            out = member.value.Text();
            return 1;
        }
    return 0;
}

void CJSonIFace::ClearTx()
{
    m_rootName.clear();
    for (TxMember& member : m_txMembers)
        member.set = false;
    m_txSet = 0;
}

void CJSonIFace::SetTxRoot(const char* rootName)
{
    ClearTx();
    if (rootName)
        m_rootName.assign(rootName, strnlen(rootName, kMaxRootName));
}

JsonScalar* CJSonIFace::TxSlot(const char* name)
{
    if (m_rootName.empty() || !name)
        return nullptr;
    const std::string_view key(name);
    auto at = std::lower_bound(m_txMembers.begin(), m_txMembers.end(), key,
                               [](const TxMember& m, std::string_view n) { return JsonText::NameLess(m.name, n); });
    if (at == m_txMembers.end() || at->name != key)
    {
        std::string quoted;
        JsonText::AppendQuoted(quoted, key);
        at = m_txMembers.insert(at, TxMember{std::string(key), quoted + ':', JsonScalar(), false});
    }
    if (!at->set) {
        at->set = true;
        ++m_txSet;
    }
    return &at->value;
}

void CJSonIFace::SetTxString(const char* name, const char* text)
{
    if (JsonScalar* slot = TxSlot(name))
        slot->SetString(text ? text : "");
}

void CJSonIFace::SetTxUInt(const char* name, uint32_t value)
{
    if (JsonScalar* slot = TxSlot(name))
        slot->SetUInt(value);
}

void CJSonIFace::SetTxInt(const char* name, int32_t value)
{
    if (JsonScalar* slot = TxSlot(name))
        slot->SetInt(value);
}

void CJSonIFace::SetTxFloat(const char* name, float value)
{
    if (JsonScalar* slot = TxSlot(name))
        slot->SetReal(double(value));
}

void CJSonIFace::SetTxDouble(const char* name, double value)
{
    if (JsonScalar* slot = TxSlot(name))
        slot->SetReal(value);
}

void CJSonIFace::SetTxBool(const char* name, bool value)
{
    if (JsonScalar* slot = TxSlot(name))
        slot->SetBool(value);
}

int CJSonIFace::HasTxRoot() const
{
    return !m_rootName.empty() && m_txSet > 0 ? 1 : 0;
}

int CJSonIFace::GetTxText(std::string& out) const
{
    if (!m_result.valid)
        return 0;
    Json::Value doc;
    if (HasTxRoot())
        for (const TxMember& member : m_txMembers)
            if (member.set)
                doc[m_rootName][member.name] = member.value.ToJson();
    out = Json::StyledWriter().write(doc);
    return 1;
}

int CJSonIFace::GetTxLine(std::string& out) const
{
    if (!m_result.valid)
        return 0;
    if (!HasTxRoot()) {
        out = "null\n";
        return 1;
    }
    // Json::FastWriter's bytes, written directly.
    out.clear();
    out += '{';
    JsonText::AppendQuoted(out, m_rootName);
    out += ":{";
    bool first = true;
    for (const TxMember& member : m_txMembers) {
        if (!member.set)
            continue;
        if (!first)
            out += ',';
        first = false;
        out += member.quotedName;
        member.value.AppendLiteral(out);
    }
    out += "}}\n";
    return 1;
}

void CJSonIFace::RenameRxArray(const char* newName)
{
    FillTable();
    if (!m_result.valid || !newName || !m_rxDoc.isObject)
        return;
    const std::string name(newName);
    if (name != m_arrayName) {
        // The array moves under the new name, replacing a member of that
        // name; without one the new name holds nothing.
        GatewayRxDoc::Member* packets = RxArray();
        GatewayRxDoc::Member moved = packets ? std::move(*packets) : GatewayRxDoc::Member();
        moved.name = name;
        std::vector<GatewayRxDoc::Member>& members = m_rxDoc.rxMembers;
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [&](const GatewayRxDoc::Member& m) { return m.name == m_arrayName || m.name == name; }),
                      members.end());
        members.push_back(std::move(moved));
        m_arrayName = name;
    }
    CopyCut(m_result.arrayName, sizeof m_result.arrayName, name);
}

void CJSonIFace::SetRxString(const char* name, const char* text)
{
    FillTable();
    GatewayRxDoc::Member* packets = m_result.valid && name ? RxArray() : nullptr;
    if (!packets || !packets->isPacketArray)
        return;
    if (packets->packets.empty())
        packets->packets.emplace_back();
    GatewayRxReader::SetMember(packets->packets.front(), name, text ? text : "");
}

void CJSonIFace::SetRxInt(const char* name, int32_t value)
{
    SetRxString(name, std::to_string(value).c_str());
}

const unsigned char* CJSonIFace::MakeHeader(const uint8_t token[2], uint8_t identifier, int& length)
{
    m_header[0] = m_version;
    m_header[1] = token[0];
    m_header[2] = token[1];
    m_header[3] = identifier;
    length = 4;
    return m_header;
}

const unsigned char* CJSonIFace::MakePushAck(int& length)
{
    return MakeHeader(m_pushToken, kPushAck, length);
}

const unsigned char* CJSonIFace::MakePullAck(int& length)
{
    return MakeHeader(m_pullToken, kPullAck, length);
}

const unsigned char* CJSonIFace::MakePullResp(int& length)
{
    static constexpr uint8_t kNoToken[2] = {0, 0};
    return MakeHeader(kNoToken, kPullResp, length);
}
