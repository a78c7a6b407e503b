#include "lora/json/jsoniface.h"

#include "lora/loratrace.h"

#include <json/reader.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <utility>

namespace {

// Copies at most size - 1 bytes and always ends with a NUL.
void CopyCut(char* field, size_t size, std::string_view text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The uplink members' names are four letters each: one 32-bit comparison
// tells them apart, and from any other name of four letters.
constexpr uint32_t FourLetters(std::string_view name)
{
    return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16 |
           uint32_t(uint8_t(name[3])) << 24;
}

} // namespace

CJSonIFace::CJSonIFace()
{
    ResetResult();
}

CJSonIFace::~CJSonIFace() = default;

void CJSonIFace::ResetResult()
{
    std::memset(&m_result, 0, sizeof m_result);
}

const GatewayParseResult* CJSonIFace::Parse(const unsigned char* data, int length)
{
    ResetResult();
    m_uplinkMembersFound = false;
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
        return nullptr;
    }
    m_result.valid = 1;
    return &m_result;
}

bool CJSonIFace::TakeApartPushData(const unsigned char* text, int length)
{
    // The JSON text ends at the first NUL. Strict JSON holds none, so a
    // datagram the one-pass reader takes whole has none to look for.
    const char* begin = reinterpret_cast<const char*>(text);
    const char* end = begin + length;
    bool read = GatewayRxReader::ReadStrict(begin, end, m_reading);
    if (!read) {
        if (const char* nul = static_cast<const char*>(std::memchr(begin, 0, size_t(length)))) {
            end = nul;
            read = GatewayRxReader::ReadStrict(begin, end, m_reading);
        }
    }
    if (!read) {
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

    CopyCut(m_result.arrayName, sizeof m_result.arrayName, m_reading.View(packets.name));
    m_result.count = int32_t(packets.packets.size());
    m_rxDoc.Swap(m_reading);
    if (LoraTraceOn())
        TraceMembers();
    return true;
}

void CJSonIFace::TraceMembers() const
{
    const GatewayRxDoc::Member* packets = m_rxDoc.FirstRxMember();
    if (!packets)
        return;
    int j = 0;
    for (const GatewayRxDoc::Packet& packet : packets->packets) {
        for (const GatewayRxDoc::Scalar& member : packet) {
            if (m_rxDoc.Find(packet, m_rxDoc.View(member.name)) != &member)
                continue; // hidden by a later one of its name
            const std::string name(m_rxDoc.View(member.name));
            const std::string text(m_rxDoc.Text(member, m_converted));
            LORA_TRACE("Arr[%d] ::: %s : %s\n", j, name.c_str(), text.c_str());
        }
        ++j;
    }
}

const GatewayRxDoc::Member* CJSonIFace::RxArray() const
{
    // Only an accepted PUSH_DATA names the array of received packets.
    return m_result.valid && !m_result.isPull ? m_rxDoc.FirstRxMember() : nullptr;
}

int CJSonIFace::GetRxValue(const char* name, std::string& out) const
{
    std::string_view text;
    if (!name || !FindRxValue(name, text)) {
        out.clear();
        return 0;
    }
    out.assign(text);
    return 1;
}

inline int CJSonIFace::UplinkMemberIndex(std::string_view name)
{
    static_assert(kUplinkMembers.size() == 4, "one case a member");
    if (name.size() != 4)
        return -1;
    // A switch compares with a few branches, where a loop tries each name.
    switch (FourLetters(name)) {
    case FourLetters(kUplinkMembers[0]):
        return 0;
    case FourLetters(kUplinkMembers[1]):
        return 1;
    case FourLetters(kUplinkMembers[2]):
        return 2;
    case FourLetters(kUplinkMembers[3]):
        return 3;
    default:
        return -1;
    }
}

void CJSonIFace::FindUplinkMembers() const
{
    m_uplinkMembers.fill(nullptr);
    m_uplinkMembersFound = true;
    const GatewayRxDoc::Member* packets = RxArray();
    if (!packets)
        return;
    // As Find for each name: a packet's last member of the name decides for
    // that packet, and the first packet with a scalar one answers.
    unsigned open = (1u << kUplinkMembers.size()) - 1; // names not answered yet
    for (const GatewayRxDoc::Packet& packet : packets->packets) {
        unsigned decided = 0; // names this packet has decided
        for (auto it = packet.rbegin(); it != packet.rend() && (open & ~decided) != 0; ++it) {
            const int i = UplinkMemberIndex(m_rxDoc.View(it->name));
            const unsigned bit = i < 0 ? 0 : 1u << i;
            if ((open & ~decided & bit) == 0)
                continue;
            decided |= bit;
            if (it->kind != GatewayRxDoc::Kind::Container) {
                m_uplinkMembers[size_t(i)] = &*it;
                open &= ~bit;
            }
        }
        if (open == 0)
            break;
    }
}

const GatewayRxDoc::Scalar* CJSonIFace::FindRx(std::string_view name) const
{
    if (const int i = UplinkMemberIndex(name); i >= 0) {
        if (!m_uplinkMembersFound)
            FindUplinkMembers();
        return m_uplinkMembers[size_t(i)];
    }
    const GatewayRxDoc::Member* packets = RxArray();
    if (!packets)
        return nullptr;
    // The first packet that has the member answers.
    for (const GatewayRxDoc::Packet& packet : packets->packets)
        if (const GatewayRxDoc::Scalar* member = m_rxDoc.Find(packet, name))
            return member;
    return nullptr;
}

bool CJSonIFace::FindRxValue(std::string_view name, std::string_view& text) const
{
    const GatewayRxDoc::Scalar* member = FindRx(name);
    if (!member)
        return false;
    text = m_rxDoc.Text(*member, m_converted);
    return true;
}

bool CJSonIFace::FindRxReal(std::string_view name, double& value) const
{
    const GatewayRxDoc::Scalar* member = FindRx(name);
    if (!member || member->kind != GatewayRxDoc::Kind::Number)
        return false;
    const std::string_view number = m_rxDoc.View(member->value);
    if (m_lastReal.length != 0 && number == std::string_view(m_lastReal.text, m_lastReal.length)) {
        value = m_lastReal.value;
        return true;
    }
    if (number.find_first_of(".eE") == std::string_view::npos)
        return false; // an integer past 64 bits or -0: its text decides
    // A real's text has the digits that read back as the same double.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc())
        return false;
    if (number.size() <= LastReal::kMaxText) {
        std::memcpy(m_lastReal.text, number.data(), number.size());
        m_lastReal.length = uint8_t(number.size());
        m_lastReal.value = value;
    }
    return true;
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
