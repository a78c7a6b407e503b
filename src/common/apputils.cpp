/*
 * Builds the program's folders and resolves its stored paths: GetModuleFolder picks the root, the
 * plan and tool folders hang off it or off the option-set plan root, and the path helpers convert
 * between stored relative paths and absolute ones. It also runs outside programs through
 * RunProgram, waits while events keep flowing, and reaches the open script document only through
 * hooks the editor registers. Those hooks are the only shared state, guarded by one mutex and
 * copied out before any of them is called.
 */
#include "common/apputils.h"
#include "common/diskpath.h"
#include "common/interruptiblewait.h"
#include "common/consoletrace.h"
#include "common/mframeoption.h"
#include "common/processlauncher.h"
#include "common/storedpath.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// Guards g_hooks; SetDocumentHooks replaces them under it and CurrentHooks copies them under it.
QMutex g_hooksLock;
CAppUtils::DocumentHooks g_hooks;

QString ExecutableFolder()
{
    // The link /proc/self/exe points at the running executable, so its folder is that file's
    // absolute path.
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return exe.absolutePath();
}

QString TrimSeparators(QString s)
{
    // The size check keeps a lone "/" as the root folder instead of emptying it.
    while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QStringList Components(const QString& path)
{
    // SkipEmptyParts drops the empty part before a leading "/" and any doubled separators, so
    // "/a//b" gives "a" and "b".
    return StoredPath::ToNative(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

// The program folder: QUIBEX_HOME when set; else the executable's folder when
// it holds the option file (a portable installation); else the user's data
// folder "quibex".
QString CAppUtils::GetModuleFolder()
{
    const QString home = qEnvironmentVariable("QUIBEX_HOME");
    // cleanPath already drops a trailing "/", as in "/opt/q/" to "/opt/q"; the trim covers any
    // separator left after it.
    if (!home.isEmpty())
        return TrimSeparators(QDir::cleanPath(home));
    const QString exeFolder = ExecutableFolder();
    if (QFileInfo::exists(exeFolder + QLatin1Char('/') + QLatin1String(CMFrameOption::kFileName)))
        return exeFolder;
    // A relative XDG_DATA_HOME is no setting at all (the XDG base directory
    // rules): the folder would change with the working folder.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return TrimSeparators(QDir::cleanPath(data + QStringLiteral("/quibex")));
}

QString CAppUtils::GetAdbFolder() { return GetModuleFolder() + QStringLiteral("/ADB"); }
QString CAppUtils::GetPlanRootFolder()
{
    // Join is given the option's plan path together with the program folder, so the plan root
    // follows the current option value on every call.
    return StoredPath::Join(GetModuleFolder(), g_MFrameOption.Get(OPT_PLAN_ROOT_PATH));
}
QString CAppUtils::GetLogFolder() { return GetPlanRootFolder() + QStringLiteral("/Log"); }
QString CAppUtils::GetImageSourceFolder() { return GetPlanRootFolder() + QStringLiteral("/ImageSource"); }
QString CAppUtils::GetDumpFolder() { return GetPlanRootFolder() + QStringLiteral("/Output/Dump"); }
QString CAppUtils::GetScriptFolder() { return GetModuleFolder() + QStringLiteral("/SCRIPT"); }
QString CAppUtils::GetDeviceFolder() { return GetModuleFolder() + QStringLiteral("/DEVICE"); }
QString CAppUtils::GetLogcatFolder() { return GetPlanRootFolder() + QStringLiteral("/Logcat"); }
QString CAppUtils::GetSaveImageFolder() { return GetPlanRootFolder() + QStringLiteral("/Output/SaveImage"); }
QString CAppUtils::GetAppDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}
QString CAppUtils::GetVendorDataFolder() { return GetAppDataFolder() + QStringLiteral("/OrvantiAndroid"); }

void CAppUtils::CreateProgramFolders()
{
    // mkpath creates any missing parent folders and succeeds on folders that already exist, so the
    // call can be repeated.
    const QString root = GetModuleFolder();
    const QString planRoot = QStringLiteral("TestSuite");
    for (const QString& sub : {QStringLiteral("Database"), planRoot, planRoot + QStringLiteral("/Log"),
                               planRoot + QStringLiteral("/ImageSource"), planRoot + QStringLiteral("/Output/Dump"),
                               QStringLiteral("ADB"), QStringLiteral("Image")})
        QDir().mkpath(root + QLatin1Char('/') + sub);
}

qsizetype CAppUtils::LastSeparator(const QString& path)
{
    // Either separator counts; the later one wins, so "a\b/c" gives 3, and -1 stays when there is
    // neither.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

QString CAppUtils::GetFileName(const QString& path)
{
    const qsizetype at = LastSeparator(path);
    return at < 0 ? path : path.mid(at + 1);
}

QString CAppUtils::GetFileExtension(const QString& path)
{
    const qsizetype at = path.lastIndexOf(QLatin1Char('.'));
    // The dot is searched in the whole path, so a dot in a folder name counts when the file name
    // has none.
    return at < 0 ? path : path.mid(at + 1);
}

void CAppUtils::CreateFolder(const QString& path)
{
    const QString native = StoredPath::ToNative(path);
    if (!DiskPath::Exists(native))
        DiskPath::MakeFolder(native);
}

int CAppUtils::IsFileExist(const QString& path)
{
    // The path goes through StoredPath::Resolve first, so a stored path matches the file whatever
    // letter case the disk holds.
    return DiskPath::Exists(StoredPath::Resolve(path)) ? 1 : 0;
}

void CAppUtils::WaitWithMessagePump(unsigned int milliseconds)
{
    if (milliseconds == 0)
        return;
    // On a thread that has an interruptible wait, that wait sleeps instead, so a stop ends the
    // pause; the cast keeps values above INT_MAX from turning negative.
    if (const std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current()) {
        wait->Sleep(int(std::min<unsigned int>(milliseconds, unsigned(INT_MAX))));
        return;
    }
    // Without an application object there is no event loop to run, so the thread simply sleeps.
    if (!QCoreApplication::instance()) {
        QThread::msleep(milliseconds);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A precise timer may still fire a hair early: wait again for the rest.
    while (true) {
        // The remaining time is measured from the start each round: if the timer fires early, the
        // loop starts it again for the rest.
        const qint64 left = qint64(milliseconds) - clock.elapsed();
        if (left <= 0)
            break;
        timer.start(int(left));
        loop.exec();
    }
}

QString CAppUtils::AdbProgram()
{
    const QString bundled = GetAdbFolder() + QStringLiteral("/adb");
    const QFileInfo info(bundled);
    // The bundled copy is used only when it is a regular file that may be executed; otherwise the
    // name is left for the search path.
    if (info.isFile() && info.isExecutable())
        return bundled;
    return QStringLiteral("adb");
}

int CAppUtils::RunAdb(const QStringList& args)
{
    ProcessOptions options;
    options.timeoutMs = 10000;
    // Only ending within the 10 s counts; the exit code of adb is not looked at.
    return RunProgram(AdbProgram(), args, options).finished ? 1 : 0;
}

int CAppUtils::SetAdbShellExec(const QString& file, int milliseconds)
{
    ProcessOptions options;
    // A negative time is clamped to 0 ms before it reaches RunProgram.
    options.timeoutMs = std::max(0, milliseconds);
    const bool ok = RunProgram(StoredPath::Resolve(file), {}, options).finished;
    ConsoleTrace(ok ? "SetAdbShellExec SUCCESS\n" : "SetAdbShellExec FALSE\n");
    return ok ? 1 : 0;
}

int CAppUtils::ShellExecuteWait(const QString& file, const QStringList& args, int milliseconds)
{
    ProcessOptions options;
    options.timeoutMs = std::max(0, milliseconds);
    const ProcessResult r = RunProgram(StoredPath::Resolve(file), args, options);
    // Only exactly 0 answers 1 whatever happened; a negative time was clamped to 0 ms but still
    // answers by whether the program finished.
    if (milliseconds == 0)
        return 1;
    return r.finished ? 1 : 0;
}

int CAppUtils::KillProcess(const QString&)
{
    return 1;
}

QString CAppUtils::GetExeVersion()
{
    return QString::asprintf(" %d . %d . %d . %d", QUIBEX_VERSION_MAJOR, QUIBEX_VERSION_MINOR,
                             QUIBEX_VERSION_PATCH, QUIBEX_VERSION_TWEAK);
}

QString CAppUtils::GetAbsolutePath(const QString& base, const QString& relative)
{
    return StoredPath::Resolve(JoinRelativePath(base, relative));
}

QString CAppUtils::JoinRelativePath(const QString& base, const QString& relative)
{
    const QString nativeRel = StoredPath::ToNative(relative);
    // An absolute relative part ignores the base altogether.
    if (nativeRel.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(nativeRel);
    const QString nativeBase = StoredPath::ToNative(base);
    QStringList parts = Components(nativeBase);
    // Components are applied in order: "." is skipped and ".." drops the last one, so base "/a/b"
    // with "../c" gives "/a/c"; a ".." with nothing left to drop is ignored.
    for (const QString& part : Components(nativeRel)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    const QString prefix = nativeBase.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    return prefix + parts.join(QLatin1Char('/'));
}

QString CAppUtils::GetRelativePath(const QString& base, const QString& target)
{
    // Both sides are resolved and cleaned first, then the shared leading components are counted;
    // each remaining base component becomes "..". For base "/a/b/c" and target "/a/d", one is
    // shared, giving "..\..\d".
    const QStringList from = Components(QDir::cleanPath(StoredPath::Resolve(base)));
    const QStringList to = Components(QDir::cleanPath(StoredPath::Resolve(target)));
    qsizetype common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    QStringList out;
    for (qsizetype i = common; i < from.size(); ++i)
        out.append(QStringLiteral(".."));
    for (qsizetype i = common; i < to.size(); ++i)
        out.append(to[i]);
    return out.join(QLatin1Char('\\'));
}

void CAppUtils::SetDocumentHooks(DocumentHooks hooks)
{
    QMutexLocker lock(&g_hooksLock);
    g_hooks = std::move(hooks);
}

// The hooks run outside the lock: the editor may call back into these.
static CAppUtils::DocumentHooks CurrentHooks()
{
    QMutexLocker lock(&g_hooksLock);
    return g_hooks;
}

QString CAppUtils::GetDocumentPath()
{
    const DocumentHooks hooks = CurrentHooks();
    // Without a registered path hook the document path is empty.
    return hooks.path ? hooks.path() : QString();
}

void CAppUtils::SetDocumentPath(const QString& path)
{
    const DocumentHooks hooks = CurrentHooks();
    if (hooks.setPath)
        hooks.setPath(path);
}

int CAppUtils::SaveDocument(const QString& path)
{
    const DocumentHooks hooks = CurrentHooks();
    // Answers 0 both when no save hook is registered and when the hook reports failure.
    return hooks.save && hooks.save(path) ? 1 : 0;
}

void CAppUtils::DeleteFilesByExtension(const QString& extension, const QString& folder)
{
    // Subfolders and hidden files are walked too, so every matching file below the folder is
    // removed.
    QDirIterator it(StoredPath::Resolve(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        // A name without a dot is compared whole, and the comparison ignores letter case.
        const QString ext = dot < 0 ? file : file.mid(dot + 1);
        if (ext.compare(extension, Qt::CaseInsensitive) == 0)
            QFile::remove(file);
    }
}

int CAppUtils::MoveFiles(const QString& destination, const QString& source)
{
    const QString from = StoredPath::Resolve(source);
    QString to = StoredPath::ToNative(destination);
    // When the destination is an existing folder, the source's file name is appended, so the file
    // moves into it.
    if (QFileInfo(to).isDir())
        to += QLatin1Char('/') + QFileInfo(from).fileName();
    return QDir().rename(from, to) ? 1 : 0;
}

QString CAppUtils::GetTimeStamp()
{
    // Local time, with dots instead of colons in the time part.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd hh.mm.ss"));
}
