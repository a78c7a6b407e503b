// An end signal (SIGTERM) ends the real program within moments whatever long
// work holds its window's thread: a large plan handed over by a later start,
// being read, shown and made into a run's schedule, and its run begun; a
// search or a Replace All through a large script.
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"

#include <QFile>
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

// The program the script ended with SIGTERM went with status 0 within 5 s,
// and the driver never waited in vain for its window thread.
void ExpectEndedInTime(const QByteArray& out)
{
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("never in state")) << out.constData();
    const int ms = EndMs(out);
    EXPECT_GE(ms, 0) << out.constData();
    EXPECT_LT(ms, 5000) << out.constData();
}

// Shell lines: SIGTERM to $app, then its status and how long it took to end
// (also in $ended_ms).
constexpr char kTerminate[] = R"sh(
t0=$(date +%s%N)
kill -TERM $app
wait $app; echo "exit=$?"
ended_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
echo "ended after $ended_ms ms"
)sh";

// The plan handed over by a later start, to be opened and run (as a file
// named to a start is): while it is read, shown and scheduled, SIGTERM ends
// the program within 5 s, with status 0.
TEST(EndSignal, EndsTheProgramWhileAHandedOverLargePlanIsOpened)
{
    TempProgramFolder home;
    home.write("TestSuite/Big.plan", LargePlan());
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' >/dev/null || { echo "no window"; kill -9 $app; exit 2; }
until_state S
"$QUIBEX" "$QUIBEX_HOME/TestSuite/Big.plan"; echo "later=$?"
until_state R
)sh") + QLatin1String(kTerminate));
    EXPECT_TRUE(out.contains("later=0")) << out.constData();
    ExpectEndedInTime(out);
}

// The same plan handed over while the open script holds typed edits, and
// SIGTERM once its run has begun (its run log folder is there): the run
// opens every suite of the pane and loads its first case, whose script is
// missing. The program ends within 5 s with status 0; the edits are in the
// copy beside their script, and nowhere else, and said to be there once.
// The run may take a few minutes to begin in a sanitizer build, which reads
// and schedules the plan's 600,000 cases ten times slower: the end is timed
// from then.
TEST(EndSignal, EndsTheProgramOnceAHandedOverLargePlanRunsAndKeepsTheEditsBesideTheScript)
{
    TempProgramFolder home;
    home.write("TestSuite/Big.plan", LargePlan());
    const QByteArray script = "function main() {\r\n}\r\n";
    home.write("TestSuite/Script/Edited.kx", script);
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/Edited.kx" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill -9 $app; exit 2; }
sleep 1; focus "$wid"; until_state S
xdotool key ctrl+End; xdotool type --delay 20 'typed'; until_state S
"$QUIBEX" "$QUIBEX_HOME/TestSuite/Big.plan"; echo "later=$?"
n=0
until ls -d "$QUIBEX_HOME"/TestSuite/Log/LOG__* >/dev/null 2>&1; do
  n=$((n+1)); [ $n -lt 6000 ] || { echo "the run never began"; break; }; sleep 0.05
done
sleep 1
)sh") + QLatin1String(kTerminate), QStringLiteral("1280x860x24"), false, 420000);
    EXPECT_TRUE(out.contains("later=0")) << out.constData();
    EXPECT_FALSE(out.contains("never")) << out.constData();
    ExpectEndedInTime(out);
    EXPECT_EQ(home.read("TestSuite/Script/Edited.kx"), script);
    EXPECT_EQ(home.read("TestSuite/Script/Edited.kx.unsaved"), "function main() {\r\n}\r\ntyped") << out.constData();
    EXPECT_FALSE(QFile::exists(home.file("Untitled.kx.unsaved"))) << out.constData();
    // Kept once, and said so once, with the script's name.
    EXPECT_EQ(out.count("The unsaved edits of"), 1) << out.constData();
    EXPECT_TRUE(out.contains("The unsaved edits of Edited.kx are kept in "
                             + home.file("TestSuite/Script/Edited.kx.unsaved").toUtf8() + '\n'))
        << out.constData();
}

// A million lines that each touch an item: 50 MB.
QByteArray LargeScript(const QByteArray& touch)
{
    QByteArray script = "function main() {\r\n";
    script.reserve(52 * 1024 * 1024);
    for (int i = 0; i < 1000000; ++i)
        script += "    M." + touch + "(" + QByteArray::number(i) + "); // the item on the list\r\n";
    return script + "}\r\n";
}

// The program on the large script, its window taking keys.
constexpr char kOpenLarge[] = R"sh(
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/Large.kx" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill -9 $app; exit 2; }
sleep 1; focus "$wid"
)sh";

// Keys that start a search that finds nothing: its box would come at the end.
constexpr char kFindNowhere[] = R"sh(
xdotool key ctrl+f; keys_on Find && xdotool type --delay 20 Nowhere && xdotool key Return
)sh";

// A search that finds nothing, SIGTERM sent once it runs: the program ends
// within 5 s with status 0, in under half the time the search takes, and
// the script stays as it was. That the search takes longer is seen in a
// second start, where the same search still runs at twice the time the
// program took to end (the window thread not idle for a fifth of a second
// by then); that one is killed, as the whole search would be slow in a
// sanitizer build.
TEST(EndSignal, EndsTheProgramDuringASearchThroughALargeScript)
{
    TempProgramFolder home;
    const QByteArray script = LargeScript("Touch");
    home.write("TestSuite/Script/Large.kx", script);
    const QString find = QLatin1String(kOpenLarge) + QLatin1String(kFindNowhere);
    const QByteArray out = DriveUnderXvfb(home, find + QStringLiteral("until_state R\n") + QLatin1String(kTerminate) + find
                                                    + QStringLiteral(R"sh(
until_state R; t0=$(now_ms); idle=0
while [ $(( $(now_ms) - t0 )) -lt $(( 2 * ended_ms + 200 )) ] && [ $idle -lt 4 ]; do
  [ "$(cut -d' ' -f3 /proc/$app/task/$app/stat 2>/dev/null)" = S ] && idle=$((idle+1)) || idle=0
  sleep 0.05
done
[ $idle -lt 4 ] && echo "still searching at twice that" || echo "the search was through after $(( $(now_ms) - t0 )) ms"
kill -9 $app; wait $app
)sh"),
                                         QStringLiteral("1280x860x24"), true);
    ExpectEndedInTime(out);
    EXPECT_TRUE(out.contains("still searching at twice that")) << out.constData();
    EXPECT_EQ(home.read("TestSuite/Script/Large.kx"), script);
}

// A Replace All of every line after a typed edit, SIGTERM sent once it
// runs: the program ends within 5 s with status 0, the script stays as it
// was, and the copy beside it holds the typed edit and the lines replaced by
// then, whole, before the others; not all of them, or the Replace All was
// not stopped.
TEST(EndSignal, EndsTheProgramDuringAReplaceAllThroughALargeScript)
{
    TempProgramFolder home;
    const QByteArray script = LargeScript("Touch");
    home.write("TestSuite/Script/Large.kx", script);
    const QByteArray out = DriveUnderXvfb(home, QLatin1String(kOpenLarge) + QStringLiteral(R"sh(
xdotool key ctrl+End; xdotool type --delay 20 'typed'; until_state S
xdotool key ctrl+h; keys_on Replace && xdotool key ctrl+a && xdotool type --delay 20 Touch && xdotool key alt+p ctrl+a &&
  xdotool type --delay 20 Tap && xdotool key alt+o alt+a
until_state R
)sh") + QLatin1String(kTerminate),
                                         QStringLiteral("1280x860x24"), true);
    ExpectEndedInTime(out);
    EXPECT_EQ(home.read("TestSuite/Script/Large.kx"), script);
    const QByteArray copy = home.read("TestSuite/Script/Large.kx.unsaved");
    const qsizetype replaced = copy.count("M.Tap(");
    EXPECT_GT(copy.count("M.Touch("), 0) << "the Replace All was not stopped";
    // The first `replaced` lines after the function's own, and the edit.
    QByteArray expected = script + "typed";
    const qsizetype prefixEnd = [&] {
        qsizetype at = expected.indexOf('\n') + 1;
        for (qsizetype k = 0; k < replaced; ++k)
            at = expected.indexOf('\n', at) + 1;
        return at;
    }();
    expected.replace(0, prefixEnd, QByteArray(expected.left(prefixEnd)).replace("M.Touch(", "M.Tap("));
    EXPECT_TRUE(copy == expected) << "the copy is not the script and its edit with the first " << replaced
                                  << " lines replaced";
}

} // namespace
