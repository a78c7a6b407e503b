#pragma once
#include "support/xvfbserver.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// An X display with a window manager: openbox honours WM_DELETE_WINDOW,
// draws a close box on every frame and closes the active window on Alt+F4.
class Desktop {
public:
    Desktop();
    ~Desktop();
    bool IsUp() const { return m_up; }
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
};
