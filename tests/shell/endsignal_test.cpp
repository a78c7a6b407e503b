// An end signal (SIGTERM) ends the real program within moments whatever long
// work holds its window's thread: a large plan handed over by a later start,
// being read, shown and made into a run's schedule.
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A plan of 600 suites of 1,000 cases each: 50 MB, its case scripts not
// written (a plan run would find them missing).
QByteArray LargePlan()
{
    QByteArray plan = "<TestPlan name=\"Big\" loop=\"1\" checked=\"1\">\r\n";
    plan.reserve(52 * 1024 * 1024);
    for (int s = 0, c = 0; s < 600; ++s) {
        plan += "  <TestSuite name=\"Suite " + QByteArray::number(s) + "\" checked=\"1\" loop=\"1\">\r\n";
        for (int k = 0; k < 1000; ++k, ++c)
            plan += "    <TestCase name=\"Case " + QByteArray::number(c) + "\" path=\"Script\\Case" + QByteArray::number(c)
                    + ".kx\" checked=\"1\" loop=\"1\"/>\r\n";
        plan += "  </TestSuite>\r\n";
    }
    return plan + "</TestPlan>\r\n";
}

// How many milliseconds the program took to end after the signal the script
// sent it (-1 when the script's output has no such line).
int EndMs(const QByteArray& out)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("ended after (\\d+) ms")).match(QString::fromLatin1(out));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Shell lines: SIGTERM to $app, then its status and how long it took to end.
constexpr char kTerminate[] = R"sh(
t0=$(date +%s%N)
kill -TERM $app
wait $app; echo "exit=$?"
echo "ended after $(( ($(date +%s%N) - t0) / 1000000 )) ms"
)sh";

// The plan handed over by a later start, to be opened and run (as a file
// named to a start is): a second into its reading, showing and scheduling,
// SIGTERM ends the program within 5 s, with status 0.
TEST(EndSignal, EndsTheProgramWhileAHandedOverLargePlanIsOpened)
{
    TempProgramFolder home;
    home.write("TestSuite/Big.plan", LargePlan());
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' >/dev/null || { echo "no window"; kill -9 $app; exit 2; }
"$QUIBEX" "$QUIBEX_HOME/TestSuite/Big.plan"; echo "later=$?"
sleep 1
)sh") + QLatin1String(kTerminate));
    EXPECT_TRUE(out.contains("later=0")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    const int ms = EndMs(out);
    EXPECT_GE(ms, 0) << out.constData();
    EXPECT_LT(ms, 5000) << out.constData();
}

} // namespace
