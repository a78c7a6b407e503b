#pragma once
#include "support/xvfbserver.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// An X display with a window manager: openbox honours WM_DELETE_WINDOW,
// closes the active window on Alt+F4 and hands the focus back as a desktop
// does. Ended when the object goes.
class Desktop {
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit Desktop(const QString& screen = QStringLiteral("1280x860x24"));
    ~Desktop();
    bool IsUp() const { return m_up; }
    const QProcessEnvironment& Environment() const { return m_env; }
    // Runs a shell command on this display; its standard output.
    QByteArray Shell(const QString& command) const;

private:
    XvfbServer m_xvfb;
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_wm;
    bool m_up = false;
};
