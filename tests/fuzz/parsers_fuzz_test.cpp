// Every parser of outside input against mutated copies of real inputs: stored
// Windows text, view dumps and their lines, plan XML, the script host's
// argument splitting, adb host replies, gateway datagrams and LoRaWAN frames.
// Fixed seeds and counts: the same inputs on every run. A parser must return
// (no crash, no hang, nothing the sanitizers object to) and keep its bounds.
#include "iface/dumpline.h"
#include "agent/viewdump.h"
#include "mframe/panes/objecttreebuilder.h"
#include "common/textcodec.h"
#include "iface/adbhostproto.h"
#include "lora/json/jsoniface.h"
#include "lora/loradevice.h"
#include "lora/loragatewayformat.h"
#include "plan/xml/xml.h"
#include "run/commandtable.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

constexpr int kRounds = 100000;

// Mutations a fuzzer makes: flipped bits, bytes set to edge values,
// insertions, deletions, duplicated and spliced blocks.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    QByteArray Mutate(const QByteArray& seedInput, const QByteArray& other)
    {
        QByteArray b = seedInput;
        const int steps = 1 + int(m_random() % 8);
        for (int i = 0; i < steps; ++i)
            Step(b, other);
        return b.left(64 * 1024);
    }

private:
    qsizetype At(const QByteArray& b) { return b.isEmpty() ? 0 : qsizetype(m_random() % uint32_t(b.size())); }
    void Step(QByteArray& b, const QByteArray& other)
    {
        static const char kEdges[] = {'\0', '\n', '\r', ',', '|', '\\', '=', '[', ']', '<', '>', '"', '@', '-', ' ', '\xFF', '\x80', '\xC9'};
        switch (m_random() % 7) {
        case 0:
            if (!b.isEmpty())
                b[At(b)] = char(b[At(b)] ^ char(1u << (m_random() % 8)));
            break;
        case 1:
            if (!b.isEmpty())
                b[At(b)] = kEdges[m_random() % sizeof kEdges];
            break;
        case 2:
            b.insert(At(b), kEdges[m_random() % sizeof kEdges]);
            break;
        case 3:
            if (!b.isEmpty())
                b.remove(At(b), 1 + qsizetype(m_random() % 16));
            break;
        case 4: { // duplicate a block
            const qsizetype from = At(b);
            const QByteArray block = b.mid(from, 1 + qsizetype(m_random() % 64));
            b.insert(At(b), block.repeated(1 + int(m_random() % 4)));
            break;
        }
        case 5: // splice in a piece of another input
            if (!other.isEmpty())
                b.insert(At(b), other.mid(At(other), 1 + qsizetype(m_random() % 128)));
            break;
        default: // digits grown past every integer type
            b.insert(At(b), QByteArray(1 + int(m_random() % 24), char('0' + m_random() % 10)));
            break;
        }
    }

    std::mt19937 m_random;
};

struct Target {
    const char* name;
    QList<QByteArray> seeds;
    std::function<void(const QByteArray&)> parse;
};

QByteArray Fixture(const char* name)
{
    QFile f(QDir(QStringLiteral(AGENT_TEST_DATA)).filePath(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray PushData(const QByteArray& json)
{
    return QByteArray("\x02\x12\x34\x00\xAA\x55\x5A\x00\x00\x00\x00\x01", 12) + json;
}

QList<Target> Targets()
{
    const QByteArray dump = Fixture("list_with_children.txt");
    return {
        {"stored text",
         {QByteArray("[MODEL]\r\nDir=\\\xC7\xD1\xB1\xDB\\a.js\r\n"), QByteArray("\xFF\xFE[\0A\0]\0", 8),
          QByteArray("\xEF\xBB\xBFkey=value\r\n")},
         [](const QByteArray& b) {
             if (const auto stored = DecodeStoredFile(b)) {
                 const auto again = EncodeStoredText(stored->text, stored->encoding);
                 ASSERT_TRUE(again); // what was read can be written back the same
                 EXPECT_EQ(*again, b);
             }
             (void)DecodeStoredText(b);
         }},
        {"view dump",
         {dump, Fixture("popup.txt"), Fixture("korean.txt")},
         [](const QByteArray& b) {
             const ObjectTree tree = ObjectTreeBuilder::Build(QStringLiteral("p/a"), b, QString(), QString(), 1080, 1920);
             ASSERT_LE(tree.nodes.size(), ViewDump::kMaxViews);
             for (const ViewNode& n : tree.nodes)
                 ASSERT_LE(n.Path.size(), ViewDump::kMaxPathLength);
         }},
        {"dump lines",
         {dump, Fixture("window_list.txt"), Fixture("statusbar.txt")},
         [](const QByteArray& b) {
             qsizetype pos = 0;
             const QByteArray line = DumpLine::FindDumpLine(b, "text=", pos);
             int x = 0, y = 0;
             DumpLine::GetLineCenter(line, x, y);
             (void)DumpLine::GetLineProperty(line, QStringLiteral("width"));
             (void)DumpLine::GetListIndexData(b, 3, "android.widget.ListView", "count=");
             int next = 0;
             (void)DumpLine::GetListTextData(b, "Item 12", "android.widget.ListView", "count=", next);
             (void)DumpLine::FindBarWindowId(b, "StatusBar");
         }},
        {"plan xml",
         {QByteArray("<TestPlan name=\"P\" loop=\"2\" checked=\"1\"><TestSuite name=\"S\" checked=\"1\" loop=\"1\">"
                     "<TestCase name=\"C\" path=\"a\\b.kx\" checked=\"1\" loop=\"3\"/></TestSuite></TestPlan>")},
         [](const QByteArray& b) {
             KvXml::CXml xml;
             if (xml.LoadXml(QString::fromUtf8(b)))
                 (void)xml.GetRoot()->GetOuterXml();
         }},
        {"script arguments",
         {QByteArray("M|dumpsys battery \\| grep level|x"), QByteArray("M,C:\\\\a\\,b,/sdcard/x")},
         [](const QByteArray& b) {
             const QString value = QString::fromUtf8(b);
             for (const char separator : {'|', ','}) {
                 if (const auto fields = CommandTable::SplitFields(value, QLatin1Char(separator), 4)) {
                     ASSERT_EQ(fields->size(), 4);
                 }
             }
         }},
        {"adb host replies",
         {QByteArray("OKAY0023emulator-5554\tdevice\nR58M1\tdevice\n"), QByteArray("FAIL0004oops")},
         [](const QByteArray& b) {
             (void)adbhost::ReadDeviceList(b, {QByteArray("emulator-5554")});
             (void)adbhost::OkayTest(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()));
             (void)adbhost::SuccessTest(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()));
         }},
        {"gateway datagrams",
         {PushData("{\"rxpk\":[{\"tmst\":1000,\"freq\":868.1,\"datr\":\"SF7BW125\",\"size\":12,\"data\":\"QNobASaAAQABt7yA\"}]}"),
          PushData("{\"stat\":{\"time\":\"2026-12-13 09:30:00 GMT\",\"rxnb\":2}}")},
         [](const QByteArray& b) {
             const auto* data = reinterpret_cast<const unsigned char*>(b.constData());
             LoraGatewayFormat::Header header;
             (void)LoraGatewayFormat::ParseHeader(data, int(b.size()), header);
             CJSonIFace json;
             (void)json.Parse(data, int(b.size()));
         }},
        {"lorawan frames",
         {QByteArray::fromHex("40DA1B0126800100017B7C8D9E"), QByteArray::fromHex("00707172737475767780818283848586870100A1B2C3D4"),
          QByteArray::fromHex("80DA1B012600010003FF0001AABBCCDD")},
         [](const QByteArray& b) {
             CLoRaDevice device;
             QByteArray frame = b;
             (void)device.ProcessUpLink(reinterpret_cast<uint8_t*>(frame.data()), int(frame.size()));
         }},
    };
}

class ParserFuzz : public ::testing::TestWithParam<int> {};

TEST_P(ParserFuzz, SurvivesMutatedInputs)
{
    const QList<Target> targets = Targets();
    const Target& target = targets.at(GetParam());
    ASSERT_FALSE(target.seeds.isEmpty());
    Mutator mutator(2026u + uint32_t(GetParam()));
    for (const QByteArray& s : target.seeds)
        target.parse(s);
    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
        const QByteArray& base = target.seeds[round % target.seeds.size()];
        const QByteArray& other = target.seeds[(round + 1) % target.seeds.size()];
        target.parse(mutator.Mutate(base, other));
    }
}

INSTANTIATE_TEST_SUITE_P(Parsers, ParserFuzz, ::testing::Range(0, int(Targets().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString name = QString::fromLatin1(Targets().at(info.param).name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
