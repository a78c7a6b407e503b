// The pure parts of the gateway handling: header check, PUSH_ACK, the txpk
// text as written straight into the datagram (against the JSON library's
// styled text made compact) and the server-log blocks.
#include "lora/loragatewayformat.h"

#include <QByteArray>

#include <json/value.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace LoraGatewayFormat;

namespace {

// The styled text without blanks, carriage returns, line feeds and brackets.
std::string CompactTxText(std::string styled)
{
    // Brackets are stripped along with blanks and line ends, even inside string values, so a datr
    // such as "[[ ]]" loses its brackets here; TxpkWrittenDirectlyIsTheDocumentsLine requires
    // AppendTxpkLine's output to match this text exactly.
    std::erase_if(styled, [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '[' || c == ']'; });
    return styled;
}

TEST(GatewayFormat, OnlyGatewayHeadersPass)
{
    // Pads the given leading bytes with zeros up to the total length, so {2, 1, 2, 0} with 12
    // becomes a 12-byte datagram.
    auto datagram = [](std::vector<unsigned char> head, size_t total) {
        head.resize(total, 0);
        return head;
    };
    // By this table, at least 12 bytes with a version byte of 1 or 2 and a fourth byte of 0 or 2
    // pass. Eleven bytes, versions 0 and 3, fourth bytes 1, 3 and 4, and an empty buffer all fail.
    struct Case {
        std::vector<unsigned char> bytes;
        bool ok;
    } cases[] = {
        {datagram({2, 1, 2, 0}, 12), true},  {datagram({2, 1, 2, 2}, 12), true}, {datagram({1, 1, 2, 0}, 40), true},
        {datagram({2, 1, 2, 0}, 11), false}, {datagram({0, 1, 2, 0}, 12), false}, {datagram({3, 1, 2, 2}, 12), false},
        {datagram({2, 1, 2, 1}, 12), false}, {datagram({2, 1, 2, 3}, 12), false}, {datagram({2, 1, 2, 4}, 12), false},
        {{}, false},
    };
    for (const Case& c : cases) {
        Header h;
        // The failure message gives the size and the first byte, or -1 when there is none, so the
        // failing case can be told apart.
        EXPECT_EQ(ParseHeader(c.bytes.data(), int(c.bytes.size()), h), c.ok)
            << int(c.bytes.size()) << " bytes, " << (c.bytes.empty() ? -1 : c.bytes[0]);
    }
    Header h;
    // A null buffer must be refused even when a positive length is given.
    EXPECT_FALSE(ParseHeader(nullptr, 20, h));
}

TEST(GatewayFormat, PushAckEchoesVersionAndToken)
{
    // Version 1, token bytes 0xAB 0xCD and identifier 0, with the remaining eight bytes zeroed.
    const unsigned char push[12] = {1, 0xAB, 0xCD, 0};
    Header h;
    ASSERT_TRUE(ParseHeader(push, 12, h));
    unsigned char ack[4];
    // The four-byte acknowledgement echoes the version and both token bytes and sets the
    // identifier to 1.
    MakePushAck(h, ack);
    EXPECT_EQ(std::vector<unsigned char>(ack, ack + 4), (std::vector<unsigned char>{1, 0xAB, 0xCD, 1}));
}


TEST(GatewayFormat, HexBlocksBreakAfterEvery32Bytes)
{
    // Bytes 0x00 to 0x21 are enough to cross one line break. Each byte is written as two uppercase
    // hex digits followed by a blank, and the expected break falls between 0x20 and 0x21.
    std::vector<uint8_t> bytes(34);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    const std::string text = HexBlock(bytes.data(), int(bytes.size()));
    EXPECT_EQ(text.substr(0, 9), "00 01 02 ");
    EXPECT_NE(text.find("1F 20\r\n21"), std::string::npos) << text;
    EXPECT_EQ(HexBlock(bytes.data(), 0), "");
    // RxDataLine puts its prefix before the same hex text and keeps the trailing blank.
    EXPECT_EQ(RxDataLine(bytes.data(), 2), "== LoRa Rx Data: 00 01 ");
}

TEST(GatewayFormat, UpAndDownLinkBlocks)
{
    LoraRxRecord join;
    // Message type 0 selects the join-request layout, in which AppEUI is printed as spaced bytes
    // and the nonce as four hex digits, for example 0xAB as "00AB".
    join.msgType = 0;
    join.appEui[0] = 0x70;
    join.devNonce = 0xAB;
    const std::string joinText = UpLinkText(join);
    EXPECT_EQ(joinText.rfind("\r\n===============   JOIN REQUEST  ======================\r\nAppEUI : 70 00", 0), 0u);
    EXPECT_NE(joinText.find("Dev Nonce : 00AB\r\n"), std::string::npos);

    LoraRxRecord up;
    // Message type 4 prints the confirmed banner and type 2 the unconfirmed one. DevAddr is
    // printed as eight hex digits, counter and port in decimal, and the payload as spaced bytes.
    up.msgType = 4;
    up.devAddr = 0x26011BDA;
    up.fCnt = 3;
    up.fPort = 9;
    up.payloadLen = 2;
    up.payload[0] = 0xCA;
    up.payload[1] = 0xFE;
    EXPECT_EQ(UpLinkText(up), "\r\n============= CONFIRMED UP MESSAGE ================\r\n"
                              "DevAddr : 26011BDA,  SeqCounter : 3,   Port : 9\r\nSize : 2, DATA : CA FE\r\n");
    up.msgType = 2;
    EXPECT_NE(UpLinkText(up).find("UNCONFIRMED UP MESSAGE"), std::string::npos);

    LoraDownlink none;
    none.msgType = 0;
    // A downlink of type 0 yields only the banner, with no line end after it.
    EXPECT_EQ(DownLinkText(none), "\r\n============= NOT RESPONSE =================");
    LoraDownlink down;
    // Type 3 prints the application data and port line and then a second line with the whole
    // transmitted frame.
    down.msgType = 3;
    down.appLen = 1;
    down.appData[0] = 0x42;
    down.fPort = 5;
    down.frameLen = 2;
    down.frame[0] = 0x60;
    down.frame[1] = 0x01;
    EXPECT_EQ(DownLinkText(down), "\r\n===============  UNCONFIRMED DOWN MESSAGE ============="
                                  "\r\nAPP Len :(1),  PORT(5), DATA : 42"
                                  "\r\n== LoRa Tx Data Len (2) DATA : 60 01\r\n");
}

// The txpk as the JSON library writes it: the styled text of a document of
// members, without its blanks, line ends and brackets.
std::string TxpkThroughDocument(const Txpk& t)
{
    // The frame bytes are base64-encoded with Qt. Object members are kept sorted by name, so the
    // line comes out in name order, as the gateway test also expects.
    const QByteArray data = QByteArray(reinterpret_cast<const char*>(t.frame), t.frameLength).toBase64();
    Json::Value doc;
    Json::Value& txpk = doc["txpk"];
    if (t.hasTmst)
        txpk["tmst"] = Json::UInt(t.tmst);
    txpk["freq"] = t.freq;
    txpk["datr"] = std::string(t.datr);
    txpk["rfch"] = 0;
    txpk["powe"] = 14;
    txpk["modu"] = "LORA";
    txpk["codr"] = "4/5";
    txpk["ipol"] = true;
    txpk["size"] = t.frameLength;
    txpk["data"] = data.constData();
    // The styled writer spreads the document over several indented lines, and CompactTxText brings
    // it back to one line for the comparison.
    return CompactTxText(Json::StyledWriter().write(doc));
}

TEST(GatewayFormat, TxpkWrittenDirectlyIsTheDocumentsLine)
{
    // The frequencies include both zeros, negatives, huge and tiny magnitudes, the largest double,
    // infinity and NaN, so every number form must be written the same way the JSON library writes
    // it.
    const double freqs[] = {868.1, 921.9, 866.349812, 0.0, -0.0, -1.5, 1e21, 1e-7, 123456789.123,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(), std::nan("")};
    // The datr values include empty text, blanks, brackets, control characters, quote, backslash,
    // slash, DEL and non-ASCII bytes, so string escaping is checked case by case.
    const std::string datrs[] = {"SF7BW125", "SF12BW125", "", "SF 12 [BW125]", "a\r\n b]\t\"\\\x01/\x7f",
                                 "\xed\x95\x9c \xc3\xa9", "[[ ]]"};
    // A fixed seed gives the same frame bytes and tmst values on every run.
    std::mt19937 rng(20261214);
    std::vector<uint8_t> frame(256);
    for (uint8_t& b : frame)
        b = uint8_t(rng());
    int round = 0;
    for (double freq : freqs)
        for (const std::string& datr : datrs)
            for (int length : {0, 1, 2, 3, 12, 13, 17, 33, 255}) {
                ++round;
                Txpk t;
                // Every third round has no tmst. Odd rounds use a random tmst and even rounds use
                // the largest 32-bit value.
                t.hasTmst = round % 3 != 0;
                t.tmst = round % 2 ? uint32_t(rng()) : 4294967295u;
                t.freq = freq;
                t.datr = datr;
                // The start offset of 0 to 6, together with the 249-byte cap, keeps each frame
                // inside the 256-byte buffer: 6 + 249 = 255.
                t.frame = frame.data() + round % 7;
                t.frameLength = std::min(length, 249);
                // The "head" prefix checks that the line is appended to the string and does not
                // replace it.
                std::string direct = "head";
                AppendTxpkLine(direct, t);
                ASSERT_EQ(direct, "head" + TxpkThroughDocument(t))
                    << "freq " << freq << ", datr " << datr << ", " << length << " bytes";
            }
}
} // namespace
