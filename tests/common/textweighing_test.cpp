// How often a script whose bytes read both as UTF-8 and as CP949 is read in
// the wrong one, on the corpora of support/weighcorpora.h; the figures are
// printed by kind. What the reading must keep, by kind:
// - Real words (Korean as a lab writes it, the European languages,
//   Vietnamese, Turkish, Polish, Japanese and Chinese), which a reader tells
//   at a glance: none misread on the corpus the settings were chosen on, at
//   most one in a hundred of each kind over all corpora, and at most one in
//   ten in any one corpus (a hand's own words may be ones the message
//   catalogs the reading counts never hold).
// - Lone syllables (syllables picked at random, ASCII glued to Korean, letters
//   typed after Korean), where a reader would hesitate too: at most one in
//   eight of each kind over all corpora, and one in five in any one corpus.
// The bounds are what the reading must do, not what it does now: a change
// that moves a few scripts within them passes.
#include "common/textcodec.h"
#include "support/weighcorpora.h"

#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace textweighing {

using weighcorpora::KindName;
using weighcorpora::Script;
using Kind = weighcorpora::Kind;

struct Tally {
    int scripts = 0;
    int bothWays = 0; // bytes that read as either
    int misread = 0;
    QStringList examples;
};

bool ReadsBothWays(const QByteArray& bytes)
{
    return IsValidUtf8(bytes) && EncodeCp949(DecodeCp949(bytes)) == bytes && DecodeCp949(bytes).toUtf8() != bytes;
}

std::map<Kind, Tally> Measure(const std::vector<Script>& corpus)
{
    std::map<Kind, Tally> tallies;
    for (const Script& s : corpus) {
        Tally& t = tallies[s.kind];
        const QByteArray bytes = scriptcorpus::Encoded(s.script);
        ++t.scripts;
        t.bothWays += ReadsBothWays(bytes);
        const auto stored = DecodeStoredFile(bytes);
        if (!stored || stored->text != s.script.text) {
            ++t.misread;
            if (t.examples.size() < 12)
                t.examples << s.script.text.simplified() + "  ->  " + (stored ? stored->text.simplified() : "nothing");
        }
    }
    return tallies;
}

void Print(const char* corpusName, const std::map<Kind, Tally>& tallies)
{
    QString report;
    QTextStream out(&report);
    int scripts = 0, bothWays = 0, misread = 0;
    out << corpusName << ":\n";
    for (const auto& [kind, t] : tallies) {
        out << "  " << KindName(kind) << ": " << t.misread << " misread of " << t.scripts << " (" << t.bothWays
            << " read both ways)\n";
        for (const QString& e : t.examples)
            out << "      " << e << "\n";
        scripts += t.scripts, bothWays += t.bothWays, misread += t.misread;
    }
    out << "  all: " << misread << " misread of " << scripts << " (" << bothWays << " read both ways), "
        << QString::number(100.0 * misread / scripts, 'f', 2) << "%\n";
    out.flush();
    std::printf("%s", qPrintable(report));
}

// The most misread of a kind, as a share of its scripts.
struct Bound {
    double overAll;   // over every corpus together
    double anyCorpus; // in each corpus alone
};
constexpr Bound kRealWords{0.01, 0.10};
constexpr Bound kLoneSyllables{0.125, 0.20};

bool IsLoneSyllables(Kind kind)
{
    return kind == Kind::RandomSyllables || kind == Kind::GluedAscii || kind == Kind::TypedAfterKorean;
}

Bound BoundOf(Kind kind)
{
    return IsLoneSyllables(kind) ? kLoneSyllables : kRealWords;
}

struct CorpusCase {
    const char* name;
    std::vector<Script> (*make)();
    bool settingsChosenOn = false;
};
const CorpusCase kCorpora[] = {
    {"KeyNoun", weighcorpora::KeyNounCorpus, true},
    {"KeyboardKey", weighcorpora::KeyboardKeyCorpus},
    {"PhoneScreens", weighcorpora::PhoneScreensCorpus},
    {"StepSentence", weighcorpora::StepSentenceCorpus},
    {"WatchAndCarMount", weighcorpora::WatchAndCarMountCorpus},
    {"SetTopBoxAndRouter", weighcorpora::SetTopBoxAndRouterCorpus},
    {"DroneAndPrinter", weighcorpora::DroneAndPrinterCorpus},
    {"HearingAidAndLock", weighcorpora::HearingAidAndLockCorpus},
    {"InputMethodAndCarDisplay", weighcorpora::InputMethodAndCarDisplayCorpus},
    {"BenchSigns", weighcorpora::BenchSignsCorpus},
    {"AsciiBesideMarkedWords", weighcorpora::AsciiBesideMarkedWordsCorpus},
    {"UnitCounter", weighcorpora::UnitCounterCorpus},
    {"OpeningClosingLines", weighcorpora::OpeningClosingLinesCorpus},
    {"WearableReading", weighcorpora::WearableReadingCorpus},
    {"ChargingCradle", weighcorpora::ChargingCradleCorpus},
    {"StandAndCable", weighcorpora::StandAndCableCorpus},
    {"ScriptIdentifier", weighcorpora::ScriptIdentifierCorpus},
    {"TranslationStep", weighcorpora::TranslationStepCorpus},
    {"BenchLanguageNotes", weighcorpora::BenchLanguageNotesCorpus},
    {"PhoneCaption", weighcorpora::PhoneCaptionCorpus},
    {"HeartRateAndChargeLog", weighcorpora::HeartRateAndChargeLogCorpus},
    {"KidsAndFolderPhone", weighcorpora::KidsAndFolderPhoneCorpus},
    {"ScreenPoint", weighcorpora::ScreenPointCorpus},
    {"ReproductionLog", weighcorpora::ReproductionLogCorpus},
    {"OneSyllableNote", weighcorpora::OneSyllableNoteCorpus},
    {"PeerPhoneState", weighcorpora::PeerPhoneStateCorpus},
    {"OneAccentedWord", weighcorpora::OneAccentedWordCorpus},
    {"ProgressState", weighcorpora::ProgressStateCorpus},
    {"LabGlossary", weighcorpora::LabGlossaryCorpus},
    {"AccessoryBench", weighcorpora::AccessoryBenchCorpus},
};

void CheckEveryKindIsThere(const std::map<Kind, Tally>& tallies)
{
    for (const Kind kind : weighcorpora::kKinds) {
        ASSERT_TRUE(tallies.count(kind)) << KindName(kind);
        ASSERT_GE(tallies.at(kind).scripts, 200) << KindName(kind);
    }
}

class TextWeighing : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(TextWeighing, CorpusIsReadInItsOwnEncodings)
{
    const auto tallies = Measure(GetParam().make());
    Print((QString(GetParam().name) + " corpus").toUtf8().constData(), tallies);
    CheckEveryKindIsThere(tallies);
    int bothWays = 0, scripts = 0;
    for (const auto& [kind, t] : tallies) {
        EXPECT_LE(t.misread, BoundOf(kind).anyCorpus * t.scripts)
            << KindName(kind) << ": " << t.misread << " misread of " << t.scripts << "\n"
            << qPrintable(t.examples.join("\n"));
        if (GetParam().settingsChosenOn && !IsLoneSyllables(kind)) {
            EXPECT_EQ(t.misread, 0) << KindName(kind) << ":\n" << qPrintable(t.examples.join("\n"));
        }
        bothWays += t.bothWays, scripts += t.scripts;
    }
    // Most scripts must be the hard case, bytes that read either way.
    EXPECT_GT(bothWays * 2, scripts);
}

INSTANTIATE_TEST_SUITE_P(Corpora, TextWeighing, ::testing::ValuesIn(kCorpora),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) { return std::string(info.param.name); });

TEST(TextWeighingOverAllCorpora, EveryKindKeepsItsBound)
{
    std::map<Kind, Tally> all;
    for (const CorpusCase& c : kCorpora)
        for (const auto& [kind, t] : Measure(c.make())) {
            Tally& sum = all[kind];
            sum.scripts += t.scripts, sum.bothWays += t.bothWays, sum.misread += t.misread;
            for (const QString& e : t.examples)
                if (sum.examples.size() < 12)
                    sum.examples << e;
        }
    Print("all corpora", all);
    CheckEveryKindIsThere(all);
    for (const auto& [kind, t] : all)
        EXPECT_LE(t.misread, BoundOf(kind).overAll * t.scripts)
            << KindName(kind) << ": " << t.misread << " misread of " << t.scripts << "\n"
            << qPrintable(t.examples.join("\n"));
}

} // namespace textweighing
