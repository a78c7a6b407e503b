#include "common/textweights.h"
#include "common/textcodec.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <vector>

namespace {

// A character none of the languages writes: a letter outside every
// alphabet (the phonetic letters of Latin Extended-B), a control code, a
// byte pair CP949 leaves unused. The alphabets hold every character seen at
// least once in 5,000 (about 12 bits); one outside is taken as seldom as one
// in a million.
constexpr int kOutsideAlphabet = 80;

// Scripts differ from the programs' messages the counts come from: Korean
// is what a test lab writes most, it glues Korean to the names of keys and
// parts ("Home키", "POWER키x3"), which messages seldom do, and it writes
// ordinals and signs more. So each part of a run's cost counts by a share
// (in eighths: 8 counts it as it is) and a Korean run and a Korean text cost
// less by a prior; these were chosen on the tuning corpus
// (tests/support/tuningcorpus.cpp) and are measured on the held-out one.
constexpr int kKoreanLengthShare = 14;
constexpr int kKoreanSidesShare = 12;
constexpr int kKoreanAfterLetterShare = 0;
constexpr int kLatinLengthShare = 14;
constexpr int kLatinSidesShare = 28;
constexpr int kLatinShapeShare = 26;
constexpr int kKoreanRunPrior = 8;
constexpr int kKoreanTextPrior = 8;

constexpr char32_t kTwoByteFirst = 0x80;
constexpr char32_t kTwoByteEnd = 0x800;
constexpr int kTwoByteCount = int(kTwoByteEnd - kTwoByteFirst);

// Each language's cost of each character of two UTF-8 bytes in each place,
// a capital costing what its small letter does.
struct LanguageTable {
    std::array<std::array<quint8, kTwoByteCount>, 4> cost;
    std::array<std::array<quint8, kTwoByteCount>, 26> afterLetter;
};

enum CharKind : quint8 { Sign = 0, Small = 1, Capital = 2, Caseless = 3 };

struct LatinTables {
    std::vector<LanguageTable> languages;
    std::array<CharKind, kTwoByteCount> kind;
};

void CapitalsLikeSmall(std::array<quint8, kTwoByteCount>& cost)
{
    for (char32_t c = kTwoByteFirst; c < kTwoByteEnd; ++c) {
        const char32_t small = QChar::toLower(c);
        if (small != c && small >= kTwoByteFirst && small < kTwoByteEnd)
            cost[c - kTwoByteFirst] = cost[small - kTwoByteFirst];
    }
}

const LatinTables& Latin()
{
    static const LatinTables tables = [] {
        LatinTables t;
        for (char32_t c = kTwoByteFirst; c < kTwoByteEnd; ++c) {
            const QChar q{char16_t(c)};
            // The ordinal indicators and the micro sign are signs in use
            // ("1º", "2ª", "µs").
            const bool sign = !q.isLetter() || c == U'ª' || c == U'º' || c == U'µ';
            t.kind[c - kTwoByteFirst] = sign ? Sign : q.isUpper() ? Capital : q.isLower() ? Small : Caseless;
        }
        t.languages.resize(size_t(kLanguageCount));
        for (int l = 0; l < kLanguageCount; ++l) {
            const LanguageFrequencies& language = kLanguages[l];
            for (int place = 0; place < 4; ++place) {
                std::array<quint8, kTwoByteCount>& cost = t.languages[size_t(l)].cost[size_t(place)];
                cost.fill(quint8(kOutsideAlphabet));
                for (int a = 0; a < language.alphabetSize; ++a)
                    cost[language.alphabet[a].c - kTwoByteFirst] = language.alphabet[a].cost[place];
                CapitalsLikeSmall(cost);
            }
            for (int letter = 0; letter < 26; ++letter) {
                std::array<quint8, kTwoByteCount>& cost = t.languages[size_t(l)].afterLetter[size_t(letter)];
                cost.fill(quint8(kOutsideAlphabet));
                for (int a = 0; a < language.alphabetSize; ++a)
                    cost[language.alphabet[a].c - kTwoByteFirst] = language.afterLetter[letter * language.alphabetSize + a];
                CapitalsLikeSmall(cost);
            }
        }
        // Signs cost the same in every language.
        for (int i = 0; i < kSignCount; ++i)
            for (LanguageTable& language : t.languages)
                for (int place = 0; place < 4; ++place)
                    language.cost[size_t(place)][kSigns[i].c - kTwoByteFirst] = kSigns[i].cost[place];
        return t;
    }();
    return tables;
}

// The cost of every Hangul syllable, those of KS X 1001 from the counts,
// the others one share.
const std::array<quint8, 0xD7A4 - 0xAC00>& HangulCosts()
{
    static const std::array<quint8, 0xD7A4 - 0xAC00> costs = [] {
        std::array<quint8, 0xD7A4 - 0xAC00> t{};
        QString all;
        for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
            all += QChar(c);
        // KS X 1001 puts its syllables in rows 0xB0..0xC8, at 0xA1..0xFE.
        const QByteArray bytes = EncodeCp949(all);
        int ks = 0;
        for (int i = 0; i < int(t.size()); ++i) {
            const bool inSet = bytes.size() == 2 * all.size() && quint8(bytes[2 * i]) >= 0xB0 &&
                               quint8(bytes[2 * i]) <= 0xC8 && quint8(bytes[2 * i + 1]) >= 0xA1;
            t[size_t(i)] = inSet && ks < kKsHangulCount ? kKsHangulCost[ks++] : kKorean.otherSyllable;
        }
        return t;
    }();
    return costs;
}

int SidesIndex(const RunSurroundings& around)
{
    return int(around.before) * kRunSides + int(around.after);
}

int LengthIndex(int count)
{
    return std::min(count, 3) - 1;
}

// The shape of the word a run of letters sits in, read with the run's
// letters as these code points.
WordShape ShapeOf(const char32_t* chars, int count, const RunSurroundings& around, const LatinTables& latin)
{
    bool first = around.before != RunSide::Letter;
    bool capitalFirst = around.capitalFirst;
    bool capitalLater = around.capitalBefore || around.capitalAfter;
    bool small = around.smallBefore || around.smallAfter;
    for (int i = 0; i < count; ++i) {
        const CharKind kind = latin.kind[chars[i] - kTwoByteFirst];
        if (kind == Sign)
            continue;
        if (first)
            capitalFirst = kind == Capital;
        else
            capitalLater |= kind == Capital;
        small |= kind == Small;
        first = false;
    }
    if (!capitalLater)
        return capitalFirst ? WordShape::Capitalised : WordShape::Small;
    return small ? WordShape::Mixed : WordShape::Capitals;
}

} // namespace

void AddUtf8RunCosts(const char32_t* chars, int count, const RunSurroundings& around, qint64* costs)
{
    const LatinTables& latin = Latin();
    bool letters = false;
    std::array<int, 32> places{}; // of the first characters; the rest count as inside a word
    for (int i = 0; i < count; ++i) {
        const bool letter = latin.kind[chars[i] - kTwoByteFirst] != Sign;
        letters |= letter;
        if (i < int(places.size())) {
            const bool letterBefore = i > 0 ? latin.kind[chars[i - 1] - kTwoByteFirst] != Sign
                                            : around.before == RunSide::Letter;
            const bool letterAfter = i + 1 < count ? latin.kind[chars[i + 1] - kTwoByteFirst] != Sign
                                                   : around.after == RunSide::Letter;
            places[size_t(i)] = int(letterBefore ? letterAfter ? LetterPlace::Inside : LetterPlace::Last
                                                 : letterAfter ? LetterPlace::First : LetterPlace::Alone);
        }
    }
    const WordShape shape = letters ? ShapeOf(chars, count, around, latin) : WordShape::Small;
    const int sides = SidesIndex(around);
    const int length = LengthIndex(count);
    for (int l = 0; l < kLanguageCount; ++l) {
        const LanguageFrequencies& language = kLanguages[l];
        const LanguageTable& table = latin.languages[size_t(l)];
        int sum = kLatinLengthShare * language.length[length];
        sum += letters ? kLatinSidesShare * language.letterSides[sides] + kLatinShapeShare * language.shape[int(shape)]
                       : kLatinSidesShare * language.signSides[sides];
        for (int i = 0; i < count; ++i) {
            const auto& cost = i == 0 && around.letterBefore ? table.afterLetter[size_t(around.letterBefore - 'a')]
                             : table.cost[size_t(i < int(places.size()) ? places[size_t(i)] : int(LetterPlace::Inside))];
            sum += 8 * cost[chars[i] - kTwoByteFirst];
        }
        costs[l] += sum / 8;
    }
}

int Cp949RunCost(const char16_t* chars, int count, const RunSurroundings& around)
{
    const std::array<quint8, 0xD7A4 - 0xAC00>& hangul = HangulCosts();
    int parts = kKoreanLengthShare * kKorean.length[LengthIndex(count)] +
                kKoreanSidesShare * kKorean.sides[SidesIndex(around)] +
                (around.letterBefore ? kKoreanAfterLetterShare * kKorean.afterLetter[around.letterBefore - 'a'] : 0);
    int sum = parts / 8 - kKoreanRunPrior;
    for (int i = 0; i < count; ++i) {
        const char16_t c = chars[i];
        if (c >= 0xAC00 && c <= 0xD7A3)
            sum += hangul[c - 0xAC00];
        else if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF))
            sum += kKorean.hanja;
        else
            sum += kOutsideAlphabet; // the user-defined rows
    }
    return sum;
}

bool Cp949IsLikelier(qint64 cp949Cost, qint64 leastUtf8Cost)
{
    return cp949Cost - kKoreanTextPrior < leastUtf8Cost;
}
