/*
 * Maps absolute device paths onto a host folder and performs shell-like file operations there,
 * answering failures as text. Each operation first normalises the device path with CleanDevicePath
 * and only then builds a host path. A refused path therefore turns empty and fails the existence
 * checks. Permission bits live in m_modes, keyed by the clean device path, with 0755 or 0644 as
 * defaults. Writes under /system are refused unless SetSystemWritable has enabled them.
 */
#include "devicefiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qbsim {

namespace {
const QString kNoSuchFile = QStringLiteral("No such file or directory");
const QString kReadOnly = QStringLiteral("Read-only file system");

// "/a/b" gives "/a", while "/a" (slash at index 0) and a path without any slash give "/".
QString ParentOf(const QString& cleanPath)
{
    const int slash = cleanPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : cleanPath.left(slash);
}
} // namespace

DeviceFiles::DeviceFiles(const QString& rootFolder) : m_root(QDir(rootFolder).absolutePath())
{
    // mkpath leaves folders that already exist alone.
    for (const char* folder : {"data/local/tmp", "sdcard", "system/framework"})
        QDir(m_root).mkpath(QLatin1String(folder));
}

QString DeviceFiles::CleanDevicePath(const QString& devicePath)
{
    // A relative path, or one holding a NUL character, is refused with an empty result.
    if (!devicePath.startsWith(QLatin1Char('/')) || devicePath.contains(QChar(0)))
        return {};
    QStringList parts;
    // Empty parts are skipped, so "//sdcard//x/" becomes "/sdcard/x" and "/" alone stays "/".
    for (const QString& part : devicePath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // Climbing above the root, as in "/.." or "/a/../..", refuses the whole path.
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString DeviceFiles::HostPath(const QString& devicePath) const
{
    const QString clean = CleanDevicePath(devicePath);
    if (clean.isEmpty())
        return {};
    return clean == QLatin1String("/") ? m_root : m_root + clean;
}

QString DeviceFiles::Writable(const QString& cleanPath) const
{
    if (cleanPath.isEmpty())
        return kNoSuchFile;
    // Matches "/system" and its contents, but not a sibling such as "/systemx".
    const bool underSystem = cleanPath == QLatin1String("/system") || cleanPath.startsWith(QLatin1String("/system/"));
    return underSystem && !m_systemWritable ? kReadOnly : QString();
}

DeviceStat DeviceFiles::Stat(const QString& devicePath) const
{
    DeviceStat stat;
    const QString clean = CleanDevicePath(devicePath);
    const QFileInfo info(HostPath(clean));
    if (clean.isEmpty() || !info.exists())
        return stat;
    stat.exists = true;
    stat.directory = info.isDir();
    const quint32 permissions = m_modes.value(clean, stat.directory ? 0755 : 0644);
    // A directory never chmodded reports 040755; a file chmodded to 0600 reports 0100600.
    stat.mode = (stat.directory ? 040000 : 0100000) | permissions;
    // Directories always report size 4096, and sizes and times are truncated to 32 bits.
    stat.size = stat.directory ? 4096 : static_cast<quint32>(info.size());
    stat.mtime = static_cast<quint32>(info.lastModified().toSecsSinceEpoch());
    return stat;
}

bool DeviceFiles::List(const QString& devicePath, QStringList* names) const
{
    const QFileInfo info(HostPath(devicePath));
    if (HostPath(devicePath).isEmpty() || !info.isDir())
        return false;
    *names = QDir(info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    return true;
}

QString DeviceFiles::WriteFile(const QString& devicePath, const QByteArray& content, quint32 mode)
{
    const QString clean = CleanDevicePath(devicePath);
    if (const QString refused = Writable(clean); !refused.isEmpty())
        return refused;
    const QString host = HostPath(clean);
    if (QFileInfo(host).isDir())
        return QStringLiteral("Is a directory");
    // The parent folder must already exist; no intermediate folders are made.
    if (!QFileInfo(HostPath(ParentOf(clean))).isDir())
        return kNoSuchFile;
    QFile file(host);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return file.errorString();
    // Only the permission bits are kept: a mode of 0100644 is stored as 0644.
    m_modes[clean] = mode & 07777;
    return {};
}

QString DeviceFiles::ReadFile(const QString& devicePath, QByteArray* content) const
{
    const QString host = HostPath(devicePath);
    if (host.isEmpty() || !QFileInfo(host).isFile())
        return QFileInfo(host).isDir() ? QStringLiteral("Is a directory") : kNoSuchFile;
    QFile file(host);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    *content = file.readAll();
    return {};
}

QString DeviceFiles::MakeFolder(const QString& devicePath)
{
    const QString clean = CleanDevicePath(devicePath);
    if (const QString refused = Writable(clean); !refused.isEmpty())
        return refused;
    if (QFileInfo::exists(HostPath(clean)))
        return QStringLiteral("File exists");
    if (!QFileInfo(HostPath(ParentOf(clean))).isDir())
        return kNoSuchFile;
    // Uses mkdir, not mkpath, so only one level is created.
    return QDir().mkdir(HostPath(clean)) ? QString() : QStringLiteral("Permission denied");
}

QString DeviceFiles::Remove(const QString& devicePath, bool recursive)
{
    const QString clean = CleanDevicePath(devicePath);
    const QFileInfo info(HostPath(clean));
    // Existence is checked before writability, so a missing path under /system reports the
    // missing-file text.
    if (clean.isEmpty() || !info.exists())
        return kNoSuchFile;
    if (const QString refused = Writable(clean); !refused.isEmpty())
        return refused;
    // Writable accepts "/", so the root is refused here.
    if (clean == QLatin1String("/"))
        return QStringLiteral("Permission denied");
    if (info.isDir()) {
        if (!recursive)
            return QStringLiteral("Is a directory");
        QDir(info.filePath()).removeRecursively();
    } else {
        QFile::remove(info.filePath());
    }
    m_modes.remove(clean);
    return {};
}

QString DeviceFiles::RemoveFolder(const QString& devicePath)
{
    const QString clean = CleanDevicePath(devicePath);
    const QFileInfo info(HostPath(clean));
    // The checks run as existence, type, writability, then emptiness, and that order picks the
    // message when several fail.
    if (clean.isEmpty() || !info.exists())
        return kNoSuchFile;
    if (!info.isDir())
        return QStringLiteral("Not a directory");
    if (const QString refused = Writable(clean); !refused.isEmpty())
        return refused;
    if (!QDir(info.filePath()).isEmpty())
        return QStringLiteral("Directory not empty");
    QDir().rmdir(info.filePath());
    return {};
}

QString DeviceFiles::Chmod(const QString& devicePath, quint32 permissions)
{
    const QString clean = CleanDevicePath(devicePath);
    if (clean.isEmpty() || !QFileInfo::exists(HostPath(clean)))
        return kNoSuchFile;
    if (const QString refused = Writable(clean); !refused.isEmpty())
        return refused;
    // Only the recorded bits change; the host file's own permissions are left as they are.
    m_modes[clean] = permissions & 07777;
    return {};
}

QStringList DeviceFiles::Glob(const QString& pattern) const
{
    const QString clean = CleanDevicePath(pattern);
    if (clean.isEmpty())
        return {};
    const QString folder = ParentOf(clean);
    const QString name = clean.mid(clean.lastIndexOf(QLatin1Char('/')) + 1);
    // Without '*' or '?', the clean path is returned as the single match, whether or not it
    // exists.
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        return {clean};
    QStringList names;
    if (!List(folder, &names))
        return {};
    // wildcardToRegularExpression yields an anchored pattern, so "*.txt" matches "a.txt" but not
    // "a.txt.bak".
    const QRegularExpression anchored(QRegularExpression::wildcardToRegularExpression(name));
    QStringList matches;
    for (const QString& entry : names)
        if (anchored.match(entry).hasMatch())
            matches.append((folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + entry);
    return matches;
}

} // namespace qbsim
