// The gateway JSON is read and reals are printed without building jsoncpp
// documents; jsoncpp stays the reference. Each test compares the one-pass
// reader with what jsoncpp reads from the same input: tables of the shapes
// forwarders send and of the liberties jsoncpp takes, fixed-seed mutations,
// and random numbers.
#include "lora/json/gatewayrxdoc.h"
#include "lora/json/jsonscalar.h"

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace {

// What the server takes from a datagram's JSON, as texts: the members whose
// name holds "rxpk" in name order, and of each packet its scalar members in
// name order with the text asString() gives.
struct Meaning {
    using Packet = std::vector<std::pair<std::string, std::string>>;
    struct Member {
        std::string name;
        bool isPacketArray = false;
        std::vector<Packet> packets;
        bool operator==(const Member&) const = default;
    };
    bool isObject = false;
    bool hasRxpk = false;
    bool hasStat = false;
    std::vector<Member> rxMembers;
    bool operator==(const Meaning&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Meaning& m)
{
    out << "{object " << m.isObject << " rxpk " << m.hasRxpk << " stat " << m.hasStat;
    for (const Meaning::Member& member : m.rxMembers) {
        out << " " << member.name << (member.isPacketArray ? ":" : "(not packets)");
        for (const Meaning::Packet& packet : member.packets) {
            out << " {";
            for (const auto& [name, text] : packet)
                out << " " << name << "=" << text;
            out << " }";
        }
    }
    return out << "}";
}

// The meaning of a document the program's readers filled, through its own
// lookups (a repeated name answers its last scalar, a container hides it).
Meaning MeaningOf(const GatewayRxDoc& doc)
{
    Meaning meaning{doc.isObject, doc.hasRxpk, doc.hasStat, {}};
    std::string scratch;
    for (const GatewayRxDoc::Member& member : doc.rxMembers) {
        Meaning::Member& m = meaning.rxMembers.emplace_back();
        m.name = doc.View(member.name);
        m.isPacketArray = member.isPacketArray;
        if (!m.isPacketArray)
            continue; // the server passes such a member over, whatever it holds
        for (const GatewayRxDoc::Packet& packet : member.packets) {
            Meaning::Packet& pairs = m.packets.emplace_back();
            for (const GatewayRxDoc::Scalar& scalar : packet)
                if (doc.Find(packet, doc.View(scalar.name)) == &scalar)
                    pairs.emplace_back(doc.View(scalar.name), doc.Text(scalar, scratch));
            std::sort(pairs.begin(), pairs.end());
        }
    }
    return meaning;
}

// The same taken straight from jsoncpp's value.
Meaning MeaningOf(const Json::Value& root)
{
    Meaning meaning;
    meaning.isObject = root.isObject();
    if (!meaning.isObject)
        return meaning;
    meaning.hasRxpk = root.isMember("rxpk");
    meaning.hasStat = root.isMember("stat");
    for (const std::string& name : root.getMemberNames()) {
        if (name.find("rxpk") == std::string::npos)
            continue;
        const Json::Value& value = root[name];
        Meaning::Member& m = meaning.rxMembers.emplace_back();
        m.name = name;
        m.isPacketArray = value.isArray()
                          && std::all_of(value.begin(), value.end(), [](const Json::Value& v) { return v.isObject(); });
        if (!m.isPacketArray)
            continue;
        for (const Json::Value& element : value) {
            Meaning::Packet& pairs = m.packets.emplace_back();
            for (const std::string& member : element.getMemberNames())
                if (!element[member].isArray() && !element[member].isObject())
                    pairs.emplace_back(member, element[member].asString());
            std::sort(pairs.begin(), pairs.end());
        }
    }
    return meaning;
}

// RFC 8259 as far as jsoncpp checks it (it lets some malformed numbers and
// a trailing comma pass); a repeated name and a scalar document are JSON too.
bool ReadsAsStrictJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["rejectDupKeys"] = false;
    builder["strictRoot"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, nullptr);
    } catch (const std::exception&) {
        return false;
    }
}

struct Readings {
    bool strict = false;     // the one-pass reader took it
    bool strictJson = false; // it is strict JSON
    bool lenient = false;    // jsoncpp, as the server reads what the one-pass reader leaves, took it
    GatewayRxDoc fast, slow; // the one-pass reader's document, and the one made from jsoncpp's value
    Json::Value root;
};

Readings ReadAll(const std::string& text)
{
    Readings r;
    r.strict = GatewayRxReader::ReadStrict(text.data(), text.data() + text.size(), r.fast);
    r.strictJson = ReadsAsStrictJson(text);
    try {
        r.lenient = Json::Reader().parse(text.data(), text.data() + text.size(), r.root, false);
    } catch (const std::exception&) {
        r.lenient = false;
    }
    if (r.lenient)
        GatewayRxReader::FromJson(r.root, r.slow);
    return r;
}

// What the one-pass reader takes is strict JSON and reads as jsoncpp reads
// it; what jsoncpp reads is filed alike.
testing::AssertionResult Agrees(const std::string& text)
{
    const Readings r = ReadAll(text);
    if (r.strict && !r.strictJson)
        return testing::AssertionFailure() << "taken in one pass but not strict JSON";
    if (r.strict && !r.lenient)
        return testing::AssertionFailure() << "taken in one pass but not by jsoncpp as the server reads";
    if (!r.lenient)
        return testing::AssertionSuccess();
    const Meaning expected = MeaningOf(r.root);
    if (r.strict && MeaningOf(r.fast) != expected)
        return testing::AssertionFailure() << "read in one pass as " << MeaningOf(r.fast) << ", by jsoncpp as "
                                           << expected;
    if (MeaningOf(r.slow) != expected)
        return testing::AssertionFailure() << "filed from jsoncpp as " << MeaningOf(r.slow) << ", jsoncpp read "
                                           << expected;
    return testing::AssertionSuccess();
}

const char* kForwarder =
    R"({"rxpk":[{"jver":1,"tmst":3512348611,"time":"2013-03-31T16:21:17.528002Z","tmms":1048953277,"chan":2,)"
    R"("rfch":0,"freq":866.349812,"stat":1,"modu":"LORA","datr":"SF7BW125","codr":"4/6","rssi":-35,"lsnr":5.1,)"
    R"("size":17,"data":"QPF9vkkAAgABlUN4disR/w0=","rsig":[{"ant":0,"chan":7,"rssic":-95,"lsnr":-12.5}]}],)"
    R"("stat":{"time":"2014-01-12 08:59:28 GMT","lati":46.24000,"long":3.25230,"alti":145,"rxnb":2}})";

TEST(GatewayJsonReading, WhatForwardersSendIsReadInOnePassAsJsoncppReadsIt)
{
    const std::string cases[] = {
        kForwarder,
        R"({"rxpk":[{"data":"AA=="},{"data":"AQ==","x":null,"t":true,"f":false}]})",
        R"(  {"rxpk" : [ ] , "stat" : { } }  )",
        "{\r\n\t\"rxpk\":[{\"data\":\"AA==\"}]\n}\n",
        R"({"rxpk":[{"s":"a\"b\\c\/d\b\f\n\r\t"}]})",
        R"({"rxpk":[{"s":"sixteen bytes and more \" then \\ and \/ after them","t":"0123456789abcdef"}]})",
        R"({"rxpk":[{"n":-0,"z":0,"e":1e5,"E":-2.5E-3,"p":1e+2,"d":0.1,"m":-0.0}]})",
        R"({"rxpk":[{"big":18446744073709551615,"over":18446744073709551616,"neg":-9223372036854775808,)"
        R"("under":-9223372036854775809,"int":2147483647,"uint":2147483648}]})",
        R"({"rxpk":[{"a":1,"a":"two"},{"b":[1],"b":2},{"c":3,"c":{"x":1}}]})",
        R"({"rxpk":[{"data":"AA=="}],"rxpk":[{"data":"AQ=="}]})",
        R"({"rxpk":[{"data":"AA=="}],"arxpk":[1,2],"rxpkz":{"a":1}})",
        R"({"rxpk":[{"data":"AA=="},7]})",
        R"({"rxpk":{"data":"AA=="}})",
        R"({"stat":{"rxnb":1}})",
        R"([{"rxpk":[]}])",
        R"("text")",
        "{\"rxpk\":[{\"k\xc3\xa9y\":\"v\xc3\xa4lue\"}]}",
    };
    for (const std::string& text : cases) {
        EXPECT_TRUE(ReadAll(text).strict) << "not read in one pass: " << text;
        EXPECT_TRUE(Agrees(text)) << text;
    }
}

TEST(GatewayJsonReading, AReusedDocumentKeepsNothingOfTheReadingBefore)
{
    // The reader refills the storage of the document it read before: each
    // text read after another must read as it reads alone, in both orders.
    const std::string texts[] = {
        kForwarder,
        R"({"rxpk":[{"data":"AA=="}]})",
        R"({"rxpk":[{"a":"long text beyond the short buffer","b":1},{"c":2},{"d":3}],"rxpkz":[{"e":4}]})",
        R"({"rxpk":[{"b":"x"}]})",
        R"({"rxpk":[{"a":1,"b":2,"c":3,"b":[1],"d":4,"a":{"x":1},"e":"after the erased ones"}]})",
        R"({"rxpk":[{"c":5,"e":6}],"arxpk":[1,2]})",
        R"({"rxpk":[]})",
        R"({"rxpk":[{"data":"AA=="},7]})",
        R"({"rxpk":[{"data":"AA=="}]} trailing)", // declined: left to jsoncpp
        R"({"stat":{"rxnb":1}})",
        R"({"rxpk":[{"freq":868.1,"tmst":4294000000,"datr":"SF12BW125"}]})",
    };
    const size_t n = std::size(texts);
    for (bool backwards : {false, true}) {
        GatewayRxDoc reused;
        for (size_t i = 0; i < 2 * n; ++i) {
            const std::string& text = texts[(backwards ? 2 * n - 1 - i : i) % n];
            GatewayRxDoc alone;
            const bool readAlone = GatewayRxReader::ReadStrict(text.data(), text.data() + text.size(), alone);
            const bool readAgain = GatewayRxReader::ReadStrict(text.data(), text.data() + text.size(), reused);
            ASSERT_EQ(readAgain, readAlone) << text;
            if (readAlone) {
                EXPECT_EQ(MeaningOf(reused), MeaningOf(alone)) << text;
            }
        }
    }
}

TEST(GatewayJsonReading, LibertiesOfJsoncppAreLeftToIt)
{
    // None of these is strict JSON: the one-pass reader declines and the
    // datagram is decided by jsoncpp, as before.
    const std::string cases[] = {
        R"({"rxpk":[{"data":"AA=="}]} trailing)",
        R"(// comment
           {"rxpk":[{"data":"AA=="}]})",
        R"({"rxpk":[{"n":01}]})",
        R"({"rxpk":[{"n":1.}]})",
        R"({"rxpk":[{"n":-}]})",
        R"({"rxpk":[{"n":1e999}]})",
        R"({"rxpk":[{"s":"\u00e9\ud83d\ude00"}]})",
        "{\"rxpk\":[{\"s\":\"tab\there\"}]}",
        "{\"rxpk\":[{\"s\":\"a long text, far past sixteen bytes, with a\ttab in it\"}]}",
        "{\"rxpk\":[{\"s\":\"0123456789abcdef\x1f\"}]}",
        R"({"rxpk":[{"data":"AA=="},]})",
        R"({"":1,})",
        std::string(200, '[') + std::string(200, ']'),
    };
    for (const std::string& text : cases) {
        EXPECT_FALSE(ReadAll(text).strict) << text;
        EXPECT_TRUE(Agrees(text)) << text;
    }
}

// JSON's white space is space, tab, line feed and carriage return; a form
// feed or a vertical tab between tokens is no JSON, wherever it stands.
TEST(GatewayJsonReading, OnlyJsonWhiteSpaceIsPassedBy)
{
    const char* shapes[] = {
        "%{\"rxpk\":[{\"data\":\"AA==\"}]}",  "{%\"rxpk\":[{\"data\":\"AA==\"}]}", "{\"rxpk\"%:[{\"data\":\"AA==\"}]}",
        "{\"rxpk\":%[{\"data\":\"AA==\"}]}",  "{\"rxpk\":[%{\"data\":\"AA==\"}]}", "{\"rxpk\":[{\"data\":%\"AA==\"}]}",
        "{\"rxpk\":[{\"n\":1%,\"t\":true}]}", "{\"rxpk\":[{\"data\":\"AA==\"}%]}", "{\"rxpk\":[{\"data\":\"AA==\"}]%}",
        "{\"rxpk\":[{\"data\":\"AA==\"}]}%",
    };
    const struct {
        char c;
        bool space;
    } characters[] = {{' ', true}, {'\t', true}, {'\n', true}, {'\r', true}, {'\f', false}, {'\v', false}};
    for (const char* shape : shapes)
        for (const auto& [c, space] : characters) {
            std::string text = shape;
            text[text.find('%')] = c;
            EXPECT_EQ(ReadAll(text).strict, space) << text;
            EXPECT_TRUE(Agrees(text)) << text;
        }
}

TEST(GatewayJsonReading, MutatedDatagramsReadAlike)
{
    const std::string seeds[] = {kForwarder, R"({"rxpk":[{"a":1,"b":-2.5e3,"c":"x\ny"},{"a":[{"q":null}]}]})"};
    // JSON's four white-space characters and the two that C's isspace adds.
    const char pieces[] = "{}[]\",:0123456789.-+eE truefalsnl\\/u\x01\xc3\xa9\t\n\r\f\v";
    std::mt19937 rng(20261213);
    int strictRounds = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[round % 2];
        for (int e = 1 + int(rng() % 3); e > 0; --e) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text[at] = pieces[rng() % (sizeof pieces - 1)]; break;
            case 1: text.erase(at, 1 + rng() % 4); break;
            case 2: text.insert(at, 1, pieces[rng() % (sizeof pieces - 1)]); break;
            }
            if (text.empty())
                text = "{";
        }
        ASSERT_TRUE(Agrees(text)) << text;
        strictRounds += ReadAll(text).strict ? 1 : 0;
    }
    EXPECT_GT(strictRounds, 1000) << "the mutations should often stay strict JSON";
}

TEST(GatewayJsonText, RealsArePrintedAsJsoncppPrintsThem)
{
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.1, 868.1, 921.9, 866.349812, 5.1, -12.5, 1e20, 1e21,
                                  1e-5, 1e-7, 123456789012345678.0, 1e300, 5e-324, 2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::nan("")};
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
        values.push_back(double(rng() % 1000000) / 1000.0);
    }
    for (double d : values) {
        std::string fast;
        JsonText::AppendReal(fast, d);
        ASSERT_EQ(fast, Json::valueToString(d)) << std::hexfloat << d;
    }
    // A few values over and over, as a gateway sends them, more than are
    // remembered and in a changing order.
    for (int i = 0; i < 200; ++i) {
        const double d = values[size_t(i * 7 % 13)];
        std::string fast = "x";
        JsonText::AppendReal(fast, d);
        ASSERT_EQ(fast, "x" + Json::valueToString(d)) << std::hexfloat << d;
    }
}

} // namespace
