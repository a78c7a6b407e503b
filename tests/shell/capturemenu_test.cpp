// Device Control > Capture > Master chosen with the pointer in the real
// program on an openbox desktop, against the simulated handsets: the Screen
// Image window shows the handset's screen whether or not the screen holds
// the key-guard region the capture also saves.
#include "sim/linkedfolder.h"
#include "support/desktop.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CaptureMenu, TheMastersScreenIsShownOnASmallAndANormalScreen)
{
    const struct {
        QSize screen;
        bool keyGuardSaved; // the region (100, 200) 200 x 300 lies on the screen
    } cases[] = {{QSize(120, 200), false}, {QSize(360, 600), true}};
    Desktop desktop(QStringLiteral("1600x1200x24"));
    ASSERT_TRUE(desktop.IsUp());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        QTemporaryDir scenarioDir;
        simsupport::SimulatedHandsets sim;
        ASSERT_TRUE(sim.Start(simsupport::WriteScenarioWithMasterScreen(scenarioDir.path(), c.screen))) << sim.Error().toStdString();
        TempProgramFolder home;
        simsupport::LinkToSimulatedHandsets(home);
        QTemporaryDir data;
        // The menu as the pointer meets it: "Device Control" in the menu
        // bar, "Connect" in its list; then "Capture" and "Master" beside it,
        // tried again until the link is up and the Screen Image window opens.
        const QByteArray out = desktop.Shell(QStringLiteral(R"sh(
export QUIBEX_HOME='%1' XDG_DATA_HOME='%2' ANDROID_ADB_SERVER_PORT=%3
'%4' 2>/dev/null & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
xdotool windowactivate --sync "$wid"
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
xdotool mousemove --sync $((X + 190)) $((Y + 9)) click 1; sleep 0.4
xdotool mousemove --sync $((X + 190)) $((Y + 53)) click 1; sleep 1
for try in $(seq 6); do
  xdotool mousemove --sync $((X + 190)) $((Y + 9)) click 1; sleep 0.4
  xdotool mousemove --sync $((X + 190)) $((Y + 165)); sleep 0.6
  xdotool mousemove --sync $((X + 300)) $((Y + 165)); sleep 0.3
  xdotool click 1
  if timeout 5 xdotool search --sync --onlyvisible --name '^Screen Image$' >/dev/null; then break; fi
  xdotool key Escape Escape; sleep 0.5
done
shown=$(xdotool search --onlyvisible --name '^Screen Image$' | head -n 1)
[ -n "$shown" ] && xwininfo -id "$shown" | sed -n 's/.*\(Width\|Height\): */\1=/p'
[ "$(xdotool search --onlyvisible --name 'Quibex Tool' | wc -l)" -gt 1 ] && echo "error box"
kill -TERM $app; wait $app
)sh").arg(home.path(), data.path(), QString::number(sim.Server().Port()), QStringLiteral(QUIBEX_EXE)));
        EXPECT_TRUE(out.contains("Width=" + QByteArray::number(c.screen.width()))) << out.constData();
        EXPECT_TRUE(out.contains("Height=" + QByteArray::number(c.screen.height()))) << out.constData();
        EXPECT_FALSE(out.contains("error box")) << out.constData();
        EXPECT_EQ(QFileInfo::exists(home.file("TestSuite/Log/IMG_KEY_GUARD_100.200_200.300.png")), c.keyGuardSaved);
    }
}

} // namespace
