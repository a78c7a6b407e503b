#pragma once
#include "support/xvfbserver.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// An X display with a window manager: openbox honours WM_DELETE_WINDOW,
// draws a close box on every frame, closes the active window on Alt+F4 and
// hands the focus back as a desktop does. Ended when the object goes.
class Desktop {
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit Desktop(const QString& screen = QStringLiteral("1280x860x24"));
    ~Desktop();
    bool IsUp() const { return m_up; }
    // When it is not up: what was seen of the X server and the window manager.
    QString Problem() const { return m_problem; }
    // The test's environment with DISPLAY and a HOME of its own; no
    // QT_QPA_PLATFORM, so programs started with it use the display.
    const QProcessEnvironment& Environment() const { return m_env; }
    // Runs a shell command on this display; its standard output.
    QByteArray Shell(const QString& command) const;
    // Clicks the close box in the frame the window manager drew around the
    // window `wid`, as a hand does.
    void ClickCloseBox(const QByteArray& wid) const;

private:
    XvfbServer m_xvfb;
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_wm;
    bool m_up = false;
    QString m_problem;
};
