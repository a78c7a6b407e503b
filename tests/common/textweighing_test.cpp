// How often a script whose bytes read both as UTF-8 and as CP949 is read in
// the wrong one, on the corpora the reading's settings were chosen on and on
// a fresh one nobody choosing them saw (support/weighcorpora.h); the figures
// are printed by kind, and each kind is held at most to the misreads it has
// now, so a change of the reading that makes any kind worse fails here.
#include "common/textcodec.h"
#include "support/weighcorpora.h"

#include <QTextStream>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>

namespace textweighing {

using weighcorpora::FreshCorpus;
using weighcorpora::HeldOutCorpus;
using weighcorpora::KindName;
using weighcorpora::Script;
using weighcorpora::TuningCorpus;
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
void Check(const std::map<Kind, Tally>& tallies, const std::map<Kind, int>& ceilings)
{
    for (const auto& [kind, t] : tallies) {
        ASSERT_GE(t.scripts, 200) << KindName(kind);
        EXPECT_LE(t.misread, ceilings.at(kind)) << KindName(kind) << ":\n" << qPrintable(t.examples.join("\n"));
    }
    // Most scripts must be the hard case, bytes that read either way.
    int bothWays = 0, scripts = 0;
    for (const auto& [kind, t] : tallies)
        bothWays += t.bothWays, scripts += t.scripts;
    EXPECT_GT(bothWays * 2, scripts);
}

TEST(TextWeighing, TuningCorpusIsReadInItsOwnEncodings)
{
    const auto tallies = Measure(TuningCorpus());
    Print("tuning corpus", tallies);
    Check(tallies, {{Kind::KoreanHandset, 4}, {Kind::European, 0}, {Kind::Vietnamese, 6}, {Kind::Turkish, 0},
                    {Kind::Polish, 0}, {Kind::Cjk, 0}, {Kind::RandomSyllables, 92}, {Kind::GluedAscii, 46},
                    {Kind::TypedAfterKorean, 18}});
}

TEST(TextWeighing, HeldOutCorpusIsReadInItsOwnEncodings)
{
    const auto tallies = Measure(HeldOutCorpus());
    Print("held-out corpus", tallies);
    Check(tallies, {{Kind::KoreanHandset, 9}, {Kind::European, 3}, {Kind::Vietnamese, 4}, {Kind::Turkish, 0},
                    {Kind::Polish, 0}, {Kind::Cjk, 0}, {Kind::RandomSyllables, 54}, {Kind::GluedAscii, 33},
                    {Kind::TypedAfterKorean, 35}});
}

TEST(TextWeighing, FreshCorpusIsReadInItsOwnEncodings)
{
    const auto tallies = Measure(FreshCorpus());
    Print("fresh corpus", tallies);
    Check(tallies, {{Kind::KoreanHandset, 0}, {Kind::European, 2}, {Kind::Vietnamese, 2}, {Kind::Turkish, 0},
                    {Kind::Polish, 0}, {Kind::Cjk, 0}, {Kind::RandomSyllables, 60}, {Kind::GluedAscii, 15},
                    {Kind::TypedAfterKorean, 18}});
}

} // namespace textweighing
