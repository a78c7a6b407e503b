#pragma once
#include <QProcess>
#include <QString>

// A private X server for tests that drive a real window: Xvfb picks a free
// display and tells which (xvfb-run -a can hand two suites started together
// the same one). Ended when the object goes.
class XvfbServer {
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit XvfbServer(const QString& screen = QStringLiteral("1280x860x24"));
    ~XvfbServer();
    // ":<n>", or empty when the server did not come up.
    const QString& Display() const { return m_display; }

private:
    QProcess m_xvfb;
    QString m_display;
};
