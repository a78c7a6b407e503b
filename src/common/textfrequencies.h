#pragma once
// How text is written, counted in real translations of real programs
// (scripts/make-text-frequencies writes textfrequencies.cpp). Each figure is
// a cost: -log2 of a probability, in quarter bits; the likelier, the cheaper.
#include <QtGlobal>
#include <iterator>

// The character beside a run of characters that are not ASCII: anything that
// does not join a word (an edge, a space, a sign), a digit, or a letter.
enum class RunSide { Apart = 0, Digit = 1, Letter = 2 };
constexpr int kRunSides = 3;
// The word holding a run of letters: small letters only, a capital and small
// letters, capitals only, or capitals among small letters.
enum class WordShape { Small = 0, Capitalised = 1, Capitals = 2, Mixed = 3 };

// Korean: a syllable among Hangul syllables; runs of syllables by what
// stands before and after them.
constexpr int kKsHangulCount = 2350; // the syllables of KS X 1001
extern const quint8 kKsHangulCost[kKsHangulCount];
struct KoreanFrequencies {
    quint8 otherSyllable; // one of the syllables outside KS X 1001
    quint8 hanja;         // one Hanja
    quint8 sides[kRunSides * kRunSides]; // before * 3 + after
};
extern const KoreanFrequencies kKorean;

// Words as letters: how likely each symbol of a word is after the two
// before it, with an edge before a word's first letter and after its last.
// The symbols: the edge, the ASCII letters a..z (either case), and any other
// letter. English from the programs' original messages; the languages
// written in Latin letters pooled from their translations, and each
// language on its own (LanguageFrequencies::wordCost).
constexpr int kWordEdge = 0;
constexpr int kWordOtherLetter = 27;
constexpr int kWordSymbols = 28;
extern const quint8 kEnglishWordCost[kWordSymbols * kWordSymbols][kWordSymbols];
extern const quint8 kLatinWordCost[kWordSymbols * kWordSymbols][kWordSymbols];

// Another language: each letter or sign of two UTF-8 bytes in its alphabet
// (small letters stand for their capitals) among such characters, by where
// it stands: alone (no letter beside it), first in a word, inside, last
// (a character's place, from the letters beside it), and first after each
// ASCII letter; runs by
// length, by their sides (runs holding a letter, runs of signs only), and
// the shape of the word holding a letter.
enum class LetterPlace { Alone = 0, First = 1, Inside = 2, Last = 3 };
struct AlphabetLetter {
    char16_t c;
    quint8 cost[4]; // by place
};
struct LanguageFrequencies {
    const char* name;
    const AlphabetLetter* alphabet;
    int alphabetSize;
    const quint8* afterLetter; // [26][alphabetSize]: the character first in a run after an ASCII letter a..z, of all that follows it
    const quint8 (*wordCost)[kWordSymbols]; // [a * kWordSymbols + b][next]: its words, as the English and pooled tables
    // How much more the first letter of a run costs after the two symbols
    // before it than after the last alone, by (a, b): afterLetter reads one.
    const qint8* intoOther;
    quint8 length[3];
    quint8 letterSides[kRunSides * kRunSides];
    quint8 signSides[kRunSides * kRunSides];
    quint8 shape[4];
};
extern const LanguageFrequencies kLanguages[];
extern const int kLanguageCount;
// The signs (characters that are not letters) of all the languages, the
// same in each.
extern const AlphabetLetter kSigns[];
extern const int kSignCount;

// The words of the languages written in Latin letters whose letters past
// ASCII are one run of two-byte letters ("menüü", "också"), small, each with
// what it costs among its language's runs; ordered by their UTF-8 bytes.
struct KnownWord {
    const char* word; // UTF-8
    quint8 language;  // in kLanguages
    quint8 cost;
};
extern const KnownWord kKnownWords[];
extern const int kKnownWordCount;
