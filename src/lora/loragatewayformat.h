#pragma once
#include "lora/loratypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Pure helpers of the gateway datagram handling: the header check, the
// acknowledgement header, the txpk text and the texts printed to the
// "Lora Server" tab.
namespace LoraGatewayFormat {

// The first four bytes of a gateway datagram.
struct Header {
    uint8_t version = 0;
    uint8_t token[2] = {};
    uint8_t identifier = 0;
};

// True for a PUSH_DATA or PULL_DATA of protocol version 1 or 2 that is long
// enough to carry the gateway's EUI. Nothing else may create a device.
bool ParseHeader(const unsigned char* data, int length, Header& header);

// The 4-byte PUSH_ACK for a PUSH_DATA: same version and token.
void MakePushAck(const Header& pushData, unsigned char out[4]);

// What a downlink's txpk holds besides its fixed members.
struct Txpk {
    bool hasTmst = false; // the member is left out without the uplink's
    uint32_t tmst = 0;
    double freq = 0;
    std::string_view datr;
    const uint8_t* frame = nullptr; // sent as base64 "data", its length as "size"
    int frameLength = 0;
};

// Appends the txpk JSON as it goes on the wire: members in name order, the
// number formats of the JSON writer, and no blank, line end or bracket
// anywhere (also none inside "datr").
void AppendTxpkLine(std::string& out, const Txpk& txpk);

// "%02X" per byte, blank-separated, "\r\n" after each byte whose index is a
// positive multiple of 32.
std::string HexBlock(const uint8_t* bytes, int length);

// "== LoRa Rx Data: " and "%02X " per byte.
std::string RxDataLine(const uint8_t* bytes, int length);

// The uplink and downlink blocks of the server log.
std::string UpLinkText(const LoraRxRecord& rx);
std::string DownLinkText(const LoraDownlink& tx);

} // namespace LoraGatewayFormat
