#pragma once
// Corpora of thousands of short scripts for the reading of bytes that are
// both UTF-8 and CP949, each made by its own generator from its own words and
// line shapes with its own fixed seed: the tuning corpus, on which the
// reading's settings are chosen; the held-out corpus, which was kept from the
// settings at first and has since been looked at while choosing them; and
// corpora made one after another, each by a hand that saw neither the
// reading nor the corpora before it, measured once with the reading as it
// stood and then looked at. The last one's first figure is the one reported.
#include "support/scriptcorpus.h"

#include <QString>
#include <functional>
#include <random>
#include <vector>

namespace weighcorpora {

enum class Kind {
    KoreanHandset,   // Korean as a test lab writes it, beside key and part names (CP949)
    European,        // comments and strings in the European languages, ordinals and signs (UTF-8)
    Vietnamese,      // (UTF-8)
    Turkish,         // (UTF-8)
    Polish,          // (UTF-8)
    Cjk,             // Japanese and Chinese (UTF-8)
    RandomSyllables, // syllables whose CP949 bytes are UTF-8 too, picked at random (CP949)
    GluedAscii,      // ASCII letters glued before and after Korean (CP949)
    TypedAfterKorean // a Korean line after which ASCII letters were typed and saved (CP949)
};
constexpr Kind kKinds[] = {Kind::KoreanHandset, Kind::European, Kind::Vietnamese, Kind::Turkish, Kind::Polish,
                           Kind::Cjk, Kind::RandomSyllables, Kind::GluedAscii, Kind::TypedAfterKorean};
const char* KindName(Kind kind);

struct Script {
    Kind kind;
    scriptcorpus::Script script;
};

std::vector<Script> TuningCorpus();
std::vector<Script> HeldOutCorpus();
// A corpus made by another hand, with its own words, line shapes and seed,
// and since looked at.
std::vector<Script> FreshCorpus();
// A corpus made after the fresh one had been looked at, by another hand again.
std::vector<Script> UnseenCorpus();
// A corpus made after the unseen one had been looked at, by another hand again.
std::vector<Script> BlindCorpus();
// A corpus made after the blind one had been looked at, by another hand again.
std::vector<Script> SealedCorpus();
// A corpus made after the sealed one had been looked at, by another hand again.
std::vector<Script> HiddenCorpus();
// A corpus made after the hidden one had been looked at, by another hand again.
std::vector<Script> ClosingCorpus();
// A corpus made after the closing one had been looked at, by another hand again.
std::vector<Script> FinalCorpus();
// A corpus made after the final one had been looked at, by another hand again.
std::vector<Script> LatestCorpus();
// A corpus made after the latest one had been looked at, by another hand again.
std::vector<Script> OutsideCorpus();
// A corpus made after the outside one had been looked at, by another hand again.
std::vector<Script> ReserveCorpus();
// Three corpora made at once after the reserve one had been looked at, each
// by another hand again.
std::vector<Script> SpareCorpus();
std::vector<Script> ExtraCorpus();
std::vector<Script> FurtherCorpus();
// Two corpora made at once after the spare, extra and further ones had been
// looked at, each by another hand again.
std::vector<Script> SequelCorpus();
std::vector<Script> CodaCorpus();
// Two corpora made at once after the sequel and coda ones had been looked
// at, each by another hand again.
std::vector<Script> EpilogueCorpus();
std::vector<Script> PostscriptCorpus();
// Two corpora made at once after the epilogue and postscript ones had been
// looked at, each by another hand again.
std::vector<Script> AppendixCorpus();
std::vector<Script> AfterwordCorpus();
// Two corpora made at once after the appendix and afterword ones had been
// looked at, each by another hand again.
std::vector<Script> FinaleCorpus();
std::vector<Script> EncoreCorpus();
// Three corpora made at once after the finale and encore ones had been
// looked at, each by another hand again.
std::vector<Script> MarginCorpus();
std::vector<Script> FootnoteCorpus();
std::vector<Script> ColophonCorpus();
// Corpora made after the margin, footnote and colophon ones had been looked
// at, each by another hand again.
std::vector<Script> IndexCorpus();
std::vector<Script> ErrataCorpus();
// Corpora made after the index and errata ones had been looked at, each by
// another hand again.
std::vector<Script> GlossaryCorpus();
std::vector<Script> AddendumCorpus();

// Korean kinds are written in CP949, the others in UTF-8.
bool IsCp949Kind(Kind kind);
// So many scripts of a kind, each a line of words made by words() in a
// script made by script(line, cp949).
struct Recipe {
    Kind kind;
    int count;
    std::function<QString()> words;
};
std::vector<Script> MakeCorpus(const std::vector<Recipe>& recipes,
                               const std::function<QString(const QString&, bool)>& script);

// Shared by both generators: the syllables whose CP949 bytes are valid UTF-8
// too, and picks that read the same on every platform.
QString BothWaySyllables();
class Picker {
public:
    explicit Picker(unsigned seed) : m_rng(seed) {}
    int Below(int n) { return int(m_rng() % unsigned(n)); }
    template <typename T, size_t N>
    QString From(const T (&list)[N]) { return QString::fromUtf8(list[Below(int(N))]); }
    QString Syllables(int count);

private:
    std::mt19937 m_rng;
};

} // namespace weighcorpora
