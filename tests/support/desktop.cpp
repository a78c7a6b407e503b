#include "support/desktop.h"

#include <QDeadlineTimer>
#include <QThread>

Desktop::Desktop(const QString& screen)
    : m_xvfb(screen)
{
    if (m_xvfb.Display().isEmpty())
        return;
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("DISPLAY", m_xvfb.Display());
    m_env.insert("HOME", m_home.path());
    m_env.remove("QT_QPA_PLATFORM");
    m_wm.setProcessEnvironment(m_env);
    m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_wm.start("openbox", {});
    if (!m_wm.waitForStarted(20000))
        return;
    const QDeadlineTimer deadline(30000);
    while (!m_up && !deadline.hasExpired()) {
        m_up = Shell("xprop -root _NET_SUPPORTING_WM_CHECK").contains("window id");
        if (!m_up)
            QThread::msleep(50);
    }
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
    run.waitForFinished(60000);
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
