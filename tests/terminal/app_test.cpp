// The real Sorbequint executable on an Xvfb display: keys typed into its window
// reach the device, and the device's port is held while it runs.
#include "ptyfixture.h"
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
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

} // namespace
