// Every parser of outside input against mutated copies of real inputs: stored
// Windows text, view dumps and their lines, the object tree built from a
// dump, plan files as the plan pane edits them, the option file, the device
// assignment file, plan XML, the script host's argument splitting, adb host
// replies, gateway datagrams and LoRaWAN frames.
// Fixed seeds and counts: the same inputs on every run. A parser must return
// (no crash, no hang, nothing the sanitizers object to) and keep its bounds.
#include "iface/dumpline.h"
#include "agent/viewdump.h"
#include "mframe/panes/objecttreebuilder.h"
#include "common/inifile.h"
#include "common/mframeoption.h"
#include "common/textcodec.h"
#include "iface/devassign.h"
#include "iface/adbhostproto.h"
#include "lora/json/jsoniface.h"
#include "lora/loradevice.h"
#include "lora/loragatewayformat.h"
#include "plan/xml/xml.h"
#include "mframe/panes/objecttreebuilder.h"
#include "plan/plantext.h"
#include "run/commandtable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The number of mutated inputs each target gets, unless its Target sets a lower rounds.
constexpr int kRounds = 100000;

// Mutations a fuzzer makes: flipped bits, bytes set to edge values,
// insertions, deletions, duplicated and spliced blocks.
class Mutator {
public:
    // A fixed seed gives the same mutation sequence on every run.
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    // Copies the seed input and applies 1 to 8 random steps to it. other only supplies bytes that
    // case 5 splices in.
    QByteArray Mutate(const QByteArray& seedInput, const QByteArray& other)
    {
        QByteArray b = seedInput;
        const int steps = 1 + int(m_random() % 8);
        for (int i = 0; i < steps; ++i)
            Step(b, other);
        // Repeats and splices can grow the input, so it is cut to 65536 bytes.
        return b.left(64 * 1024);
    }

private:
    // Returns a random index below the size, or 0 for an empty array so that inserts still have a
    // place. Cases that overwrite or remove check for emptiness first.
    qsizetype At(const QByteArray& b) { return b.isEmpty() ? 0 : qsizetype(m_random() % uint32_t(b.size())); }
    void Step(QByteArray& b, const QByteArray& other)
    {
        // Separators, line ends, quotes, brackets, escapes and high bytes that text parsers split
        // on or treat specially.
        static const char kEdges[] = {'\0', '\n', '\r', ',', '|', '\\', '=', '[', ']', '<', '>', '"', '@', '-', ' ', '\xFF', '\x80', '\xC9'};
        // There are seven choices; value 6 falls to the default case.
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
            // mid stops at the end, so the block can be shorter than asked. On an empty array it
            // is empty and the insert does nothing.
            const QByteArray block = b.mid(from, 1 + qsizetype(m_random() % 64));
            // The block goes in 1 to 4 times at a second random index.
            b.insert(At(b), block.repeated(1 + int(m_random() % 4)));
            break;
        }
        case 5: // splice in a piece of another input
            if (!other.isEmpty())
                b.insert(At(b), other.mid(At(other), 1 + qsizetype(m_random() % 128)));
            break;
        default: // digits grown past every integer type
            // A run of 1 to 24 copies of one digit. 24 digits go past 2^64, which has 20 digits,
            // so any integer conversion must detect overflow.
            b.insert(At(b), QByteArray(1 + int(m_random() % 24), char('0' + m_random() % 10)));
            break;
        }
    }

    std::mt19937 m_random;
};

// One parser under test: its name becomes the test name, its seeds are the real inputs to mutate,
// and parse runs the parser and checks its bounds.
struct Target {
    const char* name;
    QList<QByteArray> seeds;
    std::function<void(const QByteArray&)> parse;
    int rounds = kRounds; // fewer for targets that go through files
};

// The option file of one round: the mutated bytes as they lie on disk.
QString OptionFile(const QByteArray& bytes)
{
    // A single directory for the whole process, removed when it exits. Every round rewrites the
    // same file in it.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quibex_Option.ini"));
    QFile f(path);
    // Truncate stops a shorter input from keeping the tail of the previous round's file.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    // The path comes back even if the file could not be written, and the later reads then see
    // whatever is there.
    return path;
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // An empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Edits as the plan pane makes them, each batch applied and read again.
void EditPlan(const QByteArray& bytes)
{
    // Input the parser rejects ends the round. Accepted input goes through three edit batches:
    // rename the root, append a suite, remove the first child.
    PlanText plan;
    if (!plan.Parse(bytes))
        return;
    const int root = plan.Root();
    // Ampersand, angle brackets, quotes and a Hangul syllable must be escaped on writing and come
    // back unchanged on reading.
    const QString name = QStringLiteral("Fuzzed & <\"name\"> \uAC00");
    plan.SetValue(root, "name", name);
    // An ASSERT in a void helper returns only from EditPlan. The round loop notices the fatal
    // failure through HasFatalFailure.
    ASSERT_TRUE(plan.Apply());
    ASSERT_EQ(plan.Value(plan.Root(), "name"), name);

    // The child count before the append, compared after the append and again after the removal.
    const qsizetype children = plan.At(plan.Root()).children.size();
    plan.AppendChild(plan.Root(), "TestSuite", {{"name", QStringLiteral("S2")}, {"loop", QStringLiteral("3")}});
    ASSERT_TRUE(plan.Apply());
    // Read only after Apply, so it reflects the applied append.
    const PlanText::Element& grown = plan.At(plan.Root());
    ASSERT_EQ(grown.children.size(), children + 1);
    ASSERT_EQ(plan.At(grown.children.last()).name, QByteArray("TestSuite"));
    ASSERT_EQ(plan.Value(grown.children.last(), "loop"), QStringLiteral("3"));

    // The append just made guarantees at least one child to remove.
    plan.Remove(grown.children.first());
    ASSERT_TRUE(plan.Apply());
    ASSERT_EQ(plan.At(plan.Root()).children.size(), children);
    ASSERT_EQ(plan.Value(plan.Root(), "name"), name);
}

// Reads a file from the AGENT_TEST_DATA directory. A missing file gives an empty seed.
QByteArray Fixture(const char* name)
{
    QFile f(QDir(QStringLiteral(AGENT_TEST_DATA)).filePath(QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray PushData(const QByteArray& json)
{
    // The explicit length of 12 keeps the embedded zero bytes in the header, which a plain C
    // string would cut off.
    return QByteArray("\x02\x12\x34\x00\xAA\x55\x5A\x00\x00\x00\x00\x01", 12) + json;
}

QList<Target> Targets()
{
    // Read once and shared as a seed by three targets.
    const QByteArray dump = Fixture("list_with_children.txt");
    // The position in this list is the test parameter, so a target's index stays tied to its place
    // here.
    return {
        {"stored text",
         {QByteArray("[MODEL]\r\nDir=\\\xC7\xD1\xB1\xDB\\a.js\r\n"), QByteArray("\xFF\xFE[\0A\0]\0", 8),
          QByteArray("\xEF\xBB\xBFkey=value\r\n")},
         [](const QByteArray& b) {
             // Whatever decodes must encode back to exactly the input bytes with the encoding that
             // was detected.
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
             // The tree is bounded in size, has one parent entry per node and bounded paths. Every
             // parent index is below its child's, which rules out cycles.
             const ViewDump::DumpTree tree = ViewDump::ReadDumpTree(b);
             ASSERT_LE(tree.nodes.size(), ViewDump::kMaxViews);
             ASSERT_EQ(tree.parents.size(), tree.nodes.size());
             for (qsizetype i = 0; i < tree.nodes.size(); ++i)
                 ASSERT_LT(tree.parents[i], i);
             for (const ViewNode& n : tree.nodes)
                 ASSERT_LE(n.Path.size(), ViewDump::kMaxPathLength);
         }},
        {"object tree",
         {dump, Fixture("popup.txt"), Fixture("korean.txt")},
         [](const QByteArray& b) {
             // The package and activity, an empty third argument, the model section and a 720 by
             // 1280 screen are fixed. Only the dump varies.
             const ObjectTree tree = ObjectTreeBuilder::Build(QStringLiteral("com.app/com.app.Main"), b, QString(),
                                                              QStringLiteral("MODEL"), 720, 1280);
             ASSERT_LE(tree.nodes.size(), ViewDump::kMaxViews);
             ASSERT_LE(tree.shown.size(), tree.nodes.size());
             // Marks the nodes placed so far, which catches both repeats and children placed
             // before their parents.
             std::vector<bool> placed(size_t(tree.nodes.size()), false);
             for (const ObjectTree::Placement& p : tree.shown) {
                 // The index is checked before it is used to index placed.
                 ASSERT_TRUE(p.node >= 0 && p.node < tree.nodes.size());
                 ASSERT_FALSE(placed[size_t(p.node)]); // each view once
                 // A parent is in the tree before its children.
                 if (p.parent >= 0)
                     ASSERT_TRUE(placed[size_t(p.parent)]);
                 else
                     ASSERT_TRUE(p.parent == ObjectTree::UnderActivity || p.parent == ObjectTree::TopLevel);
                 placed[size_t(p.node)] = true;
             }
         }},
        {"dump lines",
         {dump, Fixture("window_list.txt"), Fixture("statusbar.txt")},
         [](const QByteArray& b) {
             // pos is passed by reference for the search position, starting at the beginning. The
             // results of these helpers are ignored: they only need to return within bounds.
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
             // The root is serialised only when loading succeeded.
             KvXml::CXml xml;
             if (xml.LoadXml(QString::fromUtf8(b)))
                 (void)xml.GetRoot()->GetOuterXml();
         }},
        {"plan text",
         {QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TestPlan name=\"P\" loop=\"2\" checked=\"1\">\r\n"
                     "  <TestSuite name=\"S\" checked=\"1\" loop=\"1\">\r\n"
                     "    <TestCase name=\"C&amp;D\" path=\"a\\b.kx\" checked=\"1\" loop=\"3\"/>\r\n"
                     "  </TestSuite>\r\n  <!-- note -->\r\n</TestPlan>\r\n"),
          QByteArray("\xEF\xBB\xBF<TestPlan name='\xEA\xB0\x80'><TestSuite name=\"x\"></TestSuite></TestPlan>"),
          QByteArray("<TestPlan/>")},
         EditPlan},
        {"option file",
         {QByteArray("[MFrame OPTION]\r\nModel Name=\"Q7\"\r\nLog Path=Log\\\r\n; note\r\n[MODEL]\r\nQ7=1\r\n"),
          QByteArray("\xFF\xFE[\0M\0]\0\r\0\n\0", 12), QByteArray("\xEF\xBB\xBF[mframe option]\nlog path = x \n")},
         [](const QByteArray& b) {
             // The mutated bytes become the option file on disk for this round.
             const QString path = OptionFile(b);
             const QString section = QString::fromLatin1(CMFrameOption::kMainSection);
             // Log Path is read before the write so the value can be compared after it.
             const QString other = IniFile::Read(path, section, QStringLiteral("Log Path"), QStringLiteral("<none>"));
             const QString value = QStringLiteral("Model \uD55C \"7\"");
             // Writes a value with Hangul and quotes into the main section.
             if (!IniFile::Write(path, section, QStringLiteral("Model Name"), value)) {
                 ASSERT_EQ(FileBytes(path), b); // a refused write leaves the file as it was
                 return;
             }
             // On failure, prints the input and the written file as hex.
             ASSERT_EQ(IniFile::Read(path, section, QStringLiteral("Model Name")), value)
                 << b.toHex().toStdString() << "\n" << FileBytes(path).toHex().toStdString();
             // Writing one key must leave the other keys' values unchanged.
             ASSERT_EQ(IniFile::Read(path, section, QStringLiteral("Log Path"), QStringLiteral("<none>")), other);
         },
         3000},
        {"device assignment",
         {DeviceAssignment{1, "R58M1", 5555, 7, "emulator-5554", 5557, 120}.ToBytes(), QByteArray(540, '\xFF'),
          QByteArray("\x02\x00\x00\x00R58", 7)},
         [](const QByteArray& b) {
             // FromBytes takes any input. The checks only concern what ToBytes writes back from
             // it.
             DeviceAssignment read;
             read.FromBytes(b);
             const QByteArray written = read.ToBytes();
             // Whatever was read, the written form is always kFileBytes long.
             ASSERT_EQ(written.size(), DeviceAssignment::kFileBytes);
             DeviceAssignment again;
             again.FromBytes(written);
             // A second round trip reproduces the first exactly, so the written form is stable.
             ASSERT_EQ(again.ToBytes(), written);
             // Counts and COM port numbers read back within their ranges, however wild the input
             // was.
             ASSERT_TRUE(again.nCount >= 0 && again.nCount <= 2);
             ASSERT_TRUE(again.nMasterComPort >= 0 && again.nMasterComPort <= DeviceAssignment::kMaxComPort);
             ASSERT_TRUE(again.nSlaveComPort >= 0 && again.nSlaveComPort <= DeviceAssignment::kMaxComPort);
         }},
        {"script arguments",
         {QByteArray("M|dumpsys battery \\| grep level|x"), QByteArray("M,C:\\\\a\\,b,/sdcard/x")},
         [](const QByteArray& b) {
             const QString value = QString::fromUtf8(b);
             // Each input is split on both separators, with 4 fields asked for.
             for (const char separator : {'|', ','}) {
                 if (const auto fields = CommandTable::SplitFields(value, QLatin1Char(separator), 4)) {
                     // When SplitFields gives a result at all, it has exactly the 4 fields.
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
             // Both parsers take raw bytes and a length. The QByteArray keeps the memory alive for
             // the call.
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
             // ProcessUpLink takes a non-const pointer, so it gets a copy of the input rather than
             // the input itself.
             QByteArray frame = b;
             (void)device.ProcessUpLink(reinterpret_cast<uint8_t*>(frame.data()), int(frame.size()));
         }},
    };
}

// The parameter is an index into Targets().
class ParserFuzz : public ::testing::TestWithParam<int> {};

TEST_P(ParserFuzz, SurvivesMutatedInputs)
{
    // Targets() is rebuilt for every test, which rereads the fixture files.
    const QList<Target> targets = Targets();
    const Target& target = targets.at(GetParam());
    ASSERT_FALSE(target.seeds.isEmpty());
    // Each target gets its own seed, so no two targets see the same mutation sequence.
    Mutator mutator(2026u + uint32_t(GetParam()));
    // The unmutated seeds go through the parser first.
    for (const QByteArray& s : target.seeds)
        target.parse(s);
    // The loop stops after an ASSERT inside parse fails, instead of running the rest of the
    // rounds.
    for (int round = 0; round < target.rounds && !HasFatalFailure(); ++round) {
        // base cycles through the seeds, and other is the next seed: the same one when there is
        // only one.
        const QByteArray& base = target.seeds[round % target.seeds.size()];
        const QByteArray& other = target.seeds[(round + 1) % target.seeds.size()];
        target.parse(mutator.Mutate(base, other));
    }
}

// One test per target. Spaces become underscores in the names, so "stored text" runs as
// "stored_text".
INSTANTIATE_TEST_SUITE_P(Parsers, ParserFuzz, ::testing::Range(0, int(Targets().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             QString name = QString::fromLatin1(Targets().at(info.param).name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
