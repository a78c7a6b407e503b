#pragma once
// The real Sorbequint executable on a desktop (Xvfb with openbox), its
// profile and filter file below a configuration folder of the test's own.
#include "ptyfixture.h"
#include "support/desktop.h"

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
