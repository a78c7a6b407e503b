#pragma once
// Drives the real program with a shell script under a private X server.
#include "support/patientxdotool.h"
#include "support/tempprogramfolder.h"
#include "support/xvfbserver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Shell functions the scripts may call. box_up waits until the program $app
// shows a box beside its window (two windows of its name); focus gives a
// window the keyboard; held_key types a key the keyboard lacks; until_state
// waits for the program's window thread to be busy or idle.
inline constexpr char kShellHelpers[] = R"sh(
box_up() {
  n=0
  while [ "$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)" -lt 2 ]; do
    n=$((n+1)); kill -0 $app 2>/dev/null || { echo "ended"; exit 2; }
    [ $n -lt 600 ] || { echo "no box"; kill -9 $app; exit 2; }; sleep 0.1
  done
  echo "box up"
}
# Gives window $1 the keyboard; says so when it never gets it.
focus() { timeout 30 xdotool windowfocus --sync "$1" || echo "driver: no focus"; }
# Waits until a window named $1 other than the main window $wid has the
# keyboard: a key sent to a box the moment it shows may reach the window.
keys_on() {
  local tries=0 focused
  while :; do
    focused=$(xdotool getwindowfocus 2>/dev/null)
    [ -n "$focused" ] && [ "$focused" != "$wid" ] && [ "$(xdotool getwindowname "$focused" 2>/dev/null)" = "$1" ] && return 0
    tries=$((tries+1)); [ $tries -lt 300 ] || { echo "driver: no keys on $1"; return 1; }; sleep 0.1
  done
}
# A key the keyboard lacks (a keysym: UAC00, eacute), on a spare keycode that
# keeps it: xdotool's own mapping lasts only while it types, and a program
# slow to read the key would find the keycode empty by then.
held_key() { xmodmap -e "keycode 253 = $1" && xdotool key "$1"; }
# `until_state R` waits until the program's window thread (the first of $app)
# has been running for a fifth of a second, `until_state S` until it has been
# waiting as long (an idle window, or one with a box up).
until_state() {
  local n=0 seen=0
  while [ $seen -lt 4 ]; do
    [ "$(cut -d' ' -f3 /proc/$app/task/$app/stat 2>/dev/null)" = "$1" ] && seen=$((seen+1)) || seen=0
    n=$((n+1)); [ $n -lt 2400 ] || { echo "never in state $1"; return 1; }
    sleep 0.05
  done
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Help > About, up and taking keys; and closed again with Escape.
open_about() {
  xdotool key --delay 100 alt+h a
  timeout 60 xdotool search --sync --onlyvisible --name 'Orvanti Infomation' >/dev/null || { echo "driver: no about box"; return 1; }
  keys_on 'Orvanti Infomation'
}
close_about() {
  xdotool key Escape
  timeout 60 sh -c 'while xdotool search --onlyvisible --name "Orvanti Infomation" >/dev/null; do sleep 0.1; done' || echo "driver: about box stayed"
}
)sh";

// Runs `script` with /bin/sh on a private X server, xdotool and kShellHelpers
// at hand; $QUIBEX is the program, $QUIBEX_HOME its folder. With `windowManager` openbox
// manages the windows (what a drag and drop between programs needs).
// Answers what the script printed; a script not through in `limitMs` is
// stopped.
inline QByteArray DriveUnderXvfb(const TempProgramFolder& home, const QString& script,
                                 const QString& screen = QStringLiteral("1280x860x24"), bool windowManager = false,
                                 int limitMs = 120000)
{
    XvfbServer xvfb(screen);
    if (xvfb.Display().isEmpty())
        return "no X server";
    QTemporaryDir data;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xvfb.Display());
    env.insert(QStringLiteral("HOME"), data.path());
    env.insert(QStringLiteral("QUIBEX_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("ANDROID_ADB_SERVER_PORT"), QStringLiteral("5999"));
    env.insert(QStringLiteral("QUIBEX"), QStringLiteral(QUIBEX_EXE));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("PATH"), PatientXdotoolPath(data.path(), env.value(QStringLiteral("PATH"))));
    driver.setProcessEnvironment(env);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    const QString managed = QStringLiteral(R"sh(
openbox >/dev/null 2>&1 & wm=$!
n=0; until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  n=$((n+1)); [ $n -lt 600 ] || { echo "no window manager"; kill $wm; exit 2; }; sleep 0.05
done
( @SCRIPT@ ); status=$?
kill $wm; wait $wm
exit $status
)sh");
    const QString helped = QLatin1String(kShellHelpers) + script;
    driver.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), windowManager ? QString(managed).replace(QStringLiteral("@SCRIPT@"), helped) : helped});
    if (!driver.waitForStarted(20000) || !driver.waitForFinished(limitMs)) {
        driver.kill();
        driver.waitForFinished();
        return "driver did not finish: " + driver.readAll();
    }
    return driver.readAll();
}
