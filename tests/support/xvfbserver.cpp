#include "xvfbserver.h"

#include <QElapsedTimer>

XvfbServer::XvfbServer(const QString& screen)
{
    // -noreset: by default the server starts over whenever its last client
    // leaves, and a client connecting just then (the window manager, while
    // a short-lived xprop asks whether it is up) is thrown off.
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_xvfb.waitForStarted(20000))
        return;
    QElapsedTimer t;
    t.start();
    while (!m_xvfb.canReadLine() && t.elapsed() < 60000)
        m_xvfb.waitForReadyRead(100);
    if (m_xvfb.canReadLine())
        m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine().trimmed());
}

XvfbServer::~XvfbServer()
{
    m_xvfb.terminate();
    m_xvfb.waitForFinished(20000);
}
