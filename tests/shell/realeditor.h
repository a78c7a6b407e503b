#pragma once
// The real program on an openbox desktop, driven by xdotool, with shots of
// its window.
#include "support/desktop.h"
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

// The real program on the desktop with the program folder `home`, and
// `environment` over the desktop's. Its standard error goes to the test's,
// or to `errors` when given.
class RealEditor {
public:
    RealEditor(const Desktop& desktop, const TempProgramFolder& home, const QProcessEnvironment& environment = {},
               const QString& errors = QString())
        : m_desktop(desktop)
    {
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = desktop.Environment();
        env.insert("XDG_DATA_HOME", m_data.path());
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("QUIBEX_HOME", home.path());
        env.insert("ANDROID_ADB_SERVER_PORT", "5999");
        env.insert(environment);
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedChannels);
        if (!errors.isEmpty()) {
            m_app.setProcessChannelMode(QProcess::ForwardedOutputChannel);
            m_app.setStandardErrorFile(errors);
        }
        m_app.start(QUIBEX_EXE, {});
        if (!m_app.waitForStarted(20000))
            return;
        m_wid = QString::fromLatin1(Run("timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1"));
        if (!m_wid.isEmpty())
            Run(QStringLiteral("focus %1").arg(m_wid));
    }
    ~RealEditor()
    {
        m_app.terminate();
        if (!m_app.waitForFinished(30000))
            m_app.kill();
    }
    bool IsUp() const { return !m_wid.isEmpty(); }
    // Runs a shell command with the driver's helpers, $wid, the window, and
    // $app, the program.
    QByteArray Run(const QString& command) const
    {
        return m_desktop.Shell(QLatin1String(kShellHelpers) + QStringLiteral("wid=%1\napp=%2\n").arg(m_wid).arg(m_app.processId())
                               + command);
    }
    // File > Open with the path typed into the dialog; answers once the
    // dialog is gone (the keys after it wait behind the open).
    bool Open(const QString& path) const
    {
        return Run(QStringLiteral(R"sh(
focus "$wid"
xdotool key ctrl+o
timeout 60 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null || { echo "no open dialog"; exit; }
keys_on Open || exit
xdotool type --delay 20 '%1'
xdotool key Return
timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Open$" >/dev/null; do sleep 0.1; done' && echo opened
focus "$wid"
)sh").arg(path)).endsWith("opened");
    }
    QImage Shot(const QString& file) const
    {
        Run(QStringLiteral("import -window %1 '%2'").arg(m_wid, file));
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    int ExitCode()
    {
        m_app.terminate();
        return m_app.waitForFinished(30000) && m_app.exitStatus() == QProcess::NormalExit ? m_app.exitCode() : -1;
    }

private:
    const Desktop& m_desktop;
    QTemporaryDir m_data, m_runtime;
    QProcess m_app;
    QString m_wid;
};

// Asks `done` every tenth of a second until it answers true.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

