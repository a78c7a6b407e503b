#pragma once
#include <QString>
#include <QStringList>

// Registers the ".plan" and ".kx" file types with the desktop for the
// current user: a MIME package, a desktop entry whose command opens (never
// runs) the file, and the program as their default application. Files are
// rewritten, and the desktop's helper programs run, only when something
// changed. Failures are ignored.
struct ShellRegistration {
    QString dataHome;   // the user's XDG data folder
    QString program;    // the executable's absolute path
    // Runs a helper program with its arguments, without waiting.
    void (*launch)(const QString& program, const QStringList& args) = nullptr;

    static ShellRegistration ForCurrentUser();
    // true when a file was written.
    bool Register() const;

    QString MimePackagePath() const;
    QString DesktopEntryPath() const;
    static QString MimePackageText();
    QString DesktopEntryText() const;
};

constexpr const char* kPlanMimeType = "application/x-quibex-plan";
constexpr const char* kScriptMimeType = "application/x-quibex-script";
