/*
 * Writes a per-user MIME package and desktop entry for the plan and script types under the XDG
 * data folder, then runs the desktop's helper programs after a change. ForCurrentUser fills in the
 * data folder, the running executable's path and a detached launcher. Register saves each text
 * only when it differs from the file on disk and starts each helper only for a file it just wrote.
 * A registration whose launch is null writes the files and starts nothing.
 */
#include "shellregistration.h"

#include "commandline.h"
#include "common/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Returns at once; whether the helper started is not looked at, in line with Register ignoring
// failures.
void LaunchDetached(const QString& program, const QStringList& args) { QProcess::startDetached(program, args); }

// Writes the text when the file does not already hold it; true when written.
bool WriteIfChanged(const QString& path, const QByteArray& text)
{
    QFile current(path);
    // A missing or unreadable file, or one whose bytes differ in any way (line endings included),
    // is rewritten.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text)
        return false;
    // Made first, since a fresh data folder may have no mime/packages or applications folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return SaveFileAtomically(path, text);
}

// A desktop entry's Exec argument: quoted, with its specials escaped.
QString ExecQuoted(const QString& argument)
{
    QString escaped = argument;
    // Backslash is escaped first, so the backslashes added for the later specials are not doubled
    // again: a$b becomes "a\$b".
    for (const char* special : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    // Desktop entries read % as the start of a field code such as %f, so 50% is written as 50%%.
    escaped.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

ShellRegistration ShellRegistration::ForCurrentUser()
{
    ShellRegistration r;
    r.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    r.program = QCoreApplication::applicationFilePath();
    r.launch = LaunchDetached;
    return r;
}

QString ShellRegistration::MimePackagePath() const { return dataHome + QStringLiteral("/mime/packages/quibex.xml"); }
QString ShellRegistration::DesktopEntryPath() const { return dataHome + QStringLiteral("/applications/quibex.desktop"); }

QString ShellRegistration::MimePackageText()
{
    // The two MIME type constants fill %1 and %2; the globs ignore case, so FILE.PLAN is claimed
    // as well.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>Quibex test plan</comment>\n"
               "    <glob pattern=\"*.plan\" case-sensitive=\"false\"/>\n"
               "  </mime-type>\n"
               "  <mime-type type=\"%2\">\n"
               "    <comment>Quibex test script</comment>\n"
               "    <glob pattern=\"*.kx\" case-sensitive=\"false\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QLatin1String(kPlanMimeType), QLatin1String(kScriptMimeType));
}

QString ShellRegistration::DesktopEntryText() const
{
    // The program is quoted with ExecQuoted, and the open-only flag comes before the file the
    // desktop puts in for %f.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quibex Tool\n"
                          "Exec=%1 %2 %f\n"
                          "MimeType=%3;%4;\n"
                          "Terminal=false\n"
                          "Categories=Development;\n")
        .arg(ExecQuoted(program), QLatin1String(kOpenOnlyFlag), QLatin1String(kPlanMimeType),
             QLatin1String(kScriptMimeType));
}

bool ShellRegistration::Register() const
{
    // With no data folder or program path there is nothing to write, which is reported like
    // nothing written.
    if (dataHome.isEmpty() || program.isEmpty())
        return false;
    const bool mime = WriteIfChanged(MimePackagePath(), MimePackageText().toUtf8());
    const bool desktop = WriteIfChanged(DesktopEntryPath(), DesktopEntryText().toUtf8());
    // Each database refresh runs only when its own file was written.
    if (launch && mime)
        launch(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")});
    if (launch && desktop) {
        launch(QStringLiteral("update-desktop-database"), {dataHome + QStringLiteral("/applications")});
        // The written entry becomes the default application for both types, again only after the
        // entry changed.
        launch(QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("quibex.desktop"),
                                            QLatin1String(kPlanMimeType), QLatin1String(kScriptMimeType)});
    }
    // True when either file was written, whether or not the helpers ran.
    return mime || desktop;
}
