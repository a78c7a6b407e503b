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
