/*
 * Turns paths kept as text back into the bytes of names on disk and runs the system calls on those
 * bytes. Bytes resolves a path one name at a time: a name whose UTF-8 form exists is kept,
 * otherwise its folder is listed and the entry with a matching reading is taken. Each function
 * here that touches a named file goes through Bytes first, while FromBytes and the listings read
 * names back with NameText. An empty byte path stands for failure, is never passed to the system,
 * and is reported as ENOENT.
 */
#include "common/diskpath.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DiskPath {

namespace {

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool Stat(const QByteArray& bytes, struct stat& info) { return !bytes.isEmpty() && ::stat(bytes.constData(), &info) == 0; }

// Calls visit with each entry but "." and "..", in readdir's order; visit answering false stops
// the walk. An empty folder means the working folder, and a folder that cannot be opened visits
// nothing, so callers see it as empty.
template <typename F>
void ForEachEntry(const QByteArray& folder, F&& visit)
{
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (!visit(name))
            break;
    }
    ::closedir(dir);
}

// The entry of `folder` that reads as `name`; empty when none does.
QByteArray EntryReadingAs(const QByteArray& folder, const QString& name)
{
    // The two lists grow in step, so the index FindReading answers into readings picks that same
    // entry's bytes.
    QList<QByteArray> entries;
    QList<QStringList> readings;
    ForEachEntry(folder, [&](QByteArrayView entry) {
        entries << entry.toByteArray();
        readings << Readings(entry);
        return true;
    });
    const qsizetype found = FindReading(readings, name, Qt::CaseSensitive);
    return found < 0 ? QByteArray() : entries[found];
}

} // namespace

QString FromBytes(const QByteArray& path)
{
    QStringList names;
    // split keeps empty pieces, so a leading or doubled slash stays a piece of its own and the
    // join puts it back between them.
    for (const QByteArray& name : path.split('/'))
        names << NameText(name);
    return names.join(QLatin1Char('/'));
}

QStringList FilesOfUriList(const QByteArray& uriList)
{
    QStringList files;
    for (QByteArray line : uriList.split('\n')) {
        // trimmed also drops the CR of a CRLF line; the scheme is compared without case.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.left(5).toLower() != "file:")
            continue;
        QByteArray rest = line.mid(5);
        if (rest.startsWith("//")) { // an authority: empty or this host
            const qsizetype slash = rest.indexOf('/', 2);
            const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
            if (slash < 0 || !(host.isEmpty() || host == "localhost"))
                continue;
            rest = rest.mid(slash);
        }
        if (rest.startsWith('/'))
            files << FromBytes(QByteArray::fromPercentEncoding(rest));
    }
    return files;
}

QByteArray Bytes(const QString& path)
{
    // A path whose UTF-8 form names something (lstat, so a dangling link counts) is taken as is,
    // without listing any folder.
    const QByteArray utf8 = path.toUtf8();
    struct stat info;
    if (path.isEmpty() || ::lstat(utf8.constData(), &info) == 0)
        return utf8;
    const QStringList names = path.split(QLatin1Char('/'));
    QByteArray bytes;
    bool matching = true; // below a name with no entry nothing can match
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        QByteArray part = name.toUtf8();
        // Empty names (before a leading slash, between doubled ones), "." and ".." are copied
        // unchanged, and so is every name after one that found no entry, since no folder below it
        // can exist.
        if (matching && !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
            const QByteArray candidate = i == 0 ? part : bytes + '/' + part;
            if (::lstat(candidate.constData(), &info) != 0) {
                // The folder listed is the working folder for a relative path's first name, and
                // "/" when only the leading empty name came before: for "/home/x", "home" is
                // looked up in "/".
                const QByteArray entry = EntryReadingAs(i == 0 ? QByteArray(".") : (bytes.isEmpty() ? QByteArray("/") : bytes), name);
                if (entry.isEmpty())
                    matching = false;
                else
                    part = entry;
            }
        }
        // A slash goes before every name but the first, which restores the leading slash of an
        // absolute path.
        if (i > 0)
            bytes += '/';
        bytes += part;
    }
    return bytes;
}

QString Real(const QString& path) { return FromBytes(Bytes(path)); }

QString Absolute(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    char buffer[PATH_MAX];
    const QString folder = ::getcwd(buffer, sizeof buffer) ? FromBytes(QByteArray(buffer)) : QString();
    if (path.isEmpty() || path == QLatin1String("."))
        return folder;
    // Avoids a doubled slash when the working folder is "/": "/" and "a" give "/a".
    return folder.endsWith(QLatin1Char('/')) ? folder + path : folder + QLatin1Char('/') + path;
}

QString Canonical(const QString& path)
{
    const QByteArray bytes = Bytes(path);
    if (bytes.isEmpty())
        return QString();
    // realpath with a null buffer allocates the answer, which is freed once FromBytes has copied
    // it; a name that does not exist fails here.
    char* resolved = ::realpath(bytes.constData(), nullptr);
    if (!resolved)
        return QString();
    const QString canonical = FromBytes(QByteArray(resolved));
    std::free(resolved);
    return canonical;
}

QStringList Entries(const QString& folder)
{
    QStringList names;
    ForEachEntry(Bytes(folder.isEmpty() ? QStringLiteral(".") : folder), [&](QByteArrayView entry) {
        names << NameText(entry);
        return true;
    });
    return names;
}

QList<QStringList> EntryReadings(const QString& folder)
{
    QList<QStringList> readings;
    ForEachEntry(Bytes(folder.isEmpty() ? QStringLiteral(".") : folder), [&](QByteArrayView entry) {
        readings << Readings(entry);
        return true;
    });
    return readings;
}

QList<Entry> Listing(const QString& folder)
{
    QList<Entry> listing;
    const QByteArray bytes = Bytes(folder.isEmpty() ? QStringLiteral(".") : folder);
    ForEachEntry(bytes, [&](QByteArrayView name) {
        Entry entry;
        entry.name = NameText(name);
        struct stat info;
        // stat follows links, so a link to a folder lists as a folder, while a link to nothing
        // keeps isDir false, size 0 and a null modified.
        if (Stat(bytes + '/' + name.toByteArray(), info)) {
            entry.isDir = S_ISDIR(info.st_mode);
            entry.size = info.st_size;
            entry.modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
        }
        listing << entry;
        return true;
    });
    return listing;
}

bool Exists(const QString& path)
{
    struct stat info;
    return Stat(Bytes(path), info);
}

bool IsFile(const QString& path)
{
    struct stat info;
    return Stat(Bytes(path), info) && S_ISREG(info.st_mode);
}

bool IsDir(const QString& path)
{
    struct stat info;
    return Stat(Bytes(path), info) && S_ISDIR(info.st_mode);
}

bool HasEntry(const QString& path)
{
    const QByteArray bytes = Bytes(path);
    struct stat info;
    // lstat rather than stat, so a link whose target is missing still counts.
    return !bytes.isEmpty() && ::lstat(bytes.constData(), &info) == 0;
}

QString LinkTarget(const QString& path)
{
    const QByteArray bytes = Bytes(path);
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    // readlink does not end the target with NUL and answers its length, which left uses to cut the
    // buffer.
    const ssize_t size = bytes.isEmpty() ? -1 : ::readlink(bytes.constData(), target.data(), target.size());
    return size < 0 ? QString() : FromBytes(target.left(size));
}

QString WriteRefusal(const QString& path)
{
    const QByteArray bytes = Bytes(path);
    struct stat info;
    if (!Stat(bytes, info))
        return ErrorText(bytes.isEmpty() ? ENOENT : errno);
    const uid_t user = ::geteuid();
    const bool nobodyWrites = !(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
    // access checks let root write any mode, so a mode with no write bit at all is refused before
    // asking the system.
    if (user == 0 && nobodyWrites)
        return QLatin1String(kReadOnlyRefusal);
    // AT_EACCESS checks with the effective ids, matching geteuid above.
    if (::faccessat(AT_FDCWD, bytes.constData(), W_OK, AT_EACCESS) == 0)
        return QString();
    // A refusal the mode itself explains gets the read-only wording instead of the system's.
    if (errno == EACCES && (nobodyWrites || (info.st_uid == user && !(info.st_mode & S_IWUSR))))
        return QLatin1String(kReadOnlyRefusal);
    // errno is copied before ErrorText's calls can change it.
    const int failure = errno;
    const QString why = ErrorText(failure);
    // Whose the file is matters only where its rights are what refused.
    return info.st_uid == user || (failure != EACCES && failure != EPERM)
               ? why
               : QStringLiteral("%1: the file belongs to user %2").arg(why).arg(info.st_uid);
}

bool IsWritable(const QString& path) { return WriteRefusal(path).isEmpty(); }

bool MakeFolder(const QString& path, QString* error)
{
    const QByteArray bytes = Bytes(path);
    // The mode is narrowed by the process umask.
    if (!bytes.isEmpty() && ::mkdir(bytes.constData(), 0777) == 0)
        return true;
    if (error)
        *error = ErrorText(bytes.isEmpty() ? ENOENT : errno);
    return false;
}

bool Remove(const QString& path)
{
    const QByteArray bytes = Bytes(path);
    return !bytes.isEmpty() && ::unlink(bytes.constData()) == 0;
}

bool Open(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error)
{
    const bool reads = mode & QIODevice::ReadOnly;
    const bool writes = mode & QIODevice::WriteOnly;
    // O_CLOEXEC keeps the descriptor out of programs this process starts.
    int flags = O_CLOEXEC | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    if (writes) {
        flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
        // Append wins over Truncate; WriteOnly without Append truncates as QFile does, while
        // ReadWrite keeps the bytes unless Truncate is given.
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if ((mode & QIODevice::Truncate) || !reads)
            flags |= O_TRUNC;
    }
    const QByteArray bytes = Bytes(path);
    const int fd = bytes.isEmpty() ? -1 : ::open(bytes.constData(), flags, 0666);
    // errno is taken right after open, before fstat or close can change it.
    int failure = bytes.isEmpty() ? ENOENT : errno;
    struct stat info;
    // A folder opens read-only without error, so fstat is needed to refuse it with EISDIR.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        failure = EISDIR;
    } else if (fd >= 0) {
        // Truncate and NewOnly are already carried out by the open flags, so they are cleared
        // before QFile takes the descriptor.
        if (file.open(fd, mode & ~(QIODevice::Truncate | QIODevice::NewOnly), QFileDevice::AutoCloseHandle))
            return true;
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    if (error)
        *error = ErrorText(failure);
    return false;
}

} // namespace DiskPath
