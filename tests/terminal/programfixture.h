#pragma once
// The real Sorbequint executable on a desktop (Xvfb with openbox), its
// profile and filter file below a configuration folder of the test's own.
#include "ptyfixture.h"
#include "support/desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

inline const char* const kProfile = "folquette/Sorbequint.ini"; // below XDG_CONFIG_HOME

// Stores `peer` as the port of the last session and no filter dialog.
inline void PrepareProfile(const QTemporaryDir& config, const PtyPeer& peer)
{
    QSettings profile(config.filePath(kProfile), QSettings::IniFormat);
    profile.setValue("Connection/Port", peer.Device());
    profile.setValue("Window/fdlg_showing", 0);
}

// How StartProgram starts the program.
struct ProgramStart
{
    QString errors;                  // its standard error goes here; empty: to the test's
    QStringList launcher;            // a program that starts it (setpriv as another user ...)
    QProcessEnvironment environment; // over the desktop's
    QString window = QStringLiteral("^\\[.*\\] - Sorbequint$"); // the name of the window waited for
};

// Starts the program on the desktop with its profile in `config`; answers
// its window (the program's own, when others are up), made active (empty
// when none came up).
inline QByteArray StartProgram(const Desktop& desktop, const QTemporaryDir& config, QProcess& app,
                               const ProgramStart& start = {})
{
    QProcessEnvironment env = desktop.Environment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert(start.environment);
    app.setProcessEnvironment(env);
    if (start.errors.isEmpty())
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        app.setStandardErrorFile(start.errors);
    if (start.launcher.isEmpty())
        app.start(SORBEQUINT_PROGRAM, {});
    else
        app.start(start.launcher.first(), start.launcher.mid(1) + QStringList{QStringLiteral(SORBEQUINT_PROGRAM)});
    if (!app.waitForStarted(20000))
        return {};
    const QByteArray wid = desktop.Shell(QStringLiteral("xdotool search --sync --onlyvisible --all --pid %1 "
                                                        "--name '%2' | head -n 1")
                                             .arg(app.processId())
                                             .arg(start.window));
    if (!wid.isEmpty())
        desktop.Shell("xdotool windowactivate --sync " + wid);
    return wid;
}

// PrepareProfile, then StartProgram. `asUser`: setpriv's words that start
// the program as another user.
inline QByteArray StartOnDesktop(const Desktop& desktop, const PtyPeer& peer, const QTemporaryDir& config,
                                 QProcess& app, const QString& errors = QString(), const QStringList& asUser = {})
{
    PrepareProfile(config, peer);
    ProgramStart start;
    start.errors = errors;
    if (!asUser.isEmpty())
        start.launcher = QStringList{QStringLiteral("setpriv")} + asUser;
    return StartProgram(desktop, config, app, start);
}

// The filter file of a program whose configuration folder is `config`, made
// to hold `bytes`; its path, empty when it could not be written.
inline QString WriteFilterFile(const QTemporaryDir& config, const QByteArray& bytes)
{
    const QString path = config.filePath("folquette/Sorbequint/sorbequint.ini");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

// A click into the filter list below its rows, which gives the list the keys
// and selects none, and `xdotool key` for the keys to follow, `delayMs`
// apart. (A key that moves to the row that is already current does not
// select it.)
inline QString ClickIntoList(const QString& filters, int delayMs = 100)
{
    return QStringLiteral("eval $(xdotool getwindowgeometry --shell %1); xdotool windowactivate --sync %1 "
                          "mousemove --window %1 $((WIDTH / 2)) $((HEIGHT - 10)) click 1 key --delay %2")
        .arg(filters)
        .arg(delayMs);
}

// Opens the filter list of the program's window (F12) and adds `text` as a
// filter from the keyboard; false when the list did not come up.
inline bool AddFilterFromKeys(const Desktop& desktop, const QProcess& app, const QString& text)
{
    desktop.Shell("xdotool key F12");
    const QString filters = QString::fromLatin1(desktop.Shell(
        QStringLiteral("xdotool search --sync --onlyvisible --all --pid %1 --name '^Filters$' | head -n 1")
            .arg(app.processId())));
    if (filters.isEmpty())
        return false;
    desktop.Shell(ClickIntoList(filters) + " Home End F2");
    desktop.Shell(QStringLiteral("xdotool type --delay 50 %1; xdotool key Return").arg(text));
    return true;
}
