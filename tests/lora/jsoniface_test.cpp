// Gateway datagrams taken apart and answers formed, over byte strings as a
// packet forwarder sends them.
#include "lora/json/jsoniface.h"

#include "lora_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

Bytes Datagram(uint8_t version, uint8_t t0, uint8_t t1, uint8_t id, const std::string& json = "")
{
    Bytes d = {version, t0, t1, id, 0xAA, 0x55, 0x5A, 0xFF, 0xFE, 0x00, 0x01, 0x02};
    d.insert(d.end(), json.begin(), json.end());
    return d;
}

const GatewayParseResult* Parse(CJSonIFace& json, const Bytes& d)
{
    return json.Parse(d.data(), int(d.size()));
}

using HeaderMaker = const unsigned char* (CJSonIFace::*)(int&);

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CJSonIFace json;
        const GatewayParseResult* r = Parse(json, c.datagram);
        EXPECT_EQ(r != nullptr, c.accepted);
        EXPECT_EQ(json.GetResult().valid, c.accepted ? 1 : 0);
        EXPECT_EQ(json.GetResult().isPull, c.isPull);
    }
}

TEST(GatewayFraming, AnswersCarryTheTokenOfTheirOwnKind)
{
    CJSonIFace json;
    ASSERT_TRUE(Parse(json, Datagram(2, 0xA1, 0xB2, 0, kOnePacket)));
    ASSERT_TRUE(Parse(json, Datagram(2, 0xC3, 0xD4, 2)));
    EXPECT_EQ(Header(json, &CJSonIFace::MakePushAck), "02A1B201");
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullAck), "02C3D404");
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullResp), "02000003");

    // A refused identifier still stores the version; the tokens stay.
    EXPECT_FALSE(Parse(json, Datagram(1, 0xEE, 0xEE, 5)));
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullAck), "01C3D404");
    EXPECT_EQ(Header(json, &CJSonIFace::MakePushAck), "01A1B201");
    // A refused version changes nothing.
    EXPECT_FALSE(Parse(json, Datagram(3, 0xEE, 0xEE, 2)));
    EXPECT_EQ(Header(json, &CJSonIFace::MakePullAck), "01C3D404");
}

TEST(GatewayFraming, JsonEndsAtTheFirstNul)
{
    CJSonIFace json;
    Bytes d = Datagram(2, 1, 2, 0, kOnePacket);
    d.push_back(0);
    const std::string junk = "this is not JSON";
    d.insert(d.end(), junk.begin(), junk.end());
    EXPECT_TRUE(Parse(json, d));
}

TEST(ReceivedPackets, TableHoldsScalarMembersAsTextInNameOrder)
{
    CJSonIFace json;
    const GatewayParseResult* r = Parse(
        json, Datagram(2, 1, 2, 0,
                       R"({"stat":{},"rxpk":[{"tmst":4294000000,"freq":868.1,"ipol":true,"none":null,)"
                       R"("rsig":[{"ant":0,"rssic":-30}],"datr":"SF12BW125","rssi":-35}]})"));
    ASSERT_TRUE(r);
    EXPECT_STREQ(r->arrayName, "rxpk");
    EXPECT_EQ(r->count, 1);
    const char* expected[][2] = {{"datr", "SF12BW125"}, {"freq", "868.10000000000002"}, {"ipol", "true"},
                                 {"none", ""},          {"rssi", "-35"},                {"tmst", "4294000000"}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_STREQ(r->table[0][k].name, expected[k][0]);
        EXPECT_STREQ(r->table[0][k].value, expected[k][1]);
    }
    EXPECT_STREQ(r->table[0][6].name, "") << "the rsig array is passed over";

    std::string v;
    EXPECT_EQ(json.GetRxValue("freq", v), 1);
    EXPECT_EQ(v, "868.10000000000002");
    EXPECT_EQ(json.GetRxValue("rsig", v), 0);
    EXPECT_EQ(v, "");
    EXPECT_EQ(json.GetRxValue("missing", v), 0);
}

TEST(ReceivedPackets, FirstPacketThatHasTheMemberAnswers)
{
    CJSonIFace json;
    ASSERT_TRUE(Parse(json, Datagram(2, 1, 2, 0, R"({"rxpk":[{"data":"Zmlyc3Q="},{"data":"c2Vjb25k","only":7}]})")));
    std::string v;
    EXPECT_EQ(json.GetRxValue("data", v), 1);
    EXPECT_EQ(v, "Zmlyc3Q=");
    EXPECT_EQ(json.GetRxValue("only", v), 1);
    EXPECT_EQ(v, "7");
}

TEST(ReceivedPackets, TableLimitsCutWithoutOverrun)
{
    std::string packets;
    for (int j = 0; j < 7; ++j) {
        packets += j ? "," : "";
        packets += "{";
        for (int k = 0; k < 35; ++k)
            packets += (k ? "," : "") + std::string("\"m") + char('A' + k / 10) + char('0' + k % 10) + "\":" + std::to_string(k);
        packets += ",\"" + std::string(80, 'n') + "\":\"" + std::string(900, 'v') + "\"}";
    }
    const std::string name(60, 'x');
    CJSonIFace json;
    // "arxpk…" sorts before "rxpk", so it is the array taken.
    const GatewayParseResult* r =
        Parse(json, Datagram(2, 1, 2, 0, "{\"rxpk\":[],\"arxpk" + name + "\":[" + packets + "]}"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 7);
    EXPECT_EQ(strlen(r->arrayName), size_t(GatewayParseResult::kArrayNameSize - 1));
    EXPECT_STREQ(r->table[4][29].name, "mC9");
    EXPECT_STREQ(r->table[0][0].name, "mA0");
    std::string v;
    // The long member is beyond the 30 stored but still answers in full.
    EXPECT_EQ(json.GetRxValue(std::string(80, 'n').c_str(), v), 1);
    EXPECT_EQ(v, std::string(900, 'v'));
}

TEST(ReceivedPackets, LongNamesAndValuesAreCut)
{
    CJSonIFace json;
    const std::string text = "{\"rxpk\":[{\"" + std::string(80, 'a') + "\":\"" + std::string(900, 'v') + "\"}]}";
    const GatewayParseResult* r = Parse(json, Datagram(2, 1, 2, 0, text));
    ASSERT_TRUE(r);
    EXPECT_EQ(strlen(r->table[0][0].name), size_t(GatewayParseResult::kNameSize - 1));
    EXPECT_EQ(strlen(r->table[0][0].value), size_t(GatewayParseResult::kValueSize - 1));
    std::string v;
    EXPECT_EQ(json.GetRxValue(std::string(80, 'a').c_str(), v), 1);
    EXPECT_EQ(v.size(), 900u) << "the lookup answers from the document, not from the table";
}

// What a caller reads of a result: the flags, the array and every pair's texts.
std::string Visible(const GatewayParseResult& r)
{
    std::string text = std::to_string(r.valid) + "/" + std::to_string(r.isPull) + "/" + r.arrayName + "/" +
                       std::to_string(r.count);
    for (const auto& element : r.table)
        for (const GatewayParseResult::Pair& pair : element)
            text += std::string("|") + pair.name + "=" + pair.value;
    return text;
}

TEST(ReceivedPackets, TableFilledOnRequestReadsAsTheOneFilledAtOnce)
{
    std::string many = R"({"rxpk":[)";
    for (int j = 0; j < 7; ++j) {
        many += j ? ",{" : "{";
        for (int k = 0; k < 33; ++k)
            many += (k ? "," : "") + ("\"m" + std::to_string(33 - k) + "\":" + std::to_string(j * k));
        many += "}";
    }
    many += "]}";
    const Bytes datagrams[] = {
        Datagram(2, 1, 2, 0, R"({"rxpk":[{"tmst":5,"data":"AA==","freq":868.1,"datr":"SF7BW125"}]})"),
        Datagram(2, 1, 2, 0, many),
        Datagram(2, 1, 2, 0, "{\"rxpk\":[{\"" + std::string(80, 'a') + "\":\"" + std::string(900, 'v') + "\"}]}"),
        Datagram(2, 1, 2, 0, R"({"rxpk":[{"b":1},{"a":[1],"c":true}],"rxpkz":[{"z":0}]})"),
        Datagram(2, 1, 2, 0, R"({"stat":{}})"),
        Datagram(2, 1, 2, 2),
        Datagram(2, 1, 2, 0, R"({"rxpk":[]})"),
    };
    // Each datagram after each, with and without changes to the packets
    // before the table is asked for, on objects that read datagrams before.
    CJSonIFace eager, lazy;
    for (int round = 0; round < 3; ++round) {
        int i = 0;
        for (const Bytes& d : datagrams) {
            const bool accepted = Parse(eager, d) != nullptr;
            ASSERT_EQ(lazy.ParseWithoutTable(d.data(), int(d.size())) != nullptr, accepted);
            if (round == 1) {
                for (CJSonIFace* json : {&eager, &lazy}) {
                    json->SetRxString("data", "changed");
                    json->RenameRxArray("rxpk_done");
                }
            }
            // In the last round the lazy table is asked for after every other datagram only.
            if (round != 2 || ++i % 2 == 0) {
                ASSERT_EQ(Visible(lazy.GetResult()), Visible(eager.GetResult())) << round;
            }
        }
    }
}

TEST(ReceivedPackets, RenameAndSetOnlyWhileValid)
{
    CJSonIFace json;
    ASSERT_TRUE(Parse(json, Datagram(2, 1, 2, 0, R"({"rxpk":[{"data":"AA=="}]})")));
    json.RenameRxArray("rxpk_done");
    EXPECT_STREQ(json.GetResult().arrayName, "rxpk_done");
    json.SetRxString("note", "seen");
    json.SetRxInt("rssi", -40);
    std::string v;
    EXPECT_EQ(json.GetRxValue("note", v), 1);
    EXPECT_EQ(v, "seen");
    EXPECT_EQ(json.GetRxValue("rssi", v), 1);
    EXPECT_EQ(v, "-40");

    EXPECT_FALSE(Parse(json, Bytes(5, 0)));
    json.SetRxString("note", "late");
    json.RenameRxArray("other");
    EXPECT_STREQ(json.GetResult().arrayName, "");
}

TEST(DownlinkDocument, StyledTextOfATxpk)
{
    CJSonIFace json;
    ASSERT_TRUE(Parse(json, Datagram(2, 1, 2, 0, kOnePacket)));
    json.SetTxInt("size", 1); // no root yet: nothing happens
    EXPECT_EQ(json.HasTxRoot(), 0);

    json.SetTxRoot("txpk");
    json.SetTxUInt("tmst", 32704);
    json.SetTxDouble("freq", 921.9);
    json.SetTxString("datr", "SF12BW125");
    json.SetTxInt("rfch", 0);
    json.SetTxInt("powe", 14);
    json.SetTxString("modu", "LORA");
    json.SetTxString("codr", "4/5");
    json.SetTxBool("ipol", true);
    json.SetTxInt("size", 12);
    json.SetTxString("data", "YEBNAQAgAQAoqxXY");
    EXPECT_EQ(json.HasTxRoot(), 1);

    std::string text;
    ASSERT_EQ(json.GetTxText(text), 1);
    EXPECT_EQ(text, "{\n"
                    "   \"txpk\" : {\n"
                    "      \"codr\" : \"4/5\",\n"
                    "      \"data\" : \"YEBNAQAgAQAoqxXY\",\n"
                    "      \"datr\" : \"SF12BW125\",\n"
                    "      \"freq\" : 921.89999999999998,\n"
                    "      \"ipol\" : true,\n"
                    "      \"modu\" : \"LORA\",\n"
                    "      \"powe\" : 14,\n"
                    "      \"rfch\" : 0,\n"
                    "      \"size\" : 12,\n"
                    "      \"tmst\" : 32704\n"
                    "   }\n"
                    "}\n");

    std::string v;
    EXPECT_EQ(json.GetTxValue("tmst", v), 1);
    EXPECT_EQ(v, "32704");
    json.SetTxFloat("freq", 868.5f);
    EXPECT_EQ(json.GetTxValue("freq", v), 1);
    EXPECT_EQ(v, "868.5");

    json.ClearTx();
    EXPECT_EQ(json.HasTxRoot(), 0);
    EXPECT_EQ(json.GetTxValue("tmst", v), 0);
}

TEST(DownlinkDocument, NoTextAfterARefusedDatagram)
{
    CJSonIFace json;
    ASSERT_TRUE(Parse(json, Datagram(2, 1, 2, 0, kOnePacket)));
    json.SetTxRoot("txpk");
    json.SetTxInt("size", 3);
    EXPECT_FALSE(Parse(json, Datagram(2, 1, 2, 0, R"({"stat":{}})")));
    std::string text = "kept";
    EXPECT_EQ(json.GetTxText(text), 0);
    EXPECT_EQ(text, "kept");
}

} // namespace
