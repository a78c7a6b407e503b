#pragma once
// Corpora of thousands of short scripts for the reading of bytes that are
// both UTF-8 and CP949, each made by its own generator from its own words and
// line shapes with its own fixed seed, each named by what its words are
// about. The reading's settings were first chosen on the key-noun corpus;
// every other one was made by a hand that saw neither the reading nor the
// corpora before it, measured, and looked at since.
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

// Key names with short nouns glued on; the reading's settings were chosen on it.
std::vector<Script> KeyNounCorpus();
// Keyboard and media keys with single syllables glued on.
std::vector<Script> KeyboardKeyCorpus();
// A phone's screens, settings, calls, camera and power.
std::vector<Script> PhoneScreensCorpus();
// Whole test steps and notes as sentences, sensors and settings.
std::vector<Script> StepSentenceCorpus();
// Smart watches, car mounts and earbuds; text typed with the input method off.
std::vector<Script> WatchAndCarMountCorpus();
// Phones beside set-top boxes, routers, modems and dashboard cameras.
std::vector<Script> SetTopBoxAndRouterCorpus();
// Phones, watches, terminals, readers, drones and printers.
std::vector<Script> DroneAndPrinterCorpus();
// Handsets, hearing aids, door locks, kiosks and game pads.
std::vector<Script> HearingAidAndLockCorpus();
// Keyboards and input methods, cameras, car displays and earbuds.
std::vector<Script> InputMethodAndCarDisplayCorpus();
// The corpora below are lab scripts for phones, tablets, fitness bands,
// chargers, speakers and translation apps, each from its own hand.
// European notes full of ordinals, units and signs.
std::vector<Script> BenchSignsCorpus();
// Everyday ASCII words beside the words that carry a language's marks.
std::vector<Script> AsciiBesideMarkedWordsCorpus();
// Counts with units (mA, ms, V, dB, Hz) beside counters and verdicts.
std::vector<Script> UnitCounterCorpus();
// Scripts that open and close around the line that holds the text.
std::vector<Script> OpeningClosingLinesCorpus();
// Readings of wearables (heart rate, sleep, steps) and polite instructions.
std::vector<Script> WearableReadingCorpus();
// Charging cradles, currents, retry counts and the status bar.
std::vector<Script> ChargingCradleCorpus();
// Stands and cables beside the devices, single-syllable words.
std::vector<Script> StandAndCableCorpus();
// Text as script identifiers, in letters of any script; the interpreter window.
std::vector<Script> ScriptIdentifierCorpus();
// Steps of translating between Korean and English, and undecidable verdicts.
std::vector<Script> TranslationStepCorpus();
// Pre-checks, main tests and wrap-ups noted in the language of the one at the bench.
std::vector<Script> BenchLanguageNotesCorpus();
// Captions the phones show, and charge curves and results by step.
std::vector<Script> PhoneCaptionCorpus();
// Heart-rate measures, charge logs and press counts, with labels and verdicts.
std::vector<Script> HeartRateAndChargeLogCorpus();
// Kids' phones, folder phones and earbuds; taps and charge counts.
std::vector<Script> KidsAndFolderPhoneCorpus();
// Lines that press points on the screen, and text typed in haste before saving.
std::vector<Script> ScreenPointCorpus();
// Charge and heart-rate logs, and faults that would not reproduce.
std::vector<Script> ReproductionLogCorpus();
// One-syllable words beside keys and counts.
std::vector<Script> OneSyllableNoteCorpus();
// The peer phone's call states (connected, dropped, saved, gone) and app lists.
std::vector<Script> PeerPhoneStateCorpus();
// Phrases that hold one accented word among plain ones.
std::vector<Script> OneAccentedWordCorpus();
// The states of a step in progress (waiting, checking, running, recognition rate).
std::vector<Script> ProgressStateCorpus();
// A glossary of the words a handset lab uses in each of its languages.
std::vector<Script> LabGlossaryCorpus();
// Keys, parts and counters of a bench for handsets and accessories.
std::vector<Script> AccessoryBenchCorpus();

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
