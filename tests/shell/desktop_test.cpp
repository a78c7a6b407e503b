// The real program on an X display with a window manager, driven by
// xdotool as a hand would: pointer moves, lock keys, closing through the
// window manager.
#include "support/desktop.h"
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts the program on the desktop ($QUIBEX, the program folder in
// $QUIBEX_HOME), then runs `script`; answers what it printed. $wid is the
// main window, $app the program's process id.
QByteArray RunOnDesktop(const Desktop& desktop, const TempProgramFolder& home, const QString& script,
                        const QString& args = QString())
{
    QTemporaryDir data;
    return desktop.Shell(QLatin1String(kShellHelpers) + QStringLiteral(R"sh(
export QUIBEX_HOME='%1' XDG_DATA_HOME='%2' ANDROID_ADB_SERVER_PORT=5999
'%3' %4 2>/dev/null & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
xdotool windowactivate --sync "$wid"
# The window's client area on the screen.
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
shot() { import -window "$wid" "$1"; }
%5
kill -TERM $app 2>/dev/null; wait $app 2>/dev/null
)sh")
                             .arg(home.path(), data.path(), QStringLiteral(QUIBEX_EXE), args, script));
}

// The pixels of `area` in two window shots are the same.
bool SameArea(const QString& a, const QString& b, const QRect& area)
{
    const QImage first(a), second(b);
    return !first.isNull() && first.copy(area) == second.copy(area);
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_desktop.IsUp()); }
    QString Shot(const char* name) const { return m_shots.filePath(QLatin1String(name)); }

    Desktop m_desktop{QStringLiteral("1600x1200x24")}; // room for the whole window
    TempProgramFolder m_home;
    QTemporaryDir m_shots;
};

// Caps Lock and Num Lock show in the status bar's panes 1 and 2 (right-350
// and right-180 of the bar) and go again when toggled back.
TEST_F(DesktopTest, TheStatusBarFollowsCapsLockAndNumLock)
{
    const QByteArray out = RunOnDesktop(m_desktop, m_home, QStringLiteral(R"sh(
sleep 1; shot '%1'
xdotool key Caps_Lock; sleep 0.5; shot '%2'
xdotool key Num_Lock; sleep 0.5; shot '%3'
xdotool key Caps_Lock Num_Lock; sleep 0.5; shot '%4'
)sh").arg(Shot("off.png"), Shot("caps.png"), Shot("num.png"), Shot("again.png")));
    ASSERT_FALSE(out.contains("no window")) << out.constData();
    const QImage off(Shot("off.png"));
    ASSERT_FALSE(off.isNull());
    const int w = off.width(), h = off.height();
    const QRect caps(w - 350, h - 16, 170, 14), num(w - 180, h - 16, 170, 14);
    EXPECT_FALSE(SameArea(Shot("off.png"), Shot("caps.png"), caps));
    EXPECT_TRUE(SameArea(Shot("off.png"), Shot("caps.png"), num));
    EXPECT_FALSE(SameArea(Shot("caps.png"), Shot("num.png"), num));
    EXPECT_TRUE(SameArea(Shot("caps.png"), Shot("num.png"), caps));
    EXPECT_TRUE(SameArea(Shot("off.png"), Shot("again.png"), QRect(w - 350, h - 16, 350, 14)));
}

// The status bar shows the line-end style of the open script left of the
// lock indicators: each of the three styles its own text.
TEST_F(DesktopTest, TheStatusBarShowsTheScriptsLineEndStyle)
{
    const std::pair<const char*, QByteArray> scripts[] = {
        {"dos.png", "M.Push(\"OK\");\r\nM.Push(\"OK\");\r\n"},
        {"unix.png", "M.Push(\"OK\");\n\rM.Push(\"OK\");\n\r"},
        {"mac.png", "M.Push(\"OK\");\nM.Push(\"OK\");\n"}};
    for (const auto& [shot, text] : scripts) {
        m_home.write("TestSuite/Script/Ends.kx", text);
        const QByteArray out = RunOnDesktop(m_desktop, m_home, QStringLiteral("sleep 1; shot '%1'").arg(Shot(shot)),
                                            QStringLiteral("--open '%1'").arg(m_home.file("TestSuite/Script/Ends.kx")));
        ASSERT_FALSE(out.contains("no window")) << out.constData();
    }
    const QImage dos(Shot("dos.png"));
    ASSERT_FALSE(dos.isNull());
    const QRect style(dos.width() - 406, dos.height() - 16, 50, 14);
    EXPECT_FALSE(SameArea(Shot("dos.png"), Shot("unix.png"), style));
    EXPECT_FALSE(SameArea(Shot("dos.png"), Shot("mac.png"), style));
    EXPECT_FALSE(SameArea(Shot("unix.png"), Shot("mac.png"), style));
    // The caret's position stays where it was drawn.
    const QRect position(dos.width() - 620, dos.height() - 16, 204, 14);
    EXPECT_TRUE(SameArea(Shot("dos.png"), Shot("mac.png"), position));
}

// A menu item chosen with the pointer lies over a toolbar button, so when
// its dialog closes the pointer rests on the button without Qt ever having
// entered it: File > Start Wizard over OpenPlan, closed with Escape, and
// Help > About over PlanRun (enabled by an open plan), closed with Enter.
// Under the pointer the button shows its hover face; once the pointer moves
// away it shows its plain face again.
TEST_F(DesktopTest, AToolbarButtonDropsItsHoverFaceWhenThePointerLeavesAfterADialog)
{
    struct Case
    {
        const char* name;
        const char* menuKey;
        QPoint item; // in the window
        const char* dialog;
        const char* closeKey;
        bool withPlan;
    };
    const Case cases[] = {
        {"Start Wizard over OpenPlan", "alt+f", {30, 40}, "Start Wizard", "Escape", false},
        {"About over PlanRun", "alt+h", {460, 48}, "Orvanti Infomation", "Return", true},
    };
    m_home.write("TestSuite/Script/One.kx", "M.Push(\"OK\");\r\n");
    m_home.write("TestSuite/One.Plan", "<TestPlan name=\"One\" loop=\"1\" checked=\"1\">\r\n"
                                       "\t<TestCase name=\"One\" loop=\"1\" checked=\"1\" path=\"Script\\One.kx\"/>\r\n"
                                       "</TestPlan>\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* shot : {"away.png", "over.png", "after.png"})
            QFile::remove(Shot(shot));
        const QByteArray out = RunOnDesktop(m_desktop, m_home, QStringLiteral(R"sh(
xdotool mousemove --sync $((X + 400)) $((Y + 400)); sleep 0.5; shot '%1'
xdotool key %4; sleep 0.5
xdotool mousemove --sync $((X + %5)) $((Y + %6)); sleep 0.3; xdotool click 1
timeout 30 xdotool search --sync --onlyvisible --name '%7' >/dev/null || echo "no dialog"
sleep 0.5; xdotool key %8
timeout 30 sh -c 'while xdotool search --onlyvisible --name "%7" >/dev/null; do sleep 0.1; done'
sleep 0.5; shot '%2'
xdotool mousemove --sync $((X + 400)) $((Y + 400)); sleep 0.5; shot '%3'
)sh").arg(Shot("away.png"), Shot("over.png"), Shot("after.png"), QLatin1String(c.menuKey))
                                                                  .arg(c.item.x())
                                                                  .arg(c.item.y())
                                                                  .arg(QLatin1String(c.dialog), QLatin1String(c.closeKey)),
                                            c.withPlan ? QStringLiteral("--open '%1'").arg(m_home.file("TestSuite/One.Plan"))
                                                       : QString());
        ASSERT_FALSE(out.contains("no window")) << out.constData();
        EXPECT_FALSE(out.contains("no dialog")) << out.constData();
        const QImage away(Shot("away.png"));
        ASSERT_FALSE(away.isNull());
        const QRect toolbar(0, 20, away.width(), 60);
        EXPECT_FALSE(SameArea(Shot("away.png"), Shot("over.png"), toolbar)) << "no hover face under the pointer";
        EXPECT_TRUE(SameArea(Shot("away.png"), Shot("after.png"), toolbar)) << "the hover face stayed";
    }
}

// Typing and undoing it leaves the script as saved: closing through the
// window manager asks nothing, and SIGTERM keeps no copy.
TEST_F(DesktopTest, UndoneTypingLeavesNothingToSave)
{
    const QByteArray original = "M.Push(\"OK\");\r\n";
    m_home.write("TestSuite/Script/Typed.kx", original);
    const QString script = m_home.file("TestSuite/Script/Typed.kx");
    // The About box, up and taking keys and then gone, marks that the keys
    // before it have reached the window (and, the first time, that the
    // script is open).
    const QString typeAndUndo = QStringLiteral(R"sh(
open_about && close_about
xdotool windowactivate --sync "$wid"
xdotool type --delay 50 'x'
xdotool key ctrl+z
open_about && close_about
xdotool windowactivate --sync "$wid"
)sh");
    const QByteArray closed = RunOnDesktop(m_desktop, m_home, typeAndUndo + QStringLiteral(R"sh(
xdotool key alt+F4
n=0; while kill -0 $app 2>/dev/null; do n=$((n+1)); [ $n -lt 100 ] || { echo "still open"; break; }; sleep 0.1; done
)sh"), QStringLiteral("--open '%1'").arg(script));
    EXPECT_FALSE(closed.contains("driver:")) << closed.constData();
    EXPECT_FALSE(closed.contains("shell did not finish")) << closed.constData();
    EXPECT_FALSE(closed.contains("still open")) << "the save question was asked";

    const QByteArray terminated = RunOnDesktop(m_desktop, m_home, typeAndUndo, QStringLiteral("--open '%1'").arg(script));
    EXPECT_FALSE(terminated.contains("driver:")) << terminated.constData();
    EXPECT_FALSE(terminated.contains("shell did not finish")) << terminated.constData();
    EXPECT_EQ(m_home.read("TestSuite/Script/Typed.kx"), original);
    EXPECT_FALSE(QFileInfo::exists(script + ".unsaved"));
}

} // namespace
