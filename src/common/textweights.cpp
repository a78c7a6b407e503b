#include "common/textweights.h"
#include "common/textcodec.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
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
// (in eighths: 8 counts it as it is), a Korean run and a
// Korean text cost less by a prior, and each unit of shape weight
// (textshapeweights.h) counts as kShapeShare quarter bits. All were chosen
// on the corpora of tests/support/weighcorpora.h and are measured on one
// made after them by a hand that saw none of this.
constexpr int kKoreanSidesShare = 8;
constexpr int kLatinLengthShare = 24;
constexpr int kLatinSidesShare = 2;
constexpr int kLatinShapeShare = 42;
// The ASCII letters glued to a run: as English words beside Korean, or as
// the rest of a word in a language written in Latin letters.
constexpr int kWordShare = 10;
// The other words of its comment or string; English beside Korean mixes
// into a lab's comments in every language, so an English word ("PASS",
// "FAIL") costs a language that does not write it little more than its own.
constexpr int kTextWordShare = 8;
constexpr int kEnglishInText = 4;
// The first letter of a run after ASCII letters, by the two letters before
// it rather than the last alone.
constexpr int kIntoOtherShare = 12;
constexpr int kKoreanRunPrior = 4;
constexpr int kKoreanTextPrior = 8;
constexpr int kShapeShare = 16;
// A word a language's messages hold, written in capitals, is a label or a
// heading ("THƯ", "ĮRENGINYS"), which scripts write far more often than
// messages do: its capitals cost what the messages count, without the
// share that keeps an English word glued to Korean ("POWER키") from reading
// as a rare word.
constexpr int kKnownCapitalsShare = 8;

constexpr char32_t kTwoByteFirst = 0x80;
constexpr char32_t kTwoByteEnd = 0x800;
constexpr int kTwoByteCount = int(kTwoByteEnd - kTwoByteFirst);

// Each character's cost in every language, side by side, so that weighing a
// run in all the languages reads one short row per character.
constexpr int kMaxLanguages = 32;
// What a run costs in a slot past the languages: none is read in it.
constexpr int kNoLanguage = 1 << 24;
using LanguageCosts = std::array<quint8, kMaxLanguages>;
using CostsByChar = std::array<LanguageCosts, kTwoByteCount>;

enum CharKind : quint8 { Sign = 0, Small = 1, Capital = 2, Caseless = 3 };

// By the character's place in its word, and for the first of a run after
// each ASCII letter; a capital costs what its small letter does.
struct LatinTables {
    std::array<CostsByChar, 4> byPlace;
    std::array<CostsByChar, 26> afterLetter;
    std::array<CharKind, kTwoByteCount> kind;
    // What a run costs beside its characters, in each language: by whether
    // it holds a letter, its length, its sides and its word's shape.
    std::array<std::array<std::array<std::array<std::array<int, kMaxLanguages>, 4>, kRunSides * kRunSides>, 3>, 2> run;
    // Each language's words (LanguageFrequencies::wordCost), by the two
    // symbols before and the next.
    std::array<std::array<LanguageCosts, kWordSymbols>, kWordSymbols * kWordSymbols> words;
    std::array<std::array<qint8, kMaxLanguages>, kWordSymbols * kWordSymbols> intoOther;
};

void CapitalsLikeSmall(CostsByChar& costs)
{
    for (char32_t c = kTwoByteFirst; c < kTwoByteEnd; ++c) {
        const char32_t small = QChar::toLower(c);
        if (small != c && small >= kTwoByteFirst && small < kTwoByteEnd)
            costs[c - kTwoByteFirst] = costs[small - kTwoByteFirst];
    }
}

void OhmLikeMicro(CostsByChar& costs)
{
    const LanguageCosts& micro = costs[U'µ' - kTwoByteFirst];
    LanguageCosts& ohm = costs[U'Ω' - kTwoByteFirst];
    for (size_t l = 0; l < ohm.size(); ++l)
        ohm[l] = std::min(ohm[l], micro[l]);
}

const LatinTables& Latin()
{
    static const std::unique_ptr<const LatinTables> tables = [] {
        Q_ASSERT(kLanguageCount <= kMaxLanguages);
        auto t = std::make_unique<LatinTables>();
        for (auto& byLength : t->run)
            for (auto& bySides : byLength)
                for (auto& byShape : bySides)
                    for (auto& languages : byShape)
                        languages.fill(kNoLanguage);
        for (int l = 0; l < kLanguageCount; ++l) {
            const LanguageFrequencies& language = kLanguages[l];
            for (int length = 0; length < 3; ++length)
                for (int sides = 0; sides < kRunSides * kRunSides; ++sides)
                    for (int shape = 0; shape < 4; ++shape) {
                        const int lengthPart = kLatinLengthShare * language.length[length];
                        t->run[0][size_t(length)][size_t(sides)][size_t(shape)][size_t(l)] =
                            (lengthPart + kLatinSidesShare * language.signSides[sides]) / 8;
                        t->run[1][size_t(length)][size_t(sides)][size_t(shape)][size_t(l)] =
                            (lengthPart + kLatinSidesShare * language.letterSides[sides] +
                             kLatinShapeShare * language.shape[shape]) / 8;
                    }
        }
        for (int l = 0; l < kLanguageCount; ++l)
            for (int pair = 0; pair < kWordSymbols * kWordSymbols; ++pair)
                for (int symbol = 0; symbol < kWordSymbols; ++symbol)
                    t->words[size_t(pair)][size_t(symbol)][size_t(l)] = kLanguages[l].wordCost[pair][symbol];
        for (int l = 0; l < kLanguageCount; ++l)
            for (int pair = 0; pair < kWordSymbols * kWordSymbols; ++pair)
                t->intoOther[size_t(pair)][size_t(l)] = kLanguages[l].intoOther[pair];
        for (char32_t c = kTwoByteFirst; c < kTwoByteEnd; ++c) {
            const QChar q{char16_t(c)};
            // The ordinal indicators and the signs of units are signs in use
            // ("1º", "2ª", "µs", "54 mΩ").
            const bool sign = !q.isLetter() || c == U'ª' || c == U'º' || c == U'µ' || c == U'Ω';
            t->kind[c - kTwoByteFirst] = sign ? Sign : q.isUpper() ? Capital : q.isLower() ? Small : Caseless;
        }
        const auto fill = [](CostsByChar& costs, const auto& costOf) {
            for (LanguageCosts& row : costs)
                row.fill(quint8(kOutsideAlphabet));
            for (int l = 0; l < kLanguageCount; ++l)
                for (int a = 0; a < kLanguages[l].alphabetSize; ++a)
                    costs[kLanguages[l].alphabet[a].c - kTwoByteFirst][size_t(l)] = costOf(kLanguages[l], a);
            // Signs cost the same in every language.
            CapitalsLikeSmall(costs);
        };
        for (int place = 0; place < 4; ++place) {
            fill(t->byPlace[size_t(place)], [place](const LanguageFrequencies& language, int a) {
                return language.alphabet[a].cost[place];
            });
            for (int i = 0; i < kSignCount; ++i)
                t->byPlace[size_t(place)][kSigns[i].c - kTwoByteFirst].fill(kSigns[i].cost[place]);
        }
        for (int letter = 0; letter < 26; ++letter) {
            fill(t->afterLetter[size_t(letter)], [letter](const LanguageFrequencies& language, int a) {
                return language.afterLetter[letter * language.alphabetSize + a];
            });
            for (int i = 0; i < kSignCount; ++i) // a sign after a letter costs as the last of a word
                t->afterLetter[size_t(letter)][kSigns[i].c - kTwoByteFirst].fill(kSigns[i].cost[int(LetterPlace::Last)]);
        }
        // The ohm sign is written as the capital omega and costs at most
        // what the micro sign does.
        for (CostsByChar& costs : t->byPlace)
            OhmLikeMicro(costs);
        for (CostsByChar& costs : t->afterLetter)
            OhmLikeMicro(costs);
        return std::unique_ptr<const LatinTables>(std::move(t));
    }();
    return *tables;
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

// Of a longer word only the letters nearest the run are weighed.
constexpr int kWordLetters = 24;

int LetterSymbol(char c)
{
    return (c | 0x20) - 'a' + 1;
}

// What the letters of an English word cost, its end included.
int EnglishWordCost(QByteArrayView letters)
{
    int a = kWordEdge, b = kWordEdge, sum = 0;
    for (const char c : letters) {
        const int symbol = LetterSymbol(c);
        sum += kEnglishWordCost[a * kWordSymbols + b][symbol];
        a = b, b = symbol;
    }
    return sum + kEnglishWordCost[a * kWordSymbols + b][kWordEdge];
}

// The letters glued to a run, each scored once over the text: those before
// it, and those after it unless another run follows them (they are that
// run's letters before). Read as CP949 they are English words beside
// Korean; read as UTF-8 they are one word with the run's letters.
int EnglishWordsCost(const RunSurroundings& around)
{
    int sum = 0;
    if (!around.lettersBefore.isEmpty())
        sum += EnglishWordCost(around.lettersBefore.last(std::min<qsizetype>(around.lettersBefore.size(), kWordLetters)));
    if (!around.runAfterLetters && !around.lettersAfter.isEmpty())
        sum += EnglishWordCost(around.lettersAfter.first(std::min<qsizetype>(around.lettersAfter.size(), kWordLetters)));
    return sum;
}

// The words of the comment or string a run stands in, beside the letters
// glued to it (RunSurroundings::textBefore and textAfter): a text is written
// in one language, so as CP949 they are English beside Korean, and as UTF-8
// words of the run's language. Names in code (joined to a digit, "_", "."
// or "(") and single letters say little and are passed over.
template <typename WeighWord>
void ForEachTextWord(QByteArrayView text, const WeighWord& weigh)
{
    const auto isLetter = [&text](qsizetype i) { return (text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z'; };
    const auto joins = [&text](qsizetype i) {
        const char c = text[i];
        return (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '(';
    };
    for (qsizetype i = 0; i < text.size();) {
        if (!isLetter(i)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isLetter(end))
            ++end;
        const bool name = (i > 0 && joins(i - 1)) || (end < text.size() && joins(end));
        if (!name && end - i > 1)
            weigh(text.sliced(i, std::min<qsizetype>(end - i, kWordLetters)));
        i = end;
    }
}

int EnglishTextCost(const RunSurroundings& around)
{
    int sum = 0;
    const auto weigh = [&sum](QByteArrayView word) { sum += EnglishWordCost(word); };
    ForEachTextWord(around.textBefore, weigh);
    ForEachTextWord(around.textAfter, weigh);
    return sum;
}

std::array<int, kMaxLanguages> LatinTextCosts(const RunSurroundings& around, const LatinTables& latin)
{
    std::array<int, kMaxLanguages> sums{};
    const auto weigh = [&](QByteArrayView word) {
        int a = kWordEdge, b = kWordEdge;
        std::array<int, kMaxLanguages> costs{};
        const auto add = [&](int symbol) {
            const LanguageCosts& row = latin.words[size_t(a * kWordSymbols + b)][size_t(symbol)];
            for (int l = 0; l < kMaxLanguages; ++l)
                costs[size_t(l)] += row[size_t(l)];
            a = b, b = symbol;
        };
        for (const char c : word)
            add(LetterSymbol(c));
        add(kWordEdge);
        const int english = EnglishWordCost(word) + kEnglishInText;
        for (int l = 0; l < kMaxLanguages; ++l)
            sums[size_t(l)] += std::min(costs[size_t(l)], english);
    };
    ForEachTextWord(around.textBefore, weigh);
    ForEachTextWord(around.textAfter, weigh);
    return sums;
}

// The words a run read as UTF-8 stands in: one with the letters on both
// sides when the run is all letters, else the letters before and after as
// words of their own (a sign breaks a word). Their letters beside the run's
// are read in each language's own rows; the others cost the same in every
// language and are summed once.
class LatinWords {
public:
    LatinWords(const RunSurroundings& around, int runLetters, bool allLetters)
    {
        const QByteArrayView before =
            around.lettersBefore.last(std::min<qsizetype>(around.lettersBefore.size(), kWordLetters));
        const QByteArrayView after = around.runAfterLetters ? QByteArrayView()
                                                            : around.lettersAfter.first(std::min<qsizetype>(
                                                                  around.lettersAfter.size(), kWordLetters));
        const int start = around.runBeforeLetters ? kWordOtherLetter : kWordEdge;
        std::array<int, 3 * kWordLetters> symbols;
        int count = 0;
        const auto append = [&](QByteArrayView letters) {
            for (const char c : letters)
                symbols[size_t(count++)] = LetterSymbol(c);
        };
        if (allLetters) {
            if (before.isEmpty() && after.isEmpty())
                return;
            append(before);
            if (count)
                m_intoOther = (count > 1 ? symbols[size_t(count - 2)] : start) * kWordSymbols + symbols[size_t(count - 1)];
            for (int i = 0; i < std::min(runLetters, kWordLetters); ++i)
                symbols[size_t(count++)] = kWordOtherLetter;
            append(after);
            WordCost(symbols.data(), count, start, !around.runAfterLetters);
            return;
        }
        append(before);
        if (count)
            WordCost(symbols.data(), count, start, true);
        count = 0;
        append(after);
        if (count)
            WordCost(symbols.data(), count, kWordEdge, true);
    }

    // What the words cost in each language.
    std::array<int, kMaxLanguages> Costs(const LatinTables& latin) const
    {
        std::array<int, kMaxLanguages> costs;
        costs.fill(m_pooled);
        if (m_intoOther >= 0) {
            const std::array<qint8, kMaxLanguages>& row = latin.intoOther[size_t(m_intoOther)];
            for (int l = 0; l < kMaxLanguages; ++l)
                costs[size_t(l)] += kIntoOtherShare * row[size_t(l)] / 8;
        }
        for (int i = 0; i < m_ownCount; ++i) {
            const LanguageCosts& row = latin.words[size_t(m_own[size_t(i)].pair)][size_t(m_own[size_t(i)].symbol)];
            for (int l = 0; l < kMaxLanguages; ++l)
                costs[size_t(l)] += row[size_t(l)];
        }
        return costs;
    }

private:
    // What the ASCII letters of a word cost, read from the two symbols
    // before them (`start` both); the word ends after them where `ends`.
    // Other letters cost nothing here: the run they stand in is weighed by
    // its characters.
    void WordCost(const int* symbols, int count, int start, bool ends)
    {
        int a = start, b = start;
        const auto add = [&](int symbol) {
            if (a == kWordOtherLetter || b == kWordOtherLetter)
                m_own[size_t(m_ownCount++)] = {a * kWordSymbols + b, symbol};
            else
                m_pooled += kLatinWordCost[a * kWordSymbols + b][symbol];
        };
        for (int i = 0; i < count; ++i) {
            if (symbols[i] != kWordOtherLetter)
                add(symbols[i]);
            a = b, b = symbols[i];
        }
        if (ends)
            add(kWordEdge);
    }

    struct OwnRow {
        int pair; // the two symbols before, a * kWordSymbols + b
        int symbol;
    };
    int m_pooled = 0;
    int m_intoOther = -1; // the two symbols before the run's first letter, where it follows ASCII letters
    // Two symbols after each other letter at most, in two words of letters.
    std::array<OwnRow, 4 * kWordLetters> m_own;
    int m_ownCount = 0;
};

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

// A short word that a run ends ("Až", "Où", "Sää", "Späť", "Cũ") is often
// all a script's comment, string or label holds, and then it begins with a
// capital as a sentence does, which a word in the middle of a message seldom
// does: its capital is weighed as a small letter. Longer words keep it:
// "Touch책" is an English word glued to Korean far likelier than "Touchå".
constexpr int kShortWordAsciiLetters = 2;

WordShape CountedShape(WordShape shape, const RunSurroundings& around)
{
    const bool shortWord = around.lettersBefore.size() <= kShortWordAsciiLetters && around.lettersAfter.isEmpty();
    return shape == WordShape::Capitalised && shortWord ? WordShape::Small : shape;
}

// The known words by a hash of their bytes, each slot the first of a
// word's entries (one for each language that writes it): most runs are no
// known word, and a search through the sorted list would cost each of them
// a dozen misses of the cache.
struct KnownWordTable {
    static constexpr quint32 kEmpty = ~0u;
    std::vector<quint32> firsts;
    size_t mask = 0;
};

size_t HashOf(const char* word)
{
    quint32 hash = 2166136261u; // FNV-1a
    for (; *word; ++word)
        hash = (hash ^ quint8(*word)) * 16777619u;
    return hash;
}

const KnownWordTable& KnownWords()
{
    static const KnownWordTable table = [] {
        KnownWordTable t;
        // A slot for every entry and twice as many free: each word fills a
        // third at most, so a search soon meets a free slot.
        t.firsts.assign(std::bit_ceil(3 * size_t(kKnownWordCount)), KnownWordTable::kEmpty);
        t.mask = t.firsts.size() - 1;
        for (int i = 0; i < kKnownWordCount; ++i) {
            if (i > 0 && std::strcmp(kKnownWords[i - 1].word, kKnownWords[i].word) == 0)
                continue;
            size_t slot = HashOf(kKnownWords[i].word) & t.mask;
            while (t.firsts[slot] != KnownWordTable::kEmpty)
                slot = (slot + 1) & t.mask;
            t.firsts[slot] = quint32(i);
        }
        return t;
    }();
    return table;
}

// A word that the languages' messages hold ("menüü", "också", "giây") is
// as likely as they write it, however rare its letters are in other words.
// Known words hold one run, so only a run with no other one in its word is
// looked up, and only words of two letters or more: one letter alone is
// weighed by where it stands.
class KnownWordLookup {
public:
    KnownWordLookup(const char32_t* chars, int count, const RunSurroundings& around)
    {
        if (around.runBeforeLetters || around.runAfterLetters || count > kWordLetters ||
            around.lettersBefore.size() > kWordLetters || around.lettersAfter.size() > kWordLetters ||
            around.lettersBefore.size() + count + around.lettersAfter.size() < 2)
            return;
        const auto appendAscii = [this](QByteArrayView letters) {
            for (const char c : letters)
                m_word[size_t(m_size++)] = char(c | 0x20);
        };
        appendAscii(around.lettersBefore);
        for (int i = 0; i < count; ++i) {
            const char32_t lower = QChar::toLower(chars[i]);
            const char32_t c = lower >= kTwoByteFirst && lower < kTwoByteEnd ? lower : chars[i];
            m_word[size_t(m_size++)] = char(0xC0 | (c >> 6));
            m_word[size_t(m_size++)] = char(0x80 | (c & 0x3F));
        }
        appendAscii(around.lettersAfter);
        m_word[size_t(m_size)] = '\0';
    }

    // The word's entries, one for each language that writes it.
    std::pair<const KnownWord*, const KnownWord*> Entries() const
    {
        if (m_size == 0)
            return {nullptr, nullptr};
        const KnownWordTable& table = KnownWords();
        for (size_t slot = HashOf(m_word.data()) & table.mask;; slot = (slot + 1) & table.mask) {
            const quint32 first = table.firsts[slot];
            if (first == KnownWordTable::kEmpty)
                return {nullptr, nullptr};
            if (std::strcmp(kKnownWords[first].word, m_word.data()) == 0) {
                quint32 end = first + 1;
                while (end < quint32(kKnownWordCount) && std::strcmp(kKnownWords[end].word, m_word.data()) == 0)
                    ++end;
                return {kKnownWords + first, kKnownWords + end};
            }
        }
    }

private:
    std::array<char, 4 * kWordLetters + 1> m_word;
    int m_size = 0;
};

} // namespace

int AddUtf8RunCosts(const char32_t* chars, int count, const RunSurroundings& around, qint64* costs)
{
    const LatinTables& latin = Latin();
    bool letters = false, allLetters = true;
    std::array<int, 32> places; // of the first characters; the rest count as inside a word
    for (int i = 0; i < count; ++i) {
        const bool letter = latin.kind[chars[i] - kTwoByteFirst] != Sign;
        letters |= letter;
        allLetters &= letter;
        if (i < int(places.size())) {
            const bool letterBefore = i > 0 ? latin.kind[chars[i - 1] - kTwoByteFirst] != Sign
                                            : around.before == RunSide::Letter;
            const bool letterAfter = i + 1 < count ? latin.kind[chars[i + 1] - kTwoByteFirst] != Sign
                                                   : around.after == RunSide::Letter;
            places[size_t(i)] = int(letterBefore ? letterAfter ? LetterPlace::Inside : LetterPlace::Last
                                                 : letterAfter ? LetterPlace::First : LetterPlace::Alone);
        }
    }
    const WordShape shape = letters ? CountedShape(ShapeOf(chars, count, around, latin), around) : WordShape::Small;
    const int sides = SidesIndex(around);
    const int length = LengthIndex(count);
    std::array<int, kMaxLanguages> sums{};
    for (int i = 0; i < count; ++i) {
        const CostsByChar& byChar = i == 0 && around.letterBefore
                                        ? latin.afterLetter[size_t(around.letterBefore - 'a')]
                                        : latin.byPlace[size_t(i < int(places.size()) ? places[size_t(i)]
                                                                                        : int(LetterPlace::Inside))];
        const LanguageCosts& row = byChar[chars[i] - kTwoByteFirst];
        for (int l = 0; l < kMaxLanguages; ++l)
            sums[size_t(l)] += row[size_t(l)];
    }
    const std::array<int, kMaxLanguages>& run = latin.run[letters][size_t(length)][size_t(sides)][size_t(shape)];
    const std::array<int, kMaxLanguages> words = LatinWords(around, count, allLetters).Costs(latin);
    const std::array<int, kMaxLanguages> text = LatinTextCosts(around, latin);
    for (int l = 0; l < kMaxLanguages; ++l)
        sums[size_t(l)] += run[size_t(l)] + (kWordShare * words[size_t(l)] + kTextWordShare * text[size_t(l)]) / 8;
    if (allLetters) {
        const auto [first, end] = KnownWordLookup(chars, count, around).Entries();
        for (const KnownWord* w = first; w != end; ++w) {
            const size_t l = w->language;
            const int shareOfShape = shape == WordShape::Capitals ? kKnownCapitalsShare : kLatinShapeShare;
            const int known = w->cost + shareOfShape * kLanguages[l].shape[int(shape)] / 8 + kTextWordShare * text[l] / 8;
            sums[l] = std::min(sums[l], known);
        }
    }
    int least = sums[0];
    for (int l = 1; l < kMaxLanguages; ++l)
        least = std::min(least, sums[size_t(l)]); // the slots past the languages cost kNoLanguage
    for (int l = 0; l < kLanguageCount; ++l)
        costs[l] += sums[size_t(l)];
    return least;
}

int LanguageChoiceCost()
{
    static const int cost = int(std::lround(4 * std::log2(kLanguageCount)));
    return cost;
}

int Cp949RunCost(const char16_t* chars, int count, const RunSurroundings& around)
{
    const std::array<quint8, 0xD7A4 - 0xAC00>& hangul = HangulCosts();
    int sum = (kKoreanSidesShare * kKorean.sides[SidesIndex(around)] + kWordShare * EnglishWordsCost(around) +
               kTextWordShare * EnglishTextCost(around)) / 8 -
              kKoreanRunPrior;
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

bool Cp949IsLikelier(qint64 cp949Cost, qint64 leastUtf8Cost, qint64 shapeWeight)
{
    return cp949Cost - kKoreanTextPrior - kShapeShare * shapeWeight < leastUtf8Cost;
}
