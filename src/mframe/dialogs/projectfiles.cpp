/*
 * Does the start wizard's disk work: preparing a project folder, writing the plan template, and
 * copying a plan file and the ".KX" scripts into the project. Every copy goes through
 * CopyReplacing, which reads the whole source and writes it with SaveFileAtomically. When both
 * paths resolve to the same file, it writes nothing. Each public function reports failure as a
 * null path with an error text, or as a list of texts.
 */
#include "mframe/dialogs/projectfiles.h"

#include "common/apputils.h"
#include "common/savefile.h"
#include "common/storedpath.h"
#include "plan/planfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace projectfiles {

namespace {

QString CannotCopy(const QString& source, const QString& destination)
{
    return QStringLiteral("Can not copy the file : %1 -> %2").arg(source, destination);
}

// Two paths match only when both resolve to the same canonical path. A missing file has an empty
// canonical path and never matches, so a missing destination is always copied.
bool SameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Copies one file over whatever the destination holds, as every file the
// program writes over (a destination keeps its owner, group and mode).
bool CopyReplacing(const QString& source, const QString& destination)
{
    if (SameFile(source, destination))
        return true; // already in place
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = from.readAll();
    return from.error() == QFileDevice::NoError && SaveFileAtomically(destination, bytes);
}

// An empty component list, or any "." or ".." part, means the plan does not lie below the plan
// root. For example, "..\Other\A.plan" gives ["..", "Other", "A.plan"] and is refused here.
bool ClimbsOut(const QStringList& components)
{
    return components.isEmpty() || components.contains(QStringLiteral("..")) ||
           components.contains(QStringLiteral("."));
}

} // namespace

QString PrepareFolder(const QString& path)
{
    if (path.trimmed().isEmpty())
        return QString();
    const QString absolute = QDir(CAppUtils::GetModuleFolder()).absoluteFilePath(QDir::fromNativeSeparators(path));
    const QFileInfo info(absolute);
    if (info.isDir())
        return QDir::cleanPath(absolute);
    // The path is unusable when it names an existing non-folder, when its parent is missing, or
    // when mkdir fails. mkdir makes one level only, so "A/B" with no "A" is refused.
    if (info.exists() || !QFileInfo(info.absolutePath()).isDir() || !QDir().mkdir(absolute))
        return QString();
    return QDir::cleanPath(absolute);
}

QString WriteEmptyPlan(const QString& folder, QString* error)
{
    const QString path = folder + QStringLiteral("/PLAN.Plan");
    if (!SaveFileAtomically(path, CPlanFile::Template())) {
        *error = QStringLiteral("Can not write the file : %1").arg(path);
        return QString();
    }
    return path;
}

QString ImportPlan(const QString& planFile, const QString& planRoot, const QString& projectFolder, QString* error)
{
    const QString relative = CAppUtils::GetRelativePath(planRoot, planFile);
    // Splits on backslashes and drops empty parts. "Sub\A.plan" gives ["Sub", "A.plan"] and the
    // destination <project>/Sub/A.plan.
    const QStringList components = relative.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    const QString atRoot = projectFolder + QLatin1Char('/') + QFileInfo(planFile).fileName();
    QString destination = ClimbsOut(components) ? atRoot : projectFolder + QLatin1Char('/') + components.join(QLatin1Char('/'));
    if (destination != atRoot) {
        const QString folder = QFileInfo(destination).absolutePath();
        // mkpath creates every missing folder on the way, unlike PrepareFolder's single level.
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("Can not create the folder : %1").arg(folder);
            return QString();
        }
        // A linked folder on the way must not lead out of the project.
        if (!StoredPath::IsInside(destination, projectFolder))
            destination = atRoot;
    }
    if (!CopyReplacing(planFile, destination)) {
        *error = CannotCopy(planFile, destination);
        return QString();
    }
    return destination;
}

QStringList ImportScripts(const QString& scriptFolder, const QString& projectFolder)
{
    const QString target = projectFolder + QStringLiteral("/Script");
    if (!QDir().mkpath(target))
        return {QStringLiteral("Can not create the folder : %1").arg(target)};
    QStringList failures;
    // Hidden files are listed too, in name order, so failures come back in that order. Subfolders
    // are not descended into.
    const QFileInfoList files = QDir(scriptFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        if (!file.fileName().endsWith(QStringLiteral(".KX"), Qt::CaseInsensitive))
            continue;
        const QString destination = target + QLatin1Char('/') + file.fileName();
        if (!CopyReplacing(file.filePath(), destination))
            failures << CannotCopy(file.filePath(), destination);
    }
    return failures;
}

} // namespace projectfiles
