/*
 * Builds test corpora of scripts by kind. MakeCorpus runs each recipe's words() generator count
 * times, passes each line through the caller's script function, and tags the result CP949 or UTF-8
 * by kind. BothWaySyllables finds the Hangul syllables whose two-byte CP949 form is also valid
 * UTF-8, and Picker::Syllables draws from that set with its seeded generator.
 */
#include "support/weighcorpora.h"
#include "common/textcodec.h"

namespace weighcorpora {

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::KoreanHandset: return "Korean handset words";
    case Kind::European: return "European";
    case Kind::Vietnamese: return "Vietnamese";
    case Kind::Turkish: return "Turkish";
    case Kind::Polish: return "Polish";
    case Kind::Cjk: return "Japanese and Chinese";
    case Kind::RandomSyllables: return "random syllables";
    case Kind::GluedAscii: return "ASCII glued to Korean";
    case Kind::TypedAfterKorean: return "typed after Korean";
    }
    return "";
}

bool IsCp949Kind(Kind kind)
{
    return kind == Kind::KoreanHandset || kind == Kind::RandomSyllables || kind == Kind::GluedAscii ||
           kind == Kind::TypedAfterKorean;
}

std::vector<Script> MakeCorpus(const std::vector<Recipe>& recipes,
                               const std::function<QString(const QString&, bool)>& script)
{
    std::vector<Script> corpus;
    for (const Recipe& recipe : recipes) {
        const bool cp949 = IsCp949Kind(recipe.kind);
        // Each recipe adds count scripts in order; a count of zero or less adds none.
        for (int i = 0; i < recipe.count; ++i)
            corpus.push_back({recipe.kind, {script(recipe.words(), cp949), cp949 ? StoredEncoding::Cp949 : StoredEncoding::Utf8}});
    }
    return corpus;
}

QString BothWaySyllables()
{
    // Built once on first call as a function-local static, then reused.
    static const QString syllables = [] {
        QString all;
        // The full precomposed Hangul syllable block, from U+AC00 to U+D7A3.
        for (char16_t c = 0xAC00; c <= 0xD7A3; ++c) {
            const QByteArray bytes = EncodeCp949(QString(QChar(c)));
            // KS X 1001 (trail 0xA1 and up) and UTF-8 too (a lead of two bytes)
            if (bytes.size() == 2 && quint8(bytes[1]) >= 0xA1 && IsValidUtf8(bytes))
                all += QChar(c);
        }
        return all;
    }();
    return syllables;
}

QString Picker::Syllables(int count)
{
    const QString from = BothWaySyllables();
    QString out;
    for (int i = 0; i < count; ++i)
        out += from[Below(int(from.size()))];
    return out;
}

} // namespace weighcorpora
