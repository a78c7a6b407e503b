// The gateway JSON is read and reals are printed without building jsoncpp
// documents; jsoncpp stays the reference. Each test compares the
// two on the same input: tables of the shapes forwarders send and of the
// liberties jsoncpp takes, fixed-seed mutations, and random numbers.
#include "lora/json/gatewayrxdoc.h"
#include "lora/json/jsonscalar.h"
#include "rxreader_reference.h"

#include <json/reader.h>
#include <json/writer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// A document as texts, each packet's members in name order, to compare readers.
ReferenceRxDoc Sorted(const GatewayRxDoc& doc)
{
    ReferenceRxDoc flat;
    flat.isObject = doc.isObject;
    flat.hasRxpk = doc.hasRxpk;
    flat.hasStat = doc.hasStat;
    std::string scratch;
    for (const GatewayRxDoc::Member& member : doc.rxMembers) {
        ReferenceRxDoc::Member& m = flat.rxMembers.emplace_back();
        m.name = doc.View(member.name);
        m.isPacketArray = member.isPacketArray;
        for (const GatewayRxDoc::Packet& packet : member.packets) {
            ReferenceRxDoc::Packet& pairs = m.packets.emplace_back();
            for (const GatewayRxDoc::Scalar& scalar : packet)
                if (doc.Find(packet, doc.View(scalar.name)) == &scalar)
                    pairs.emplace_back(doc.View(scalar.name), doc.Text(scalar, scratch));
            std::sort(pairs.begin(), pairs.end());
        }
    }
    return flat;
}

ReferenceRxDoc Sorted(ReferenceRxDoc doc)
{
    for (ReferenceRxDoc::Member& member : doc.rxMembers)
        for (ReferenceRxDoc::Packet& packet : member.packets)
            std::sort(packet.begin(), packet.end());
    return doc;
}

testing::AssertionResult SameDoc(const ReferenceRxDoc& a, const ReferenceRxDoc& b)
{
    if (a.isObject != b.isObject || a.hasRxpk != b.hasRxpk || a.hasStat != b.hasStat)
        return testing::AssertionFailure() << "object/rxpk/stat flags differ";
    if (a.rxMembers.size() != b.rxMembers.size())
        return testing::AssertionFailure() << "rxpk members: " << a.rxMembers.size() << " vs " << b.rxMembers.size();
    for (size_t i = 0; i < a.rxMembers.size(); ++i) {
        const ReferenceRxDoc::Member& x = a.rxMembers[i];
        const ReferenceRxDoc::Member& y = b.rxMembers[i];
        if (x.name != y.name || x.isPacketArray != y.isPacketArray)
            return testing::AssertionFailure() << "member " << x.name << " vs " << y.name;
        if (x.isPacketArray && x.packets != y.packets) {
            testing::AssertionResult r = testing::AssertionFailure();
            r << "packets of " << x.name << " differ:";
            for (const auto& p : x.packets)
                for (const auto& [n, t] : p)
                    r << " [" << n << "=" << t << "]";
            r << " vs";
            for (const auto& p : y.packets)
                for (const auto& [n, t] : p)
                    r << " [" << n << "=" << t << "]";
            return r;
        }
    }
    return testing::AssertionSuccess();
}

struct Readings {
    bool strict = false;    // the one-pass reader took it
    bool before = false;    // the reader it replaced took it
    bool reference = false; // jsoncpp took it
    GatewayRxDoc fast, slow;
    ReferenceRxDoc old;
};

Readings ReadBoth(const std::string& text)
{
    Readings r;
    r.strict = GatewayRxReader::ReadStrict(text.data(), text.data() + text.size(), r.fast);
    r.before = ReferenceReadStrict(text.data(), text.data() + text.size(), r.old);
    Json::Value root;
    try {
        r.reference = Json::Reader().parse(text.data(), text.data() + text.size(), root, false);
    } catch (const std::exception&) {
        r.reference = false;
    }
    if (r.reference)
        GatewayRxReader::FromJson(root, r.slow);
    return r;
}

// The one-pass reader takes what the reader before it took and reads it
// alike; whatever it takes, jsoncpp takes too and reads alike.
testing::AssertionResult SameAsBefore(const Readings& r)
{
    if (r.strict != r.before)
        return testing::AssertionFailure() << (r.strict ? "taken only now" : "taken only before");
    return r.strict ? SameDoc(Sorted(r.fast), Sorted(r.old)) : testing::AssertionSuccess();
}

void ExpectAgreement(const std::string& text)
{
    const Readings r = ReadBoth(text);
    EXPECT_TRUE(SameAsBefore(r)) << text;
    if (!r.strict)
        return;
    ASSERT_TRUE(r.reference) << "taken only by the one-pass reader: " << text;
    EXPECT_TRUE(SameDoc(Sorted(r.fast), Sorted(r.slow))) << text;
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
        const Readings r = ReadBoth(text);
        EXPECT_TRUE(r.strict) << "not read in one pass: " << text;
        ExpectAgreement(text);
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
                EXPECT_TRUE(SameDoc(Sorted(reused), Sorted(alone))) << text;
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
        const Readings r = ReadBoth(text);
        EXPECT_FALSE(r.strict) << text;
        EXPECT_FALSE(r.before) << text;
    }
}

TEST(GatewayJsonReading, MutatedDatagramsReadAlike)
{
    const std::string seeds[] = {kForwarder, R"({"rxpk":[{"a":1,"b":-2.5e3,"c":"x\ny"},{"a":[{"q":null}]}]})"};
    const char pieces[] = "{}[]\",:0123456789.-+eE truefalsnl\\/u\x01\xc3\xa9";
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
        const Readings r = ReadBoth(text);
        ASSERT_TRUE(SameAsBefore(r)) << text;
        if (!r.strict)
            continue;
        ++strictRounds;
        ASSERT_TRUE(r.reference) << "taken only by the one-pass reader: " << text;
        ASSERT_TRUE(SameDoc(Sorted(r.fast), Sorted(r.slow))) << text;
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
