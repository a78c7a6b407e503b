/*
 * Checks and answers the packet-forwarder datagrams a gateway sends, writes the txpk JSON of a
 * downlink, and renders uplink and downlink records as the text blocks of the server log. The
 * functions are independent and keep no state between calls, apart from the constant character
 * table built once inside Dropped. Printf backs the log texts with printf-style formatting into a
 * std::string. Dropped and DropFrom strip blanks, line ends and brackets from an escaped datr, so
 * that AppendTxpkLine can write its text as one compact line.
 */
#include "lora/loragatewayformat.h"

#include "common/base64.h"
#include "common/winutils.h"
#include "lora/json/jsonscalar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cstdarg>
#include <cstdio>

namespace LoraGatewayFormat {

namespace {

constexpr uint8_t kPushData = 0;
constexpr uint8_t kPullData = 2;
// ParseHeader refuses anything shorter, so a datagram carrying only a valid 4-byte header is still
// rejected.
constexpr int kMinDatagram = 12; // header and gateway EUI

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into a 512-byte stack buffer first. Longer output is formatted a second time straight
// into the string: 600 characters give n = 600, a size of 601 for the terminator, then a trim back
// to 600. A format error (n < 0) yields an empty string.
std::string Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char small[512];
    va_list copy;
    // vsnprintf consumes the va_list it is given, so the first attempt works on a copy and keeps
    // args intact for the second call.
    va_copy(copy, args);
    const int n = vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    if (n >= 0 && n < int(sizeof small)) {
        out.assign(small, size_t(n));
    } else if (n > 0) {
        out.resize(size_t(n) + 1);
        vsnprintf(out.data(), out.size(), format, args);
        out.resize(size_t(n));
    }
    va_end(args);
    return out;
}

} // namespace

// The header fields are filled before the check, so they hold the datagram's bytes even when false
// is returned.
bool ParseHeader(const unsigned char* data, int length, Header& header)
{
    if (!data || length < kMinDatagram)
        return false;
    header.version = data[0];
    header.token[0] = data[1];
    header.token[1] = data[2];
    header.identifier = data[3];
    return (header.version == 1 || header.version == 2)
           && (header.identifier == kPushData || header.identifier == kPullData);
}

void MakePushAck(const Header& pushData, unsigned char out[4])
{
    out[0] = pushData.version;
    out[1] = pushData.token[0];
    out[2] = pushData.token[1];
    out[3] = 1; // PUSH_ACK
}

namespace {

// What the wire form of the txpk leaves out.
bool Dropped(char c)
{
    // The table is built once, at compile time. The unsigned char cast keeps negative chars inside
    // indices 0..255.
    static constexpr auto kDropped = [] {
        std::array<bool, 256> dropped{};
        for (unsigned char d : {' ', '\r', '\n', '[', ']'})
            dropped[d] = true;
        return dropped;
    }();
    return kDropped[static_cast<unsigned char>(c)];
}

void DropFrom(std::string& text, size_t from)
{
    text.erase(std::remove_if(text.begin() + std::ptrdiff_t(from), text.end(), Dropped), text.end());
}

} // namespace

void AppendTxpkLine(std::string& out, const Txpk& txpk)
{
    // Written in place with room made once. Only "datr" and the numbers
    // vary; numbers never hold a dropped character.
    static constexpr std::string_view kHead = R"({"txpk":{"codr":"4/5","data":")";
    static constexpr std::string_view kDatr = R"(","datr":)";
    static constexpr std::string_view kFreq = R"(,"freq":)";
    static constexpr std::string_view kSize = R"(,"ipol":true,"modu":"LORA","powe":14,"rfch":0,"size":)";
    static constexpr std::string_view kTmst = R"(,"tmst":)";
    static constexpr std::string_view kTail = "}}";
    constexpr size_t kNumber = 24;

    // A null frame or a negative length both become 0, so neither the base64 text nor "size" ever
    // sees a negative count.
    const int frameLength = txpk.frame ? std::max(txpk.frameLength, 0) : 0;
    // Fast path: a datr such as SF7BW125 needs no escaping, so it is copied between two quotes and
    // takes 8 + 2 = 10 bytes. Any other datr is quoted and escaped first, and the dropped
    // characters are then removed from the whole quoted text.
    const bool plainDatr = std::none_of(txpk.datr.begin(), txpk.datr.end(),
                                        [](char c) { return JsonText::IsEscaped(c) || Dropped(c); });
    std::string escaped; // a datr with characters to escape or drop
    if (!plainDatr) {
        JsonText::AppendQuoted(escaped, txpk.datr);
        DropFrom(escaped, 0);
    }
    const size_t datrLength = plainDatr ? txpk.datr.size() + 2 : escaped.size();
    const size_t start = out.size();
    // Reserves an upper bound in one resize: the base64 size, the longest real text, and 24 bytes
    // for each number, including tmst even when it is left out. The exact length is cut back at
    // the end.
    out.resize(start + kHead.size() + CBase64::EncodedSize(uint32_t(frameLength)) + kDatr.size() + datrLength +
               kFreq.size() + JsonText::kMaxRealText + kSize.size() + kNumber + kTmst.size() + kNumber + kTail.size());
    // p points into out's storage and stays valid because out is not resized again until the final
    // trim.
    char* p = out.data() + start;
    auto put = [&p](std::string_view text) {
        std::memcpy(p, text.data(), text.size());
        p += text.size();
    };
    put(kHead);
    p += CBase64::EncodeInto(txpk.frame, uint32_t(frameLength), reinterpret_cast<unsigned char*>(p));
    put(kDatr);
    if (plainDatr) {
        *p++ = '"';
        put(txpk.datr);
        *p++ = '"';
    } else {
        put(escaped);
    }
    put(kFreq);
    p = JsonText::WriteReal(p, txpk.freq);
    put(kSize);
    p = std::to_chars(p, p + kNumber, frameLength).ptr;
    // Without hasTmst the "tmst" member is absent altogether rather than written as 0.
    if (txpk.hasTmst) {
        put(kTmst);
        p = std::to_chars(p, p + kNumber, txpk.tmst).ptr;
    }
    put(kTail);
    // Shrinks out to what was actually written, dropping the unused room left over from the
    // upper-bound estimate.
    out.resize(size_t(p - out.data()));
}

// A null pointer or a non-positive length gives an empty string before CWinUtils is used.
std::string HexBlock(const uint8_t* bytes, int length)
{
    if (!bytes || length <= 0)
        return {};
    return CWinUtils().BytesToHexString(bytes, length, 32, 0).toStdString();
}

std::string RxDataLine(const uint8_t* bytes, int length)
{
    // Each byte becomes two uppercase digits and a blank; 0xA7 gives "A7 ". A length of 0 or less
    // returns only the prefix.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = "== LoRa Rx Data: ";
    line.reserve(line.size() + size_t(std::max(length, 0)) * 3);
    for (int i = 0; i < length; ++i) { // "%02X " a byte
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 0x0F];
        line += ' ';
    }
    return line;
}

std::string UpLinkText(const LoraRxRecord& rx)
{
    // Type 0 is the join request. Type 2 gets the unconfirmed banner, and every other value is
    // shown as a confirmed uplink.
    if (rx.msgType == 0)
        return "\r\n===============   JOIN REQUEST  ======================\r\n"
               + Printf("AppEUI : %s\r\nDevEui : %s\r\nDev Nonce : %04X\r\n", HexBlock(rx.appEui, 8).c_str(),
                        HexBlock(rx.devEui, 8).c_str(), rx.devNonce);
    std::string text = rx.msgType == 2 ? "\r\n============= UNCONFIRMED UP MESSAGE ==============\r\n"
                                       : "\r\n============= CONFIRMED UP MESSAGE ================\r\n";
    text += Printf("DevAddr : %08X,  SeqCounter : %d,   Port : %d\r\n", rx.devAddr, rx.fCnt, rx.fPort);
    text += Printf("Size : %d, DATA : %s\r\n", rx.payloadLen, HexBlock(rx.payload, rx.payloadLen).c_str());
    return text;
}

std::string DownLinkText(const LoraDownlink& tx)
{
    const char* banner = nullptr;
    // Only types 1, 3 and 5 get data lines. Any other type returns the single "NOT RESPONSE"
    // banner. The application-data line appears only when appLen > 0, while the frame line is
    // always added.
    switch (tx.msgType) {
    case 1:
        banner = "\r\n================   JOIN ACCEPT   ======================";
        break;
    case 3:
        banner = "\r\n===============  UNCONFIRMED DOWN MESSAGE =============";
        break;
    case 5:
        banner = "\r\n==============   CONFIRMED DOWN MESSAGE ===============";
        break;
    default:
        return "\r\n============= NOT RESPONSE =================";
    }
    std::string text = banner;
    if (tx.appLen > 0)
        text += Printf("\r\nAPP Len :(%d),  PORT(%d), DATA : %s", tx.appLen, tx.fPort,
                       HexBlock(tx.appData, tx.appLen).c_str());
    text += Printf("\r\n== LoRa Tx Data Len (%d) DATA : %s\r\n", tx.frameLen, HexBlock(tx.frame, tx.frameLen).c_str());
    return text;
}

} // namespace LoraGatewayFormat
