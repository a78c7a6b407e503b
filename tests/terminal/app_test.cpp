// The real Sorbequint executable on an Xvfb display: keys typed into its window
// reach the device, the device's port is held while it runs, and the window
// closes through a window manager (close box, Alt+F4) or a signal to end.
#include "ptyfixture.h"
#include <QProcess>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include "support/desktop.h"
#include "support/xvfbserver.h"
#include <gtest/gtest.h>

namespace {

// Starts the program, waits for its window, gives it the focus and types;
// then waits for a line on standard input before ending it.
const char* const driver = R"(
"$SORBEQUINT" & app=$!
wid=$(xdotool search --sync --onlyvisible --name 'Sorbequint' | head -n 1)
xdotool windowfocus --sync "$wid"
echo started
read -r go
xdotool type --delay 20 "$go"
xdotool key Return
read -r done
kill "$app"
wait "$app"
)";

TEST(SorbequintProgram, TypedLineReachesTheDeviceUnderXvfb)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    QTemporaryDir config;
    {
        QSettings profile(config.filePath("folquette/Sorbequint.ini"), QSettings::IniFormat);
        profile.setValue("Connection/Port", peer.Device());
        profile.setValue("Connection/Baudrate", 115200);
    }
    XvfbServer xvfb;
    const QString display = xvfb.Display();
    ASSERT_FALSE(display.isEmpty());

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("SORBEQUINT", SORBEQUINT_PROGRAM);
    env.remove("QT_QPA_PLATFORM");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start("/bin/sh", {"-c", driver});
    ASSERT_TRUE(run.waitForStarted(20000));
    ASSERT_TRUE(WaitUntil([&] { return run.canReadLine() || run.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(run.readLine().trimmed(), QByteArray("started"));

    // The window is up and connected: another program cannot take the port.
    QProcess other;
    other.start(HOLDPORT_PROGRAM, {"qt", peer.Device()});
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_EQ(other.exitCode(), 1);

    ASSERT_TRUE(peer.Send("OK\r\n"));
    run.write("AT+CGMI\n");
    EXPECT_EQ(peer.Receive(8, 60000), QByteArray("AT+CGMI\r"));

    run.write("done\n");
    run.closeWriteChannel();
    EXPECT_TRUE(run.waitForFinished(60000));
}

// Clicks the close box in the frame the window manager drew around `wid`:
// the rightmost button of the title bar.
const char* const clickCloseBox = R"sh(
x=$(xwininfo -id "$WID" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(xwininfo -id "$WID" | sed -n 's/.*Absolute upper-left Y: *//p')
width=$(xwininfo -id "$WID" | sed -n 's/.*Width: *//p')
set -- $(xprop -id "$WID" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
right=$2; top=$3
# As a hand does it: onto the button, then press and release.
xdotool mousemove --sync $((x + width + right - top / 2 - 1)) $((y - top / 2))
sleep 0.3
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
)sh";;

TEST(SorbequintProgram, ClosesThroughTheWindowManagerOrASignalAfterSaving)
{
    enum class Close { CloseBox, AltF4, Terminate, TerminateOverMessageBox };
    const std::pair<const char*, Close> cases[] = {{"close box", Close::CloseBox},
                                                   {"Alt+F4", Close::AltF4},
                                                   {"SIGTERM", Close::Terminate},
                                                   {"SIGTERM with a message box open", Close::TerminateOverMessageBox}};
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    for (const auto& [name, how] : cases) {
        SCOPED_TRACE(name);
        PtyPeer peer;
        QTemporaryDir config;
        const QString profilePath = config.filePath("folquette/Sorbequint.ini");
        {
            QSettings profile(profilePath, QSettings::IniFormat);
            profile.setValue("Connection/Port", peer.Device());
            profile.setValue("Window/fdlg_showing", 0);
        }
        QProcess app;
        QProcessEnvironment env = desktop.Environment();
        env.insert("XDG_CONFIG_HOME", config.path());
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(SORBEQUINT_PROGRAM, {});
        ASSERT_TRUE(app.waitForStarted(20000));
        const QByteArray wid =
            desktop.Shell("xdotool search --sync --onlyvisible --name '^\\[.*\\] - Sorbequint$' | head -n 1");
        ASSERT_FALSE(wid.isEmpty());
        desktop.Shell("xdotool windowactivate --sync " + wid);

        // Esc belongs to the port: it goes out and the window stays.
        desktop.Shell("xdotool key Escape");
        EXPECT_EQ(peer.Receive(1), QByteArray("\x1b"));
        // The user hides the toolbar; the close must save that.
        desktop.Shell("xdotool key ctrl+t");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        ASSERT_EQ(app.state(), QProcess::Running);

        switch (how) {
        case Close::CloseBox:
            desktop.Shell(QStringLiteral("WID=%1; %2").arg(QString::fromLatin1(wid), clickCloseBox));
            break;
        case Close::AltF4:
            desktop.Shell("xdotool key alt+F4");
            break;
        case Close::Terminate:
            app.terminate();
            break;
        case Close::TerminateOverMessageBox:
            // The far end vanishes: "The session was disconnected" waits for OK.
            peer.CloseSlaveKeeper();
            peer.CloseMaster();
            ASSERT_FALSE(desktop.Shell("xdotool search --sync --onlyvisible --name '^Fatal Error'").isEmpty());
            app.terminate();
            break;
        }
        ASSERT_TRUE(app.waitForFinished(30000)) << "the window stayed";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);

        QSettings saved(profilePath, QSettings::IniFormat);
        EXPECT_EQ(saved.value("Window/show_tb").toInt(), 0);
        if (how == Close::TerminateOverMessageBox)
            continue; // the device is gone
        // The port was released: another program takes it.
        QProcess other;
        other.start(HOLDPORT_PROGRAM, {"qt", peer.Device()});
        other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished(20000));
        EXPECT_EQ(other.exitCode(), 0);
    }
}

} // namespace
