// Peers of the hand-over channel that no later start would be, against the
// real program under the usual desktop limit of 1,024 open files, on a
// desktop with a window manager: with each peer still there, the window
// answers (Help > About maps), a later start still hands over, memory stays
// as it was, and SIGTERM ends the program with exit 0 and the copy of the
// edited script.
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// What the program holds, as the script printed it after `label`: the most
// address space and the most resident memory it has had (VmPeak, VmHWM, in
// KiB: a reservation made and given back between two readings still shows)
// and its open files.
struct Holdings {
    qint64 peak = -1;
    qint64 residentPeak = -1;
    int files = -1;
};

Holdings HoldingsAfter(const QByteArray& out, const char* label)
{
    const QRegularExpression line(QStringLiteral("%1 VmPeak=(\\d+) VmHWM=(\\d+) files=(\\d+)").arg(QLatin1String(label)));
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(out));
    return m.hasMatch() ? Holdings{m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toInt()} : Holdings{};
}

struct PeerCase {
    const char* name;
    const char* peer; // what the peer program is
};

void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }

class HandOverPeerTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(HandOverPeerTest, LeavesTheWindowAnsweringAndTheProgramEndingWithItsCopy)
{
    TempProgramFolder home;
    const QByteArray original = "M.Push(\"OK\");\r\n";
    home.write("TestSuite/Script/Edited.kx", original);
    // The About box opens once before typing, so the script named on the
    // command line is open by then, and once after, so the typed keys have
    // reached the editor; then timed alone and with the peer there.
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
mem() {
  printf '%s VmPeak=%s VmHWM=%s' "$1" $(sed -n 's/^VmPeak:[[:space:]]*\([0-9]*\) kB/\1/p; s/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/$app/status)
  adb_links > "$XDG_RUNTIME_DIR/adb.links"
  echo " files=$(ls -l /proc/$app/fd | sed -n 's/.* -> //p' | grep -cvxF -f "$XDG_RUNTIME_DIR/adb.links")"
}
# The program's connections to the adb server: the device watcher follows
# the server, which the handset tests beside this one restart, so they come
# and go on their own and are not counted.
adb_links() {
  awk 'NR > 1 && toupper($3) ~ /:13AD$/ { print "socket:[" $10 "]" }' /proc/$app/net/tcp /proc/$app/net/tcp6 2>/dev/null
}
( ulimit -n 1024 && exec "$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/Edited.kx" ) & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
grep 'Max open files' /proc/$app/limits
focus "$wid"
open_about && close_about
focus "$wid"
xdotool type --delay 50 'typed '
open_about && close_about
# Help > About with the menu already open: from the key to the box mapped,
# looked for without the pauses of xdotool's own waiting.
about_ms() {
  focus "$wid"
  xdotool key alt+h; sleep 0.3
  start=$(date +%s%N); xdotool key a
  n=0; until xdotool search --onlyvisible --name 'Orvanti Infomation' >/dev/null 2>&1; do
    n=$((n+1)); [ $n -lt 6000 ] || { echo "driver: no about box"; return 1; }
  done
  echo "$1 about mapped in $((($(date +%s%N) - start) / 1000000)) ms"
  keys_on 'Orvanti Infomation' && close_about
}
about_ms alone
mem before
channel=$(ls -d "$XDG_RUNTIME_DIR"/quibex-* | head -n 1)
'%1' %2 "$channel" > "$XDG_RUNTIME_DIR/peer.out" & peer=$!
n=0; until grep -q ready "$XDG_RUNTIME_DIR/peer.out"; do
  n=$((n+1)); [ $n -lt 600 ] || { echo "driver: the peer never got ready"; break; }; sleep 0.1
done
cat "$XDG_RUNTIME_DIR/peer.out"
sleep 1
about_ms peer
mem after
timeout 60 "$QUIBEX"; echo "later start=$?"
kill -TERM $app
n=0; while kill -0 $app 2>/dev/null; do
  n=$((n+1)); [ $n -lt 300 ] || { echo "driver: SIGTERM left it running"; kill -9 $app; break; }; sleep 0.1
done
wait $app; echo "exit=$?"
kill $peer; wait $peer
)sh").arg(QStringLiteral(HANDOVER_PEER_EXE), QLatin1String(GetParam().peer)),
                                         QStringLiteral("1280x860x24"), true);
    SCOPED_TRACE(out.constData());
    ASSERT_TRUE(out.contains("Max open files            1024")) << "not under the limit";
    EXPECT_TRUE(out.contains("ready")) << "the peer did not do its part";
    EXPECT_FALSE(out.contains("driver:"));
    EXPECT_TRUE(out.contains("peer about mapped in"));
    EXPECT_TRUE(out.contains("later start=0"));
    EXPECT_TRUE(out.contains("exit=0"));
    EXPECT_EQ(home.read("TestSuite/Script/Edited.kx"), original);
    EXPECT_EQ(home.read("TestSuite/Script/Edited.kx.unsaved"), "typed " + original);
    // Flat: far below the gigabytes a list reserved from a count takes, and
    // within what an About box and a raise of the window cost, also in a
    // sanitizer build, whose allocator holds freed blocks back for a while.
    const Holdings before = HoldingsAfter(out, "before"), after = HoldingsAfter(out, "after");
    ASSERT_GT(before.peak, 0);
    ASSERT_GT(after.peak, 0);
    EXPECT_LT(after.peak - before.peak, 512 * 1024) << "VmPeak KiB";
    EXPECT_LT(after.residentPeak - before.residentPeak, 128 * 1024) << "VmHWM KiB";
    // The peers the channel keeps for a while (8), the wake-up of the
    // socket waits, made on first use, and no more.
    EXPECT_LE(after.files - before.files, 8 + 1);
}

INSTANTIATE_TEST_SUITE_P(Peers, HandOverPeerTest,
                         ::testing::Values(PeerCase{"MoreIdleConnectionsThanFiles", "idle"},
                                           PeerCase{"EmptyHandOversNeverReadingTheAnswers", "flood"},
                                           PeerCase{"ACountWithNoList", "count"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
