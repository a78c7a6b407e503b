/*
 * Reads and writes named LoRa server parameters through the kRows table. Each row gives a name and
 * a kind. For numbers and keys, a row also holds the member of LoraServerParam and an accessor for
 * the matching field of a device session. Read formats the stored value, taking the session-key
 * rows from the device rather than from the parameters. Write parses the text, stores it in the
 * parameters and copies it into every device it is given. IsKey and TraceValue let callers hide
 * the secret key rows from traces.
 */
#include "lora/loraparams.h"

#include "common/mframeoption.h"
#include "common/winutils.h"
#include "lora/loradevice.h"
#include "lora/loraqueue.h"

#include <charconv>
#include <cstring>

namespace {

enum class Kind { Number32, Key16, TxDelay, Rx2Chan, ServerState };

using Number32Of = uint32_t* (*)(CLoRaDevice&);
using Key16Of = uint8_t* (*)(CLoRaDevice&);

// TXDELAY, RX2CHAN and SERVERSTATE rows carry no member pointers or accessors; the switches in
// Read and Write handle them by kind alone.
struct Row {
    const char* name;
    Kind kind;
    uint32_t LoraServerParam::*number = nullptr;
    uint8_t (LoraServerParam::*key)[16] = nullptr;
    Number32Of deviceNumber = nullptr;
    Key16Of deviceKey = nullptr;
    bool readFromDevice = false; // the session keys are read back from the device
    bool secret = false;
};

const Row kRows[] = {
    {"DEVADDR", Kind::Number32, &LoraServerParam::dwDevAddr, nullptr, [](CLoRaDevice& d) { return &d.m_session.devAddr; }},
    {"NETWORKID", Kind::Number32, &LoraServerParam::dwNetID, nullptr, [](CLoRaDevice& d) { return &d.m_session.netId; }},
    {"APPNONCE", Kind::Number32, &LoraServerParam::dwAppNonce, nullptr,
     [](CLoRaDevice& d) { return &d.m_session.appNonce; }},
    {"APPKEY", Kind::Key16, nullptr, &LoraServerParam::byAppKey, nullptr,
     [](CLoRaDevice& d) { return &d.m_session.appKey[0]; }, false, true},
    {"APPREALKEY", Kind::Key16, nullptr, &LoraServerParam::byAppRealKey, nullptr,
     [](CLoRaDevice& d) { return &d.m_session.rx.appRealKey[0]; }, true, true},
    {"NETSKEY", Kind::Key16, nullptr, &LoraServerParam::byNwkSKey, nullptr,
     [](CLoRaDevice& d) { return &d.m_session.nwkSKey[0]; }, true, true},
    {"APPSKEY", Kind::Key16, nullptr, &LoraServerParam::byAppSKey, nullptr,
     [](CLoRaDevice& d) { return &d.m_session.appSKey[0]; }, true, true},
    {"CFLIST", Kind::Key16, nullptr, &LoraServerParam::byCFList, nullptr,
     [](CLoRaDevice& d) { return &d.m_session.cfList[0]; }},
    {"TXDELAY", Kind::TxDelay},
    {"RX2CHAN", Kind::Rx2Chan},
    {"SERVERSTATE", Kind::ServerState},
};

// Linear search with an exact, case-sensitive match. An unknown name makes Read and Write return
// 0.
const Row* Find(const std::string& name)
{
    for (const Row& row : kRows)
        if (name == row.name)
            return &row;
    return nullptr;
}

std::string FixedSix(double value)
{
    char text[400];
    // Writes six decimals, so 869.525 becomes "869.525000". 400 bytes hold the fixed form of even
    // the largest double.
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, r.ptr);
}

std::string Hex8(uint32_t value)
{
    char text[16];
    // Eight uppercase digits, zero-padded: 0x1A gives "0000001A".
    snprintf(text, sizeof text, "%08X", value);
    return text;
}

} // namespace

namespace LoraParams {

// Blanks and tabs are skipped and the sign is taken here, because from_chars does not accept a
// '+'. Trailing text is ignored, so "868.1MHz" gives 868.1. Text with no number gives 0.
double LeadingReal(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    double value = 0;
    if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc())
        return 0;
    return negative ? -value : value;
}

int Read(const std::string& name, const LoraServerParam& param, CLoRaDevice* device, std::string& reply)
{
    reply.clear();
    const Row* row = Find(name);
    if (!row)
        return 0;
    switch (row->kind) {
    case Kind::Number32:
        reply = Hex8(param.*(row->number));
        return 1;
    case Kind::Key16:
        // APPREALKEY, NETSKEY and APPSKEY are read from the device. Without a device, the reply is
        // "Device Empty" and the result is 0.
        if (row->readFromDevice) {
            if (!device) {
                reply = "Device Empty";
                return 0;
            }
            AppendHexText(reply, row->deviceKey(*device), 16);
        } else {
            AppendHexText(reply, param.*(row->key), 16);
        }
        return 1;
    case Kind::TxDelay:
        reply = std::to_string(param.nTxDelay);
        return 1;
    case Kind::Rx2Chan:
        reply = FixedSix(param.dRx2Chan);
        return 1;
    // SERVERSTATE cannot be read; it returns 0 with an empty reply.
    case Kind::ServerState:
        break;
    }
    return 0;
}

int Write(const std::string& name, const std::string& value, LoraServerParam& param,
          const std::vector<CLoRaDevice*>& devices)
{
    const Row* row = Find(name);
    if (!row)
        return 0;
    CWinUtils utils;
    switch (row->kind) {
    case Kind::Number32: {
        // Digits most significant first; the low 32 bits of the number count.
        unsigned char bytes[50];
        utils.HexStringToBytes(value.c_str(), bytes, sizeof bytes, 1);
        const uint32_t number = utils.ReadUInt32(bytes);
        param.*(row->number) = number;
        // Every device in the list is updated and dereferenced, so the list must hold no null
        // pointers.
        for (CLoRaDevice* device : devices)
            *row->deviceNumber(*device) = number;
        return 1;
    }
    case Kind::Key16: {
        unsigned char bytes[16];
        utils.HexStringToBytes(value.c_str(), bytes, sizeof bytes, 0);
        std::memcpy(param.*(row->key), bytes, 16);
        for (CLoRaDevice* device : devices)
            std::memcpy(row->deviceKey(*device), bytes, 16);
        return 1;
    }
    case Kind::TxDelay:
        // TXDELAY and RX2CHAN change only the parameters; no device is touched.
        param.nTxDelay = AtoiRule(QString::fromStdString(value));
        return 1;
    case Kind::Rx2Chan:
        param.dRx2Chan = LeadingReal(value);
        return 1;
    case Kind::ServerState:
        // The value is ignored: writing SERVERSTATE resets each device's session state to "None".
        for (CLoRaDevice* device : devices)
            device->m_session.state = "None";
        return 1;
    }
    return 0;
}

bool IsKey(const std::string& name)
{
    const Row* row = Find(name);
    return row && row->secret;
}

std::string TraceValue(const std::string& name, const std::string& value)
{
    // Secret rows are replaced by a fixed placeholder, so traces never show the key bytes.
    return IsKey(name) ? std::string("<16 bytes>") : value;
}

} // namespace LoraParams
