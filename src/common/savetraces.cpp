/*
 * Finds and removes what saves leave behind, and reports where a cut-short save kept a file's old
 * text. NameBeforeMark recognises the save names by splitting a name at its mark and checking the
 * six trailing letters. The two removers open a folder once and then check and unlink each entry
 * through that descriptor. They only ever remove entries that are old enough. KeptOldTextNotices
 * resolves the path it is given, collects the kept copies through KeptCopies, and keeps those
 * whose recorded file matches.
 */
#include "common/savetraces.h"
#include "common/diskpath.h"
#include "common/ownfolder.h"

#include <QDateTime>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveNames {

QByteArray NameBeforeMark(const QByteArray& name, const char* mark)
{
    // For kSaving the tail is 8 + 6 = 14 bytes: "a.ini.saving.AbCdEf" (19 bytes) has ".saving." at
    // offset 5 and all letters after it, so it answers "a.ini". The strict "<=" means a bare
    // ".saving.AbCdEf", with no name before the mark, answers empty.
    const qsizetype markSize = qsizetype(std::strlen(mark));
    const qsizetype tail = markSize + kRandomLetters;
    if (name.size() <= tail || name.mid(name.size() - tail, markSize) != mark)
        return QByteArray();
    for (const char c : name.right(kRandomLetters)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return QByteArray();
    }
    return name.left(name.size() - tail);
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "x/y/z" gives "x/y", "/z" (slash at 0) gives "/", and "z" (no slash, -1) gives ".".
    return slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
}

QByteArray ResolvedFolders(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    char* resolved = ::realpath(FolderOf(path).constData(), nullptr);
    // A folder that cannot be resolved, for instance one that is missing, leaves the path exactly
    // as given.
    if (!resolved)
        return path;
    QByteArray real(resolved);
    std::free(resolved);
    // realpath of "/" already ends in '/', so this avoids a doubled slash; mid(slash + 1) with
    // slash -1 keeps a bare name whole.
    if (!real.endsWith('/'))
        real += '/';
    return real + path.mid(slash + 1);
}

} // namespace SaveNames

using namespace SaveNames;

bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions)
{
    const QString saved = QString::fromUtf8(NameBeforeMark(fileName.toUtf8(), kSaving));
    for (const QString& extension : extensions) {
        // The name must be longer than the extension, so a bare ".ini.saving.AbCdEf" is not taken;
        // an empty result from a non-matching name never passes.
        if (saved.size() > extension.size() && saved.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds)
{
    QStringList removed;
    const qint64 before = QDateTime::currentSecsSinceEpoch() - minAgeSeconds;
    // Each entry is removed through the folder it was checked in.
    const int fd = ::open(DiskPath::Bytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return removed;
    for (const QByteArray& entry : NamesInFolder(fd)) {
        const QString name = DiskPath::FromBytes(entry);
        if (!IsInterruptedSaveName(name, extensions))
            continue;
        struct stat info {};
        // Not following links means a link is judged as itself, so S_ISREG skips it. The entry
        // must also be this user's and last modified no later than `before`.
        if (::fstatat(fd, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid() || info.st_mtime > before)
            continue;
        if (::unlinkat(fd, entry.constData(), 0) == 0)
            removed << folder + QLatin1Char('/') + name;
    }
    ::close(fd);
    return removed;
}

namespace {

// A copy of a file's old text that a save in place kept.
struct KeptCopy {
    QByteArray file; // its folders resolved
    QByteArray copy;
};

bool IsOwnFile(int folder, const QByteArray& name, struct stat* info = nullptr)
{
    struct stat entry {};
    const bool own = ::fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(entry.st_mode)
                     && entry.st_uid == ::geteuid();
    // When fstatat fails, `info` receives the zeroed entry.
    if (info)
        *info = entry;
    return own;
}

// The file a kept copy's link names, or empty.
QByteArray RecordedFile(int folder, const QByteArray& record)
{
    char target[4096];
    const ssize_t length = ::readlinkat(folder, record.constData(), target, sizeof target);
    // readlinkat does not end the text with a NUL, so only `length` bytes are taken. Only absolute
    // targets count, and they are compared with their folders resolved.
    return length > 0 && target[0] == '/' ? ResolvedFolders(QByteArray(target, length)) : QByteArray();
}

// The copies of this user's kept beside the files of `folder` (resolved),
// and those in this user's own temporary folders for any file.
QList<KeptCopy> KeptCopies(const QByteArray& folder)
{
    QList<KeptCopy> kept;
    const int beside = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (beside >= 0) {
        for (const QByteArray& name : NamesInFolder(beside)) {
            const QByteArray of = NameBeforeMark(name, kOriginal);
            if (!of.isEmpty() && IsOwnFile(beside, name))
                kept.append({folder + '/' + of, folder + '/' + name});
        }
        ::close(beside);
    }
    for (const COwnFolder& own : ExistingOwnFolders()) {
        for (const QByteArray& name : NamesInFolder(own.Fd())) {
            if (NameBeforeMark(name, kOriginal).isEmpty() || !IsOwnFile(own.Fd(), name))
                continue;
            const QByteArray file = RecordedFile(own.Fd(), name + kRecord);
            if (!file.isEmpty())
                kept.append({file, own.Path() + '/' + name});
        }
    }
    return kept;
}

} // namespace

void RemoveSaveLeftoversInOwnFolders(int minAgeSeconds)
{
    const time_t before = ::time(nullptr) - minAgeSeconds;
    for (const COwnFolder& own : ExistingOwnFolders()) {
        const QList<QByteArray> names = NamesInFolder(own.Fd());
        for (const QByteArray& name : names) {
            struct stat info {};
            // Entries that cannot be examined are skipped, and so are those newer than `before`.
            if (::fstatat(own.Fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_mtime > before)
                continue;
            const bool partial = !NameBeforeMark(name, kSaving).isEmpty() && S_ISREG(info.st_mode);
            const bool unrecorded = !NameBeforeMark(name, kOriginal).isEmpty() && S_ISREG(info.st_mode)
                                    && !names.contains(name + kRecord);
            const bool orphanRecord = name.endsWith(kRecord) && S_ISLNK(info.st_mode)
                                      && !names.contains(name.chopped(qsizetype(sizeof kRecord - 1)));
            if (partial || unrecorded || orphanRecord)
                ::unlinkat(own.Fd(), name.constData(), 0);
        }
    }
}

QStringList KeptOldTextNotices(const QString& path)
{
    QByteArray real = DiskPath::Bytes(path);
    if (char* resolved = ::realpath(real.constData(), nullptr)) {
        real = resolved;
        std::free(resolved);
    } else {
        // A path whose last part is missing still gets its folders resolved, so it can equal a
        // recorded file.
        real = ResolvedFolders(real);
    }
    struct stat info {};
    const bool folder = ::stat(real.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    QStringList notices;
    for (const KeptCopy& kept : KeptCopies(folder ? real : FolderOf(real))) {
        // For a folder, every copy whose file lies directly in it is reported; otherwise only
        // copies of exactly this file.
        if (folder ? FolderOf(kept.file) == real : kept.file == real)
            notices << QStringLiteral("The save of %1 was cut short: its old text is kept in %2.")
                           .arg(DiskPath::FromBytes(kept.file), DiskPath::FromBytes(kept.copy));
    }
    return notices;
}
