/*
 * Runs the start-up steps that come before the window, gathering each failure as one line of text
 * rather than stopping. RunProgramStartup creates the program folders before loading options,
 * clears interrupted saves before it gathers the notices about kept old texts, and only then sets
 * up device info, the repository files, the user function library and the skin images.
 * SavingPlaces is the one list of folders and extensions that both the cleanup and the notices
 * walk.
 */
#include "startup.h"

#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/mframeoption.h"
#include "common/savefile.h"
#include "iface/devassign.h"
#include "iface/ifsadb.h"
#include "iface/ifsmain.h"
#include "objectdb/objectdbbootstrap.h"
#include "run/userfunctionlib.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QStringList InstallMissingResources(const QString& resourceFolder, const QString& targetFolder)
{
    QStringList copied;
    // Without a subdirectory flag only the files directly in the resource folder are visited.
    QDirIterator it(resourceFolder, QDir::Files);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = targetFolder + QLatin1Char('/') + it.fileName();
        // An existing target is never replaced, so files the user has edited survive later starts.
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(targetFolder);
        if (QFile::copy(source, target)) {
            // The copy is set to owner read-write and read for everyone else, so the user can edit
            // it.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            // A failed copy is left out of the answer and tried again at the next start, because
            // its target is still missing.
            copied << target;
        }
    }
    return copied;
}

namespace {

// The folders this program saves files in, with the kinds it saves there.
QList<std::pair<QString, QStringList>> SavingPlaces()
{
    const QString program = CAppUtils::GetModuleFolder();
    const QString planRoot = CAppUtils::GetPlanRootFolder();
    const QStringList scripts{QStringLiteral(".kx"), QStringLiteral(".js")};
    // The plan root holds plans, and its three sub-folders hold both script kinds.
    return {
        {program, {QStringLiteral(".ini"), QStringLiteral(".cfg"), QStringLiteral(".js"), QStringLiteral(".htm")}},
        {planRoot, {QStringLiteral(".plan")}},
        {planRoot + QStringLiteral("/Script"), scripts},
        {planRoot + QStringLiteral("/Exeception"), scripts},
        {planRoot + QStringLiteral("/UserFunction"), scripts},
    };
}

} // namespace

void RemoveInterruptedSavesAtStart()
{
    // Temporary files younger than a minute are kept, so a save that is being written right now is
    // not cut off.
    constexpr int kMinAgeSeconds = 60;
    for (const auto& [folder, extensions] : SavingPlaces()) {
        for (const QString& removed : RemoveInterruptedSaves(folder, extensions, kMinAgeSeconds))
            ConsoleTrace("Removed %s, left by an interrupted save\n", removed.toUtf8().constData());
    }
    // The same age bound applies to leftovers in the program's own folders.
    RemoveSaveLeftoversInOwnFolders(kMinAgeSeconds);
}

QStringList KeptOldTextsAtStart()
{
    QStringList notices;
    for (const auto& place : SavingPlaces())
        notices << KeptOldTextNotices(place.first);
    return notices;
}

QStringList RunProgramStartup()
{
    QStringList problems;
    CAppUtils::CreateProgramFolders();
    problems << g_MFrameOption.LoadOptions();
    RemoveInterruptedSavesAtStart();
    problems << KeptOldTextsAtStart();
    // Runs before the repository files are created.
    SetDevInfoFile(1);
    // A failure is reported, and the rest of start-up still runs.
    if (!CreateObjectDbFiles())
        problems << QStringLiteral("The object repository files could not be created in %1.")
                        .arg(QDir::toNativeSeparators(CAppUtils::GetModuleFolder() + QStringLiteral("/Database")));
    if (!UserFunctionLib::InstallIfMissing())
        problems << QStringLiteral("\"UserFunction.js\" could not be installed in %1.").arg(CAppUtils::GetModuleFolder());
    // What this copies, or fails to copy, adds nothing to the problems.
    InstallMissingResources(QStringLiteral(":/skin/Image"), CAppUtils::GetModuleFolder() + QStringLiteral("/Image"));
    return problems;
}

void RegisterWorkerTargets(CIFSMain& worker)
{
    worker.SetTargetFactory(IFS_ADB, CIFSAdb::TargetFactory());
}
