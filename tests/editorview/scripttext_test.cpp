#include "common/scripttextcodec.h"
#include "common/textcodec.h"
#include "mframe/editor/views/kxlinelayout.h"
#include "plan/scriptlines.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {
const QString kHangul = QString::fromUtf8("한글");
QByteArray Cp949(const QString& text)
{
    return EncodeCp949(text);
}
} // namespace

TEST(ScriptTextCodec, EncodingIsDecidedByTheWholeScript)
{
    // A script file read for a run gets the characters the editor shows.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("s.js");
    const struct {
        QByteArray bytes;
        QStringList text;
    } cases[] = {
        {"var a;\n// " + kHangul.toUtf8(), {"var a;", "// " + kHangul}},
        {"var a;\n// " + Cp949(kHangul), {"var a;", "// " + kHangul}},
        {"s = \"" + Cp949(kHangul) + "\\n\";\nx", {"s = \"" + kHangul + "\\n\";", "x"}},
        {"plain\n", {"plain", ""}},
    };
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(ScriptLines::ReadFile(path), c.text) << c.bytes.toPercentEncoding().toStdString();
    }
}

TEST(ScriptTextCodec, AsciiStaysItselfInBothEncodings)
{
    // A backslash is a backslash, never a currency sign, both ways.
    const QString text = "C:\\Script\\" + kHangul + ".js";
    for (ScriptEncoding encoding : {ScriptEncoding::Utf8, ScriptEncoding::Cp949}) {
        const QByteArray bytes = *EncodeScriptText(text, encoding);
        EXPECT_TRUE(bytes.startsWith("C:\\Script\\"));
        EXPECT_TRUE(bytes.endsWith(".js"));
        EXPECT_EQ(DecodeScriptLine(bytes, encoding), text);
    }
    EXPECT_EQ(EncodeScriptText(text, ScriptEncoding::Cp949), "C:\\Script\\" + Cp949(kHangul) + ".js");
    // What CP949 lacks is refused, never written as a substitute or in UTF-8.
    EXPECT_EQ(EncodeScriptText(QString::fromUtf8("\"café\""), ScriptEncoding::Utf8), "\"caf\xC3\xA9\"");
    EXPECT_FALSE(EncodeScriptText(QString::fromUtf8("\"café\""), ScriptEncoding::Cp949));
    EXPECT_FALSE(EncodeScriptText(QString::fromUtf8("é한"), ScriptEncoding::Cp949));
}

TEST(ScriptTextCodec, CharactersKnowTheirBytes)
{
    struct Row {
        const char* name;
        QByteArray line;
        ScriptEncoding encoding;
        std::vector<int> byteStart;
        QString text;
    };
    const Row rows[] = {
        {"ascii", "ab", ScriptEncoding::Utf8, {0, 1, 2}, "ab"},
        {"utf8 hangul", "a" + kHangul.toUtf8(), ScriptEncoding::Utf8, {0, 1, 4, 7}, "a" + kHangul},
        {"cp949 hangul", Cp949(kHangul) + "\\", ScriptEncoding::Cp949, {0, 2, 4, 5}, kHangul + "\\"},
        {"broken utf8 byte", QByteArray("a\xC3", 2), ScriptEncoding::Utf8, {0, 1, 2}, QString("a") + QChar(0xFFFD)},
        {"cp949 lead at end", QByteArray("a\xB0", 2), ScriptEncoding::Cp949, {0, 1, 2}, QString("a") + QChar(0xFFFD)},
        {"astral", QByteArray("\xF0\x9F\x98\x80", 4), ScriptEncoding::Utf8, {0, 4}, QString::fromUtf8("\xF0\x9F\x98\x80")},
    };
    for (const Row& row : rows) {
        DecodedScriptLine decoded;
        DecodeScriptLineChars(row.line, row.encoding, decoded);
        EXPECT_EQ(decoded.byteStart, row.byteStart) << row.name;
        EXPECT_EQ(decoded.text, row.text) << row.name;
    }
}

// A walk backward from a character start finds the character starts the
// line's decoding from its start finds, in lines made of bytes that pair in
// CP949 either way (leads that are trails too, trails that are ASCII, bytes
// that start no pair) and of UTF-8 whole and broken, long runs of them
// included.
TEST(ScriptTextCodec, EachCharacterStartLeadsBackToTheOneBefore)
{
    const QByteArray pieces[] = {"\xB0", "\xB1\xA1", "\xA1", "\x81\x41", "A", " ", "\x80", "\xFF", "\xFE\xFE",
                                 "\xC3\xA9", "\xE2\x80\xA6", "\xF0\x9F\x98\x80", "\xBF", "\xE2\x80"};
    std::mt19937 random(7);
    for (int round = 0; round < 600; ++round) {
        QByteArray line;
        for (int n = int(random() % 60); n > 0; --n)
            line += pieces[random() % (round % 3 == 0 ? 4 : std::size(pieces))];
        const auto* p = reinterpret_cast<const unsigned char*>(line.constData());
        for (const ScriptEncoding encoding : {ScriptEncoding::Cp949, ScriptEncoding::Utf8}) {
            DecodedScriptLine decoded;
            DecodeScriptLineChars(line, encoding, decoded);
            for (int k = 1; k <= decoded.CharCount(); ++k)
                ASSERT_EQ(ScriptCharStartBefore(p, decoded.byteStart[size_t(k)], line.size(), encoding),
                          decoded.byteStart[size_t(k) - 1])
                    << line.toHex(' ').constData() << (encoding == ScriptEncoding::Cp949 ? " CP949" : " UTF-8") << " before character " << k;
        }
    }
}

TEST(KxLineLayout, CellsExpandTabsAndWideCharacters)
{
    struct Row {
        const char* name;
        QByteArray line;
        ScriptEncoding encoding;
        int tabSize;
        std::vector<int> cellStart;
    };
    const Row rows[] = {
        {"tab then letter", "\tA", ScriptEncoding::Utf8, 4, {0, 4, 5}},
        {"tab after two letters", "ab\tc", ScriptEncoding::Utf8, 4, {0, 1, 2, 4, 5}},
        {"hangul is two cells", kHangul.toUtf8() + "\tx", ScriptEncoding::Utf8, 4, {0, 2, 4, 8, 9}},
        {"cp949 hangul", "a" + Cp949(kHangul), ScriptEncoding::Cp949, 4, {0, 1, 3, 5}},
        {"tab size zero", "\tA", ScriptEncoding::Utf8, 0, {0, 0, 1}},
    };
    for (const Row& row : rows) {
        KxLineLayout layout;
        layout.Build(row.line, row.encoding, row.tabSize);
        EXPECT_EQ(layout.cellStart, row.cellStart) << row.name;
        EXPECT_EQ(KxExpandedLength(row.line, row.encoding, row.tabSize), row.cellStart.back()) << row.name;
    }
}

// Every byte pair CP949 may hold reads as the code page reads it, one
// character, with the cells the layout gives it.
TEST(KxLineLayout, EveryCp949PairReadsAsTheCodePageReadsIt)
{
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x41; trail <= 0xFE; ++trail) {
            const QByteArray pair = QByteArray(1, char(lead)) + char(trail);
            const QString read = DecodeCp949(pair);
            const QByteArray line = "x" + pair + "\ty";
            DecodedScriptLine decoded;
            DecodeScriptLineChars(line, ScriptEncoding::Cp949, decoded);
            ASSERT_EQ(decoded.text, "x" + (read.isEmpty() ? QString(QChar(0xFFFD)) : read) + "\ty") << lead << " " << trail;
            ASSERT_EQ(decoded.byteStart, (std::vector<int>{0, 1, 3, 4, 5})) << lead << " " << trail;
            KxLineLayout layout;
            layout.Build(line, ScriptEncoding::Cp949, 4);
            ASSERT_EQ(KxExpandedLength(line, ScriptEncoding::Cp949, 4), layout.Cells()) << lead << " " << trail;
        }
    }
}

// Long lines are counted eight bytes at a time: a tab or a character of
// several bytes anywhere in them, or a line of any length, gives the cells the
// layout gives.
TEST(KxLineLayout, CellCountOfLongLinesIsTheLayouts)
{
    const QByteArray inserts[] = {"", "\t", "\t\t", kHangul.toUtf8(), Cp949(kHangul), "\xC9\x41\xA1\x5B", "\xFF\x80", "\xB0",
                                  Cp949(kHangul) + "\tab\t" + Cp949(kHangul) + "cd\t", kHangul.toUtf8() + "12345678\t\xC3\xA9\t"};
    for (const QByteArray& insert : inserts) {
        for (int at = 0; at <= 20; ++at) {
            const QByteArray line = QByteArray(at, 'x') + insert + QByteArray(at % 9, 'y');
            for (ScriptEncoding encoding : {ScriptEncoding::Utf8, ScriptEncoding::Cp949}) {
                for (int tabSize : {4, 3, 0}) {
                    KxLineLayout layout;
                    layout.Build(line, encoding, tabSize);
                    EXPECT_EQ(KxExpandedLength(line, encoding, tabSize), layout.Cells()) << line.toPercentEncoding().constData() << " " << tabSize;
                }
            }
        }
    }
}

TEST(KxLineLayout, BoundariesNeverSplitACharacter)
{
    KxLineLayout layout;
    layout.Build("a" + Cp949(kHangul) + "b", ScriptEncoding::Cp949, 4); // bytes: a, 2, 2, b
    EXPECT_EQ(layout.NextBoundary(0), 1);
    EXPECT_EQ(layout.NextBoundary(1), 3);
    EXPECT_EQ(layout.NextBoundary(3), 5);
    EXPECT_EQ(layout.NextBoundary(6), 6);
    EXPECT_EQ(layout.PrevBoundary(6), 5);
    EXPECT_EQ(layout.PrevBoundary(5), 3);
    EXPECT_EQ(layout.PrevBoundary(4), 3); // from inside a character: its start
    EXPECT_EQ(layout.PrevBoundary(0), 0);
    EXPECT_EQ(layout.CellOfByte(5), 5);
}
