// Short scripts as handset testers write them, made from word lists: Korean
// in CP949 beside the names of keys, screens and parts, and UTF-8 comments in
// the European languages with their ordinals and single accented words. Each
// must read back in the encoding it was written in, and stay so after an edit.
#include "common/scripttextcodec.h"
#include "common/textcodec.h"
#include "support/scriptcorpus.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace scriptcorpus;

QString FromUtf8(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TextCorpus, EveryScriptIsReadInItsOwnEncoding)
{
    const std::vector<Script> corpus = Corpus();
    ASSERT_GE(corpus.size(), 300u);
    ASSERT_GE(WrittenApart().size(), 900u);
    int bothWays = 0; // scripts whose bytes read in either encoding
    for (const Script& s : corpus) {
        const QByteArray bytes = Encoded(s);
        bothWays += IsValidUtf8(bytes) && DecodeCp949(bytes).toUtf8() != bytes && EncodeCp949(DecodeCp949(bytes)) == bytes;
        const auto stored = DecodeStoredFile(bytes);
        ASSERT_TRUE(stored) << qPrintable(s.text);
        EXPECT_EQ(stored->encoding, s.encoding) << qPrintable(s.text) << " read as " << qPrintable(stored->text);
        EXPECT_EQ(stored->text, s.text);
    }
    // The corpus must hold the hard cases, not only bytes one encoding refuses.
    EXPECT_GT(bothWays, 1000);
}

// Lines whose bytes read both ways, each alone in a script: the forms the
// weights are about, and their neighbours on the other side.
TEST(TextCorpus, EachFormReadsAsItWasWritten)
{
    const struct {
        const char* line;
        StoredEncoding encoding;
    } rows[] = {
        // Korean after a Latin word, alone, as a counter, glued to a letter
        {"// Home키", StoredEncoding::Cp949}, {"// Log창", StoredEncoding::Cp949},
        {"// AP칩", StoredEncoding::Cp949}, {"// OK키", StoredEncoding::Cp949},
        {"// Back키 캡처", StoredEncoding::Cp949}, {"// 첫 칸 체크", StoredEncoding::Cp949},
        {"// 2칸", StoredEncoding::Cp949}, {"// 1회 체크", StoredEncoding::Cp949},
        {"M.Key(\"Home키x2\");", StoredEncoding::Cp949}, {"// Log창x", StoredEncoding::Cp949},
        {"// Touch체크x", StoredEncoding::Cp949}, {"// 키", StoredEncoding::Cp949},
        // ordinals and signs, lone accented words, accents inside, at the end
        // and at the start of words
        {"// 1º", StoredEncoding::Utf8}, {"// 2ª", StoredEncoding::Utf8},
        {"// N° 7", StoredEncoding::Utf8}, {"// 20 °C", StoredEncoding::Utf8},
        {"// 10 m²", StoredEncoding::Utf8}, {"// § 3", StoredEncoding::Utf8},
        {"// é", StoredEncoding::Utf8}, {"// Il display è acceso", StoredEncoding::Utf8},
        {"// Menü", StoredEncoding::Utf8}, {"// più", StoredEncoding::Utf8},
        {"// Câmera", StoredEncoding::Utf8}, {"// tâche", StoredEncoding::Utf8},
        {"// über", StoredEncoding::Utf8}, {"// Indstillinger åbnet", StoredEncoding::Utf8},
        {"// Zapnúť", StoredEncoding::Utf8}, {"// Malmö", StoredEncoding::Utf8},
        // letters of an alphabet beyond Latin-1
        {"// Lưu", StoredEncoding::Utf8}, {"// Mơ", StoredEncoding::Utf8}, {"M.Log(\"tư\");", StoredEncoding::Utf8},
        {"// Źle", StoredEncoding::Utf8},
        // seldom syllables where the other reading gives letters no language
        // writes, and Korean glued to a key name
        {"// (홑)", StoredEncoding::Cp949}, {"var s_퓐 = 1;", StoredEncoding::Cp949},
        {"// 3캭큉푹", StoredEncoding::Cp949}, {"// 큐OK", StoredEncoding::Cp949},
        {"// POWER키x3", StoredEncoding::Cp949}, {"// USB책", StoredEncoding::Cp949},
    };
    for (const auto& row : rows) {
        const QString text = "var n = 0;\r\n" + FromUtf8(row.line) + "\r\n";
        const QByteArray bytes = row.encoding == StoredEncoding::Cp949 ? EncodeCp949(text) : text.toUtf8();
        ASSERT_TRUE(IsValidUtf8(bytes) && EncodeCp949(DecodeCp949(bytes)) == bytes) << row.line; // both ways
        const auto stored = DecodeStoredFile(bytes);
        ASSERT_TRUE(stored) << row.line;
        EXPECT_EQ(stored->text, text) << row.line << " read as " << qPrintable(stored->text);
    }
}

// Where the first line holding text that is not ASCII ends.
qsizetype EndOfFirstWordsLine(const QString& text)
{
    const auto word = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")), word - text.begin());
    return end < 0 ? text.size() : end;
}

TEST(TextCorpus, AnEditKeepsTheScriptInItsEncoding)
{
    // Typed at the end of the line that holds the words: a word, a Korean
    // syllable, an accented letter. CP949 cannot hold the last; it is refused.
    for (const Script& s : Corpus()) {
        const QByteArray bytes = Encoded(s);
        const ScriptEncoding script = s.encoding == StoredEncoding::Cp949 ? ScriptEncoding::Cp949 : ScriptEncoding::Utf8;
        const qsizetype textAt = EndOfFirstWordsLine(s.text);
        const qsizetype at = Encoded({s.text.left(textAt), s.encoding}).size();
        for (const char* typed : {" x", "가", "é"}) {
            const auto added = EncodeScriptText(FromUtf8(typed), script);
            if (!added) {
                EXPECT_EQ(script, ScriptEncoding::Cp949) << typed;
                EXPECT_STREQ(typed, "é");
                continue;
            }
            const QByteArray edited = QByteArray(bytes).insert(at, *added);
            const auto stored = DecodeStoredFile(edited);
            ASSERT_TRUE(stored) << qPrintable(s.text) << typed;
            EXPECT_EQ(stored->encoding, s.encoding) << qPrintable(s.text) << " + " << typed;
            EXPECT_EQ(stored->text, QString(s.text).insert(textAt, FromUtf8(typed)));
        }
    }
}

} // namespace
