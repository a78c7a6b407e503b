// How often a script whose bytes read both as UTF-8 and as CP949 is read in
// the wrong one, on the corpora the reading's settings were chosen or looked
// at on (support/weighcorpora.h); the figures are printed by kind, and each
// kind is held at most to the misreads it has now, so a change of the
// reading that makes any kind worse fails here.
#include "common/textcodec.h"
#include "support/weighcorpora.h"

#include <QTextStream>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace textweighing {

using weighcorpora::FreshCorpus;
using weighcorpora::HeldOutCorpus;
using weighcorpora::KindName;
using weighcorpora::Script;
using weighcorpora::TuningCorpus;
using weighcorpora::UnseenCorpus;
using weighcorpora::BlindCorpus;
using weighcorpora::SealedCorpus;
using weighcorpora::HiddenCorpus;
using weighcorpora::ClosingCorpus;
using weighcorpora::FinalCorpus;
using weighcorpora::LatestCorpus;
using weighcorpora::OutsideCorpus;
using weighcorpora::ReserveCorpus;
using weighcorpora::SpareCorpus;
using weighcorpora::ExtraCorpus;
using weighcorpora::FurtherCorpus;
using weighcorpora::SequelCorpus;
using weighcorpora::CodaCorpus;
using weighcorpora::EpilogueCorpus;
using weighcorpora::PostscriptCorpus;
using weighcorpora::AppendixCorpus;
using weighcorpora::AfterwordCorpus;
using weighcorpora::FinaleCorpus;
using weighcorpora::EncoreCorpus;
using weighcorpora::MarginCorpus;
using weighcorpora::FootnoteCorpus;
using weighcorpora::ColophonCorpus;
using weighcorpora::IndexCorpus;
using weighcorpora::ErrataCorpus;
using weighcorpora::GlossaryCorpus;
using weighcorpora::AddendumCorpus;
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

// The most misread scripts of each kind allowed.
void Check(const std::map<Kind, Tally>& tallies, const std::array<int, std::size(weighcorpora::kKinds)>& ceilings)
{
    for (size_t k = 0; k < ceilings.size(); ++k) {
        const Kind kind = weighcorpora::kKinds[k];
        ASSERT_TRUE(tallies.count(kind)) << KindName(kind);
        const Tally& t = tallies.at(kind);
        ASSERT_GE(t.scripts, 200) << KindName(kind);
        EXPECT_LE(t.misread, ceilings[k]) << KindName(kind) << ":\n" << qPrintable(t.examples.join("\n"));
    }
    // Most scripts must be the hard case, bytes that read either way.
    int bothWays = 0, scripts = 0;
    for (const auto& [kind, t] : tallies)
        bothWays += t.bothWays, scripts += t.scripts;
    EXPECT_GT(bothWays * 2, scripts);
}

// Each corpus with the most misread scripts allowed of each kind, in the
// order of weighcorpora::kKinds: Korean handset words, European, Vietnamese,
// Turkish, Polish, Japanese and Chinese, random syllables, ASCII glued to
// Korean, typed after Korean.
struct CorpusCase {
    const char* name;
    std::vector<Script> (*make)();
    std::array<int, std::size(weighcorpora::kKinds)> ceilings;
};
const CorpusCase kCorpora[] = {
    {"tuning", TuningCorpus, {0, 0, 0, 0, 0, 0, 76, 39, 23}},
    {"held-out", HeldOutCorpus, {8, 0, 0, 0, 0, 0, 51, 22, 29}},
    {"fresh", FreshCorpus, {0, 0, 0, 0, 0, 0, 38, 14, 14}},
    {"unseen", UnseenCorpus, {0, 0, 0, 0, 0, 0, 52, 14, 33}},
    {"blind", BlindCorpus, {0, 0, 0, 0, 0, 0, 74, 17, 48}},
    {"sealed", SealedCorpus, {3, 0, 1, 0, 0, 0, 50, 26, 41}},
    {"hidden", HiddenCorpus, {0, 0, 0, 0, 0, 0, 77, 7, 71}},
    {"closing", ClosingCorpus, {0, 0, 34, 0, 7, 0, 78, 18, 26}},
    {"final", FinalCorpus, {0, 0, 0, 0, 0, 0, 92, 40, 57}},
    {"latest", LatestCorpus, {7, 5, 0, 0, 4, 0, 52, 39, 50}},
    {"outside", OutsideCorpus, {0, 0, 0, 0, 0, 0, 62, 35, 26}},
    {"reserve", ReserveCorpus, {12, 0, 0, 0, 0, 0, 78, 27, 66}},
    {"spare", SpareCorpus, {1, 0, 0, 0, 0, 0, 71, 18, 57}},
    {"extra", ExtraCorpus, {0, 0, 10, 0, 0, 0, 78, 36, 35}},
    {"further", FurtherCorpus, {2, 23, 1, 0, 0, 0, 67, 14, 55}},
    {"sequel", SequelCorpus, {0, 11, 3, 0, 0, 0, 90, 37, 60}},
    {"coda", CodaCorpus, {9, 8, 0, 0, 0, 0, 44, 28, 72}},
    {"epilogue", EpilogueCorpus, {2, 0, 0, 0, 0, 0, 66, 16, 34}},
    {"postscript", PostscriptCorpus, {0, 4, 0, 0, 0, 1, 73, 25, 27}},
    {"appendix", AppendixCorpus, {0, 1, 0, 0, 0, 0, 76, 22, 17}},
    {"afterword", AfterwordCorpus, {0, 0, 0, 0, 0, 0, 92, 23, 17}},
    {"finale", FinaleCorpus, {0, 2, 0, 0, 0, 0, 68, 38, 49}},
    {"encore", EncoreCorpus, {3, 0, 5, 0, 0, 0, 68, 37, 87}},
    {"margin", MarginCorpus, {0, 0, 2, 0, 0, 6, 79, 35, 44}},
    {"footnote", FootnoteCorpus, {0, 2, 14, 0, 0, 2, 76, 27, 38}},
    {"colophon", ColophonCorpus, {0, 0, 4, 0, 0, 0, 79, 16, 22}},
    {"index", IndexCorpus, {0, 0, 0, 0, 0, 0, 78, 28, 34}},
    {"errata", ErrataCorpus, {1, 0, 4, 0, 0, 4, 59, 27, 47}},
    {"glossary", GlossaryCorpus, {0, 8, 0, 0, 3, 0, 61, 12, 29}},
    {"addendum", AddendumCorpus, {0, 1, 8, 0, 0, 0, 56, 31, 36}},
};

class TextWeighing : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(TextWeighing, CorpusIsReadInItsOwnEncodings)
{
    const auto tallies = Measure(GetParam().make());
    Print((QString(GetParam().name) + " corpus").toUtf8().constData(), tallies);
    Check(tallies, GetParam().ceilings);
}

INSTANTIATE_TEST_SUITE_P(Corpora, TextWeighing, ::testing::ValuesIn(kCorpora),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.remove('-');
                             name[0] = name[0].toUpper();
                             return name.toStdString();
                         });

} // namespace textweighing
