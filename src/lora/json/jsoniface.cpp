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

bool IsScalar(const Json::Value& v)
{
    return !v.isArray() && !v.isObject();
}

// The member of an object as text, when it is there and holds a scalar.
bool ScalarMember(const Json::Value& object, const char* name, std::string& out)
{
    if (!object.isObject())
        return false;
    const Json::Value* member = object.find(name, name + std::strlen(name));
    if (!member || !IsScalar(*member))
        return false;
    out = member->asString();
    return true;
}

// The lookup shared by the received and the downlink documents: an array
// answers from its first element that has the member, anything else from
// its own member.
int LookUp(const Json::Value* container, const char* name, std::string& out)
{
    out.clear();
    if (!name || !container)
        return 0;
    if (container->isArray()) {
        for (const Json::Value& element : *container)
            if (ScalarMember(element, name, out))
                return 1;
        return 0;
    }
    return ScalarMember(*container, name, out) ? 1 : 0;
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
    for (int j = 0; j < GatewayParseResult::kMaxElements; ++j) {
        std::memset(m_result.table[j], 0, sizeof(GatewayParseResult::Pair) * size_t(m_filled[j]));
        m_filled[j] = 0;
    }
}

const GatewayParseResult* CJSonIFace::Parse(const unsigned char* data, int length)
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

    // The reader throws on some inputs (nesting too deep): a datagram must
    // never end the program, so any throw is a refusal.
    Json::Value doc;
    try {
        Json::Reader reader;
        if (!reader.parse(begin, end, doc, false))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!doc.isObject())
        return false;
    if (!doc.isMember("rxpk")) {
        if (doc.isMember("stat"))
            LORA_TRACE("stat는 처리하지 않는다\n");
        return false;
    }

    std::string arrayName;
    for (const std::string& name : doc.getMemberNames()) {
        if (name.find("rxpk") != std::string::npos) {
            arrayName = name;
            break;
        }
    }
    const Json::Value& packets = doc[arrayName];
    if (!packets.isArray())
        return false;
    for (const Json::Value& packet : packets)
        if (!packet.isObject())
            return false;

    m_rxDoc = std::move(doc);
    m_arrayName = arrayName;
    CopyCut(m_result.arrayName, sizeof m_result.arrayName, arrayName);
    m_result.count = int32_t(packets.size());
    const Json::Value& stored = m_rxDoc[arrayName];
    const int elements = std::min<int>(int(stored.size()), GatewayParseResult::kMaxElements);
    for (int j = 0; j < elements; ++j) {
        const Json::Value& packet = stored[Json::ArrayIndex(j)];
        int k = 0;
        // Members in ascending name order, as the object keeps them.
        for (auto it = packet.begin(); it != packet.end(); ++it) {
            const Json::Value& value = *it;
            if (!IsScalar(value))
                continue; // e.g. the "rsig" array of multi-antenna forwarders
            if (k == GatewayParseResult::kMaxMembers)
                break;
            const char* nameEnd = nullptr;
            const char* name = it.memberName(&nameEnd);
            const std::string text = value.asString();
            LORA_TRACE("Arr[%d] ::: %.*s : %s\n", j, int(nameEnd - name), name, text.c_str());
            GatewayParseResult::Pair& pair = m_result.table[j][k++];
            m_filled[j] = k;
            CopyCut(pair.name, sizeof pair.name, std::string_view(name, size_t(nameEnd - name)));
            CopyCut(pair.value, sizeof pair.value, text);
        }
    }
    return true;
}

int CJSonIFace::GetRxValue(const char* name, std::string& out) const
{
    // Only an accepted PUSH_DATA names the array of received packets.
    if (!m_result.valid || m_result.isPull || !m_rxDoc.isObject()) {
        out.clear();
        return 0;
    }
    return LookUp(m_rxDoc.find(m_arrayName.data(), m_arrayName.data() + m_arrayName.size()), name, out);
}

int CJSonIFace::GetTxValue(const char* name, std::string& out) const
{
    if (m_rootName.empty() || !m_txDoc.isObject()) {
        out.clear();
        return 0;
    }
    return LookUp(m_txDoc.find(m_rootName.data(), m_rootName.data() + m_rootName.size()), name, out);
}

void CJSonIFace::ClearTx()
{
    m_rootName.clear();
    m_txDoc = Json::Value();
}

void CJSonIFace::SetTxRoot(const char* rootName)
{
    ClearTx();
    if (rootName)
        m_rootName.assign(rootName, strnlen(rootName, kMaxRootName));
}

void CJSonIFace::SetTxMember(const char* name, Json::Value value)
{
    if (m_rootName.empty() || !name)
        return;
    m_txDoc[m_rootName][name] = std::move(value);
}

void CJSonIFace::SetTxString(const char* name, const char* text)
{
    SetTxMember(name, Json::Value(text ? text : ""));
}

void CJSonIFace::SetTxUInt(const char* name, uint32_t value)
{
    SetTxMember(name, Json::Value(Json::UInt(value)));
}

void CJSonIFace::SetTxInt(const char* name, int32_t value)
{
    SetTxMember(name, Json::Value(Json::Int(value)));
}

void CJSonIFace::SetTxFloat(const char* name, float value)
{
    SetTxMember(name, Json::Value(double(value)));
}

void CJSonIFace::SetTxDouble(const char* name, double value)
{
    SetTxMember(name, Json::Value(value));
}

void CJSonIFace::SetTxBool(const char* name, bool value)
{
    SetTxMember(name, Json::Value(value));
}

int CJSonIFace::HasTxRoot() const
{
    return !m_rootName.empty() && m_txDoc.isObject() && m_txDoc.isMember(m_rootName) ? 1 : 0;
}

template <class Writer>
int CJSonIFace::WriteTx(std::string& out) const
{
    if (!m_result.valid)
        return 0;
    Writer writer;
    out = writer.write(m_txDoc);
    return 1;
}

int CJSonIFace::GetTxText(std::string& out) const
{
    return WriteTx<Json::StyledWriter>(out);
}

int CJSonIFace::GetTxLine(std::string& out) const
{
    return WriteTx<Json::FastWriter>(out);
}

void CJSonIFace::RenameRxArray(const char* newName)
{
    if (!m_result.valid || !newName || !m_rxDoc.isObject())
        return;
    const std::string name(newName);
    if (name != m_arrayName) {
        Json::Value moved;
        m_rxDoc.removeMember(m_arrayName, &moved);
        m_rxDoc[name] = std::move(moved);
        m_arrayName = name;
    }
    CopyCut(m_result.arrayName, sizeof m_result.arrayName, name);
}

void CJSonIFace::SetRxString(const char* name, const char* text)
{
    if (!m_result.valid || !name || !m_rxDoc.isObject())
        return;
    Json::Value& packets = m_rxDoc[m_arrayName];
    if (packets.isArray())
        packets[0u][name] = Json::Value(text ? text : "");
}

void CJSonIFace::SetRxInt(const char* name, int32_t value)
{
    if (!m_result.valid || !name || !m_rxDoc.isObject())
        return;
    Json::Value& packets = m_rxDoc[m_arrayName];
    if (packets.isArray())
        packets[0u][name] = Json::Value(Json::Int(value));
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
