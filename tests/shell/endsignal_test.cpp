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

// Shell lines: SIGTERM to $app, then its status and how long it took to end.
constexpr char kTerminate[] = R"sh(
t0=$(date +%s%N)
kill -TERM $app
wait $app; echo "exit=$?"
echo "ended after $(( ($(date +%s%N) - t0) / 1000000 )) ms"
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
    EXPECT_FALSE(out.contains("never in state")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    const int ms = EndMs(out);
    EXPECT_GE(ms, 0) << out.constData();
    EXPECT_LT(ms, 5000) << out.constData();
}

// The same plan handed over while the open script holds typed edits, and
// SIGTERM once its run has begun (its run log folder is there): the run
// opens every suite of the pane and loads its first case, whose script is
// missing. The program ends within 5 s with status 0; the edits are in the
// copy beside their script, and nowhere else. The run may take a few
// minutes to begin in a sanitizer build, which reads and schedules the
// plan's 600,000 cases ten times slower: the end is timed from then.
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
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    const int ms = EndMs(out);
    EXPECT_GE(ms, 0) << out.constData();
    EXPECT_LT(ms, 5000) << out.constData();
    EXPECT_EQ(home.read("TestSuite/Script/Edited.kx"), script);
    EXPECT_EQ(home.read("TestSuite/Script/Edited.kx.unsaved"), "function main() {\r\n}\r\ntyped") << out.constData();
    EXPECT_FALSE(QFile::exists(home.file("Untitled.kx.unsaved"))) << out.constData();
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

struct LongSearch {
    const char* name;
    const char* whole;   // keys that make the search run to its end
    const char* stopped; // keys that start it again, to be stopped
};

// A search that finds nothing (its box comes at the end) and a Replace All
// of every line, each first run whole and timed, then started again and
// SIGTERM sent once it runs: the program ends in under half the time the
// whole search took (and within 5 s), with status 0. The script stays as it
// was; edits Replace All had made by then are in the copy beside it, whole
// lines, the replaced ones before the others.
TEST(EndSignal, EndsTheProgramDuringASearchThroughALargeScript)
{
    const LongSearch searches[] = {
        {"Find", "xdotool key ctrl+f; keys_on Find && xdotool type --delay 20 Nowhere && xdotool key Return",
         "keys_on 'Quibex Tool' && xdotool key Return; keys_on Find && xdotool key Return"},
        {"Replace All",
         "xdotool key ctrl+h; keys_on Replace && xdotool type --delay 20 Touch && xdotool key alt+p && "
         "xdotool type --delay 20 Tap && xdotool key alt+o alt+a",
         "xdotool key alt+n ctrl+a && xdotool type --delay 20 Tap && xdotool key alt+p ctrl+a && "
         "xdotool type --delay 20 Touch && xdotool key alt+a"},
    };
    for (const LongSearch& search : searches) {
        SCOPED_TRACE(search.name);
        TempProgramFolder home;
        const QByteArray script = LargeScript("Touch");
        home.write("TestSuite/Script/Large.kx", script);
        const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/Large.kx" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill -9 $app; exit 2; }
sleep 1; focus "$wid"
%1
until_state R; t0=$(now_ms); until_state S
echo "whole search $(( $(now_ms) - t0 )) ms"
%2
until_state R
)sh").arg(QLatin1String(search.whole), QLatin1String(search.stopped)) + QLatin1String(kTerminate),
                                             QStringLiteral("1280x860x24"), true);
        EXPECT_TRUE(out.contains("exit=0")) << out.constData();
        EXPECT_FALSE(out.contains("never in state")) << out.constData();
        const QRegularExpressionMatch whole =
            QRegularExpression(QStringLiteral("whole search (\\d+) ms")).match(QString::fromLatin1(out));
        ASSERT_TRUE(whole.hasMatch()) << out.constData();
        const int ms = EndMs(out);
        EXPECT_GE(ms, 0) << out.constData();
        EXPECT_LT(ms, whole.captured(1).toInt() / 2) << out.constData();
        EXPECT_LT(ms, 5000) << out.constData();
        EXPECT_EQ(home.read("TestSuite/Script/Large.kx"), script);
        if (QByteArray(search.name) == "Find")
            continue;
        const QByteArray copy = home.read("TestSuite/Script/Large.kx.unsaved");
        const qsizetype replaced = copy.count("M.Touch(");
        EXPECT_GT(copy.count("M.Tap("), 0) << "the Replace All was not stopped";
        QByteArray expected = LargeScript("Tap");
        // The first `replaced` lines after the function's own.
        const qsizetype prefixEnd = [&] {
            qsizetype at = expected.indexOf('\n') + 1;
            for (qsizetype k = 0; k < replaced; ++k)
                at = expected.indexOf('\n', at) + 1;
            return at;
        }();
        expected.replace(0, prefixEnd, QByteArray(expected.left(prefixEnd)).replace("M.Tap(", "M.Touch("));
        EXPECT_TRUE(copy == expected) << "the copy is not the script with its first " << replaced << " lines replaced back";
    }
}

} // namespace
