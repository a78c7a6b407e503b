#include "support/desktop.h"

#include <QElapsedTimer>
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
    QElapsedTimer t;
    t.start();
    while (!(m_up = Shell("xprop -root _NET_SUPPORTING_WM_CHECK").contains("window id")) && t.elapsed() < 30000)
        QThread::msleep(50);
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
