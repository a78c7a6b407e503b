#include "support/desktop.h"
#include "support/patientxdotool.h"

#include <QDeadlineTimer>
#include <QThread>

Desktop::Desktop(const QString& screen)
    : m_xvfb(screen)
{
    if (m_xvfb.Display().isEmpty()) {
        m_problem = QStringLiteral("Xvfb gave no display");
        return;
    }
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("DISPLAY", m_xvfb.Display());
    m_env.insert("HOME", m_home.path());
    m_env.insert("PATH", PatientXdotoolPath(m_home.path(), m_env.value("PATH")));
    m_env.remove("QT_QPA_PLATFORM");
    m_wm.setProcessEnvironment(m_env);
    m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_wm.start("openbox", {});
    if (!m_wm.waitForStarted(20000)) {
        m_problem = QStringLiteral("openbox did not start: ") + m_wm.errorString();
        return;
    }
    const QDeadlineTimer deadline(30000);
    QByteArray seen;
    while (!m_up && !deadline.hasExpired() && m_wm.state() == QProcess::Running) {
        seen = Shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>&1");
        m_up = seen.contains("window id");
        if (!m_up)
            QThread::msleep(50);
    }
    // A key is pressed once: the server's autorepeat would turn a release
    // that comes late (xdotool held back under load) into more presses.
    if (m_up)
        Shell("xset r off");
    else
        m_problem = QStringLiteral("no window manager on %1 (openbox %2, exit code %3); xprop: %4")
                        .arg(m_xvfb.Display(),
                             m_wm.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"))
                        .arg(m_wm.exitCode())
                        .arg(QString::fromLocal8Bit(seen));
}

Desktop::~Desktop()
{
    m_wm.terminate();
    m_wm.waitForFinished(20000);
}

QByteArray Desktop::Shell(const QString& command) const
{
    QProcess run;
    run.setProcessEnvironment(m_env);
    run.start("/bin/sh", {"-c", command});
    // Room for a script's own waits (a minute each at most) under load; one
    // that runs over is said, so no test reads its cut-off output as passed.
    if (!run.waitForFinished(300000)) {
        run.kill();
        run.waitForFinished();
        return run.readAllStandardOutput().trimmed() + "\nshell did not finish";
    }
    return run.readAllStandardOutput().trimmed();
}

void Desktop::ClickCloseBox(const QByteArray& wid) const
{
    // The rightmost button of the title bar.
    Shell(QStringLiteral(R"sh(WID=%1
x=$(xwininfo -id "$WID" | sed -n 's/.*Absolute upper-left X: *//p')
y=$(xwininfo -id "$WID" | sed -n 's/.*Absolute upper-left Y: *//p')
width=$(xwininfo -id "$WID" | sed -n 's/.*Width: *//p')
set -- $(xprop -id "$WID" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
right=$2; top=$3
xdotool mousemove --sync $((x + width + right - top / 2 - 1)) $((y - top / 2))
sleep 0.3
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
)sh")
              .arg(QString::fromLatin1(wid)));
}
