// Gateway datagrams taken apart and answers formed, over byte strings as a
// packet forwarder sends them.
#include "lora/json/jsoniface.h"

#include "lora_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds a frame as a forwarder sends it: the version, two token bytes and the identifier, then
// eight fixed bytes that bring the header to 12 bytes, then the JSON text, so an empty json gives
// a bare 12-byte datagram.
Bytes Datagram(uint8_t version, uint8_t t0, uint8_t t1, uint8_t id, const std::string& json = "")
{
    Bytes d = {version, t0, t1, id, 0xAA, 0x55, 0x5A, 0xFF, 0xFE, 0x00, 0x01, 0x02};
    d.insert(d.end(), json.begin(), json.end());
    return d;
}

const GatewayParseResult* Parse(CJSonIFace& json, const Bytes& d)
{
    // The reader answers null for a refused datagram, so a pointer test tells accepted from
    // refused.
    return json.Parse(d.data(), int(d.size()));
}

using HeaderMaker = const unsigned char* (CJSonIFace::*)(int&);

// Calls one of the answer makers through a member pointer; each answer header must be 4 bytes, and
// it is compared as hex, e.g. "02A1B201" for version 2, token A1 B2 and identifier 1.
std::string Header(CJSonIFace& json, HeaderMaker make)
{
    int length = 0;
    const unsigned char* h = (json.*make)(length);
    EXPECT_EQ(length, 4);
    return ToHex(Bytes(h, h + length));
}

const char* kOnePacket = R"({"rxpk":[{"tmst":3512348611,"chan":2,"rfch":0,"freq":866.349812,"stat":1,)"
                         R"("modu":"LORA","datr":"SF7BW125","codr":"4/6","rssi":-35,"lsnr":5.1,"size":17,)"
                         R"("data":"QPF9vkkAAgABlUN4disR/w0="}]})";

// Only versions 1 and 2 and identifiers 0 and 2 pass here; an identifier-2 datagram needs no JSON
// and reports isPull 1, while an identifier-0 one needs an object whose rxpk is an array holding
// nothing but objects.
TEST(GatewayFraming, WhichDatagramsAreAccepted)
{
    struct Case {
        const char* what;
        Bytes datagram;
        bool accepted;
        int isPull;
    } cases[] = {
        {"11 bytes", Bytes(11, 2), false, 0},
        {"12-byte PULL_DATA", Datagram(2, 1, 2, 2), true, 1},
        {"version 1 PULL_DATA", Datagram(1, 1, 2, 2), true, 1},
        {"version 3", Datagram(3, 1, 2, 2), false, 0},
        {"version 0", Datagram(0, 1, 2, 2), false, 0},
        {"identifier 1", Datagram(2, 1, 2, 1), false, 0},
        {"identifier 3", Datagram(2, 1, 2, 3), false, 0},
        {"identifier 4", Datagram(2, 1, 2, 4), false, 0},
        {"identifier 5", Datagram(2, 1, 2, 5), false, 0},
        {"PUSH_DATA with one packet", Datagram(2, 1, 2, 0, kOnePacket), true, 0},
        {"PUSH_DATA with status only", Datagram(2, 1, 2, 0, R"({"stat":{"rxnb":2}})"), false, 0},
        {"PUSH_DATA with packets and status", Datagram(2, 1, 2, 0, R"({"rxpk":[{"data":"AA=="}],"stat":{}})"), true, 0},
        {"PUSH_DATA without JSON", Datagram(2, 1, 2, 0), false, 0},
        {"JSON that does not parse", Datagram(2, 1, 2, 0, R"({"rxpk":[{"data":)"), false, 0},
        {"top level is an array", Datagram(2, 1, 2, 0, R"([{"rxpk":[]}])"), false, 0},
        {"top level is a number", Datagram(2, 1, 2, 0, "12"), false, 0},
        {"rxpk is an object", Datagram(2, 1, 2, 0, R"({"rxpk":{"data":"AA=="}})"), false, 0},
        {"rxpk holds numbers", Datagram(2, 1, 2, 0, R"({"rxpk":[1,2]})"), false, 0},
        {"rxpk holds a packet and a string", Datagram(2, 1, 2, 0, R"({"rxpk":[{"data":"AA=="},"x"]})"), false, 0},
        {"nesting deeper than the reader allows", Datagram(2, 1, 2, 0, std::string(5000, '[')), false, 0},
    };
    // A fresh reader per case, so no case is accepted or refused through what an earlier one left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CJSonIFace json;
        const GatewayParseResult* r = Parse(json, c.datagram);
        ASSERT_EQ(r != nullptr, c.accepted);
        if (r) {
            EXPECT_EQ(r->valid, 1);
            EXPECT_EQ(r->isPull, c.isPull);
        }
    }
}

TEST(GatewayFraming, AnswersCarryTheTokenOfTheirOwnKind)
{
    CJSonIFace json;
    ASSERT_TRUE(Parse(json, Datagram(2, 0xA1, 0xB2, 0, kOnePacket)));
    ASSERT_TRUE(Parse(json, Datagram(2, 0xC3, 0xD4, 2)));
    // The push ack echoes the token of the last push datagram and the pull ack that of the last
    // pull datagram, though both were parsed on the same reader; the pull response carries a zero
    // token and identifier 3.
    EXPECT_EQ(Header(json, &CJSonIFace::MakePushAck), "02A1B201");
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullAck), "02C3D404");
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullResp), "02000003");

    // A refused identifier still stores the version; the tokens stay.
    EXPECT_FALSE(Parse(json, Datagram(1, 0xEE, 0xEE, 5)));
    // Version 1 of the refused datagram now shows in both acks, while their tokens are those
    // stored before it.
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullAck), "01C3D404");
    EXPECT_EQ(Header(json, &CJSonIFace::MakePushAck), "01A1B201");
    // A refused version changes nothing.
    EXPECT_FALSE(Parse(json, Datagram(3, 0xEE, 0xEE, 2)));
    // The version 3 datagram left the stored version at 1.
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullAck), "01C3D404");
}

// Bytes after a NUL are never read as JSON, so the junk does not make an otherwise valid datagram
// fail.
TEST(GatewayFraming, JsonEndsAtTheFirstNul)
{
    CJSonIFace json;
    Bytes d = Datagram(2, 1, 2, 0, kOnePacket);
    d.push_back(0);
    const std::string junk = "this is not JSON";
    d.insert(d.end(), junk.begin(), junk.end());
    EXPECT_TRUE(Parse(json, d));
}

TEST(ReceivedPackets, ScalarMembersAnswerAsText)
{
    CJSonIFace json;
    const GatewayParseResult* r = Parse(
        json, Datagram(2, 1, 2, 0,
                       R"({"stat":{},"rxpk":[{"tmst":4294000000,"freq":868.1,"ipol":true,"none":null,)"
                       R"("rsig":[{"ant":0,"rssic":-30}],"datr":"SF12BW125","rssi":-35}]})"));
    ASSERT_TRUE(r);
    EXPECT_STREQ(r->arrayName, "rxpk");
    EXPECT_EQ(r->count, 1);
    // Texts are what asString() gives: a real with 17 significant digits, so 868.1 reads
    // "868.10000000000002", a boolean as "true", and null as an empty text that still counts as
    // found.
    const char* expected[][2] = {{"datr", "SF12BW125"}, {"freq", "868.10000000000002"}, {"ipol", "true"},
                                 {"none", ""},          {"rssi", "-35"},                {"tmst", "4294000000"}};
    std::string v;
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(json.GetRxValue(name, v), 1) << name;
        EXPECT_EQ(v, text) << name;
    }
    // An array member is not a scalar, so the lookup fails and also empties the output string
    // rather than leaving the previous "-35".
    EXPECT_EQ(json.GetRxValue("rsig", v), 0) << "the rsig array is passed over";
    EXPECT_EQ(v, "");
    EXPECT_EQ(json.GetRxValue("missing", v), 0);
}

// A real is read from the number as received; it must be the double its
// text as jsoncpp writes it reads back as.
TEST(ReceivedPackets, RealsReadAsTheirTextReadsBack)
{
    // Only numbers written with a fraction or exponent count as reals here; "868", "-0" and a
    // 24-digit integer do not, nor does a string holding a number.
    struct Case {
        const char* json; // the value of "freq"
        bool real;
    } cases[] = {
        {"868.1", true},      {"921.9", true},     {"866.349812", true}, {"8.681e2", true},   {"1E-3", true},
        {"-0.0", true},       {"1e5", true},       {"0.1", true},        {"-12.5", true},     {"1e308", true},
        {"868", false},       {"-0", false},       {"\"868.1\"", false}, {"true", false},     {"null", false},
        {"123456789012345678901234", false},
    };
    // One reader for all, each case twice: a value read before must never
    // answer for another text, and must answer again for the same one.
    CJSonIFace json;
    for (const Case& c : cases)
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(testing::Message() << c.json << " time " << time);
            ASSERT_TRUE(Parse(json, Datagram(2, 1, 2, 0, std::string(R"({"rxpk":[{"freq":)") + c.json + "}]}")));
            double value = -1;
            ASSERT_EQ(json.FindRxReal("freq", value), c.real);
            if (c.real) {
                std::string text;
                ASSERT_EQ(json.GetRxValue("freq", text), 1);
                const double fromText = std::strtod(text.c_str(), nullptr);
                // Comparing bits rather than with == tells -0.0 from 0.0 and would catch a one-ulp
                // difference from the text's reading.
                EXPECT_EQ(std::memcmp(&value, &fromText, sizeof value), 0) << text;
            }
        }
    double value = 0;
    // A reader that has parsed nothing has no packets, so no real is found.
    CJSonIFace fresh;
    EXPECT_FALSE(fresh.FindRxReal("freq", value));
}

TEST(ReceivedPackets, FirstPacketThatHasTheMemberAnswers)
{
    CJSonIFace json;
    ASSERT_TRUE(Parse(json, Datagram(2, 1, 2, 0, R"({"rxpk":[{"data":"Zmlyc3Q="},{"data":"c2Vjb25k","only":7}]})")));
    std::string v;
    // Both packets hold data; the first one answers, while "only" exists just in the second and is
    // found there.
    EXPECT_EQ(json.GetRxValue("data", v), 1);
    EXPECT_EQ(v, "Zmlyc3Q=");
    EXPECT_EQ(json.GetRxValue("only", v), 1);
    EXPECT_EQ(v, "7");
}

// In each packet a name's last member decides, a container hiding the
// ones before it; the first packet with a scalar one answers. One reader
// for all documents: nothing found in one answers for the next.
TEST(ReceivedPackets, EachPacketsLastMemberOfANameDecides)
{
    // Row two: the array hides the first packet's freq, so the second packet answers 869.5. Rows
    // five and six share one document: each name is looked up on its own, so data comes from the
    // second packet and tmst from the first.
    struct Case {
        const char* json;
        const char* name;
        const char* text; // null: not found
    } cases[] = {
        {R"({"rxpk":[{"tmst":1,"tmst":2}]})", "tmst", "2"},
        {R"({"rxpk":[{"freq":868.1,"freq":[1]},{"freq":869.5}]})", "freq", "869.5"},
        {R"({"rxpk":[{"datr":{"a":1}},{"datr":"SF9BW125"},{"datr":"SF7BW125"}]})", "datr", "SF9BW125"},
        {R"({"rxpk":[{"datr":"A","tmst":[2],"tmst":3}]})", "tmst", "3"},
        {R"({"rxpk":[{"data":[],"tmst":7},{"data":"QQ==","tmst":8}]})", "data", "QQ=="},
        {R"({"rxpk":[{"data":[],"tmst":7},{"data":"QQ==","tmst":8}]})", "tmst", "7"},
        {R"({"rxpk":[{"data":"QQ==","data":null}]})", "data", ""},
        {R"({"rxpk":[{"x":1,"data":{}}]})", "data", nullptr},
        {R"({"rxpk":[{"freq":1},{"only":"o"}]})", "only", "o"},
        {R"({"rxpk":[],"stat":{"time":"x"}})", "tmst", nullptr},
    };
    CJSonIFace json;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.json << " " << c.name);
        // The result is not checked: the last case's empty rxpk must only leave nothing to find,
        // whatever Parse answers.
        Parse(json, Datagram(2, 1, 2, 0, c.json));
        std::string_view text;
        // On a miss the view must come back empty, not keep the text of the case before.
        ASSERT_EQ(json.FindRxValue(c.name, text), c.text != nullptr);
        EXPECT_EQ(text, c.text ? c.text : "");
    }
}

TEST(ReceivedPackets, ArrayNameIsCutAndLongMembersAnswerInFull)
{
    std::string packets;
    for (int j = 0; j < 7; ++j) {
        packets += j ? "," : "";
        packets += "{";
        for (int k = 0; k < 35; ++k)
            packets += (k ? "," : "") + std::string("\"m") + char('A' + k / 10) + char('0' + k % 10) + "\":" + std::to_string(k);
        packets += ",\"" + std::string(80, 'n') + "\":\"" + std::string(900, 'v') + "\"}";
    }
    // "arxpk" plus 60 letters is 65 characters, too long to be kept whole in the result's name
    // field.
    const std::string name(60, 'x');
    CJSonIFace json;
    // "arxpk…" sorts before "rxpk", so it is the array taken.
    const GatewayParseResult* r =
        Parse(json, Datagram(2, 1, 2, 0, "{\"rxpk\":[],\"arxpk" + name + "\":[" + packets + "]}"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 7);
    // The name is cut to exactly one less than the field size, the last byte holding the
    // terminator.
    EXPECT_EQ(strlen(r->arrayName), size_t(GatewayParseResult::kArrayNameSize - 1));
    std::string v;
    EXPECT_EQ(json.GetRxValue("mD4", v), 1);
    EXPECT_EQ(v, "34");
    // An 80-character name and its 900-character value come back whole, however short the array
    // name had to be.
    EXPECT_EQ(json.GetRxValue(std::string(80, 'n').c_str(), v), 1);
    EXPECT_EQ(v, std::string(900, 'v'));
}

} // namespace
