// The plan pane's status lines.
#include "mframe/panes/planstatus.h"

#include <gtest/gtest.h>

// Checks how PlanStatus turns the codes given to Set and Progress into the plan pane's six lines,
// which are read back through Lines. Set takes a code, a text and a millisecond tick. The running
// banner grows by one '>' for each Line call and wraps after ten. Elapsed time stays right when
// the tick wraps past the 32-bit limit. A Progress call that returns false leaves the LOOP line as
// it was.
TEST(PlanStatusTest, ResetShowsStopAndEmptyLines)
{
    PlanStatus status;
    EXPECT_EQ(status.Lines(), QStringList({"STOP", "::", "::", "::", "::", "::"}));
    EXPECT_FALSE(status.Running());
}

TEST(PlanStatusTest, RunningAnimationCountsToTenAndWraps)
{
    PlanStatus status;
    status.Set(PlanStatus::RunStart, QString(), 1000);
    status.Set(PlanStatus::Reset, QString(), 1000);
    QStringList shown;
    for (int i = 0; i < 12; ++i) {
        status.Set(PlanStatus::Line, QString::number(i), 1000);
        shown << status.Lines()[0];
    }
    // The first Line call shows no '>' and the eleventh shows ten, so the counter cycles through
    // eleven states before the twelfth call wraps it back to none.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(shown[i], QStringLiteral("RUNNING ") + QString(i, QLatin1Char('>')));
    EXPECT_EQ(shown[11], "RUNNING ");
    EXPECT_TRUE(status.Running());
    // The LINE line pairs the previous Line text with the current one: after texts 10 and 11 it
    // reads 10 >> 11.
    EXPECT_EQ(status.Lines()[3], ":: LINE : 10 >> 11");
}

TEST(PlanStatusTest, LinesByCode)
{
    PlanStatus status;
    const uint32_t start = 4000000000u; // the tick wraps during the run
    status.Set(PlanStatus::RunStart, QStringLiteral("C:\\Quibex\\TestSuite\\Call.KX"), start);
    EXPECT_EQ(status.Lines()[1], ": Call.KX");
    status.Set(PlanStatus::Name, QStringLiteral("TestSuite\\Sms/Send.KX"), start + 1000);
    EXPECT_EQ(status.Lines()[1], ":: NAME : Send.KX");
    // 90061000 ms is 1 day, 1 hour, 1 minute and 1 second, and TIME shows exactly that even though
    // start plus this value wraps past 2^32 in uint32_t.
    status.Set(PlanStatus::Line, QStringLiteral("0007"), start + 90061000u);
    EXPECT_EQ(status.Lines()[3], ":: LINE : 0000 >> 0007");
    EXPECT_EQ(status.Lines()[4], ":: TIME : 001 - 01:01:01");
    status.Set(PlanStatus::Error, QStringLiteral("bad"), start);
    EXPECT_EQ(status.Lines()[5], ":: ERROR : bad ");
    EXPECT_EQ(status.Lines()[4], ":: TIME : 001 - 01:01:01"); // no time update
    status.Set(PlanStatus::Stop, QString(), start);
    EXPECT_EQ(status.Lines()[0], "STOP");
    const QStringList before = status.Lines();
    status.Set(PlanStatus::Repaint, QStringLiteral("x"), start);
    // Like Repaint, 42 is a code that changes no line.
    status.Set(42, QStringLiteral("x"), start);
    EXPECT_EQ(status.Lines(), before);
}

TEST(PlanStatusTest, ProgressKeepsEarlierNumbers)
{
    PlanStatus status;
    // The first argument picks the part of the LOOP line (0 PLAN, 3 SUITE, 4 CASE), the second is
    // its count and the third its index, each padded to three digits.
    EXPECT_TRUE(status.Progress(0, 2, 1, 0));
    EXPECT_TRUE(status.Progress(3, 5, 4, 0));
    EXPECT_TRUE(status.Progress(4, 10, 7, 0));
    EXPECT_EQ(status.Lines()[2], ":: LOOP : PLAN [001/002],  SUITE [004/005],  CASE [007/010] ");
    // With 5 as the first argument Progress returns false, and the LOOP line keeps all three
    // earlier pairs.
    EXPECT_FALSE(status.Progress(5, 9, 9, 0));
    EXPECT_EQ(status.Lines()[2], ":: LOOP : PLAN [001/002],  SUITE [004/005],  CASE [007/010] ");
}
