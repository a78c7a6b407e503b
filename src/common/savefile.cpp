#include "common/savefile.h"
#include "common/diskpath.h"
#include "common/fileattributes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char kSavingMark[] = ".saving.";
constexpr char kOriginalMark[] = ".original.";
// Beside a kept copy in the temporary folder: a link to the file it is of.
constexpr char kRecordMark[] = ".of";
constexpr int kRandomLetters = 6;

QString ErrnoText()
{
    return QString::fromLocal8Bit(strerror(errno));
}

QByteArray Folder(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
}

// "<name><mark><six letters>": answers <name>, empty for any other name.
QByteArray NameBeforeMark(const QByteArray& name, const char* mark)
{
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

QByteArray BaseName(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}


} // namespace

CAtomicFileWriter::CAtomicFileWriter(const QString& path) : m_path(path) {}

CAtomicFileWriter::~CAtomicFileWriter()
{
    Cancel();
}

bool CAtomicFileWriter::Fail(const QString& what)
{
    m_error = what;
    Cancel();
    return false;
}

// Creates "<target><mark><six random letters>" for writing, not there before.
static int CreateBeside(const QByteArray& target, const char* mark, int mode, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + mark;
        for (int i = 0; i < kRandomLetters; ++i) {
            const quint32 r = QRandomGenerator::global()->bounded(52);
            name += char(r < 26 ? 'A' + r : 'a' + (r - 26));
        }
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies what is left of `from` to `to`, each from its own offset.
static bool CopyRest(int from, int to)
{
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break; // this file system copies no ranges: by hand
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!WriteAll(to, QByteArrayView(buffer, got)))
            return false;
    }
}

bool CAtomicFileWriter::Open()
{
    Cancel();
    m_error.clear();
    m_finalMode.reset();
    // The file on disk whose name reads as the path, also where its name is
    // not UTF-8; a link stays a link: its target is what is written.
    m_target = DiskPath::Bytes(m_path);
    if (m_target.isEmpty())
        return Fail(QStringLiteral("%1 cannot be found").arg(m_path));
    struct stat link {};
    if (::lstat(m_target.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* target = ::realpath(m_target.constData(), nullptr)) {
            m_target = target;
            std::free(target);
        }
    }
    struct stat existing {};
    const bool exists = ::stat(m_target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return Fail(QStringLiteral("%1 is not a file").arg(m_path));
    if (exists) // set after the last write: a write clears the set-ID bits
        m_finalMode = existing.st_mode & 07777;
    if (exists && existing.st_nlink > 1)
        return OpenInPlace(existing);
    // A new file gets what the user's umask leaves of 0666.
    m_fd = CreateBeside(m_target, kSavingMark, 0666, m_temporary);
    if (m_fd < 0) {
        const int failure = errno;
        m_temporary.clear();
        if (exists) // a file the user may write in a folder that takes no new one
            return OpenInPlace(existing);
        return Fail(failure == EEXIST ? QStringLiteral("no temporary file could be made beside %1").arg(m_path)
                                      : FolderRefusal(failure));
    }
    if (!exists)
        return true;
    // Only its owner's rights can give the new file the old owner, and
    // the old file's ACL and attributes may not all be copied: where they
    // cannot, the old file is written in place instead.
    if (!TakeOwnerOf(existing) || !CopyExtendedAttributes(m_target.constData(), m_fd)) {
        ::close(std::exchange(m_fd, -1));
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return OpenInPlace(existing);
    }
    // After the owner, which may clear set-ID bits; while it is written
    // nobody may read it who may not read the old one.
    if (::fchmod(m_fd, existing.st_mode & 0777) != 0)
        return Fail(ErrnoText());
    return true;
}

QString CAtomicFileWriter::FolderRefusal(int failure) const
{
    return QStringLiteral("the folder %1 takes no new file: %2")
        .arg(QString::fromLocal8Bit(Folder(m_target)), QString::fromLocal8Bit(strerror(failure)));
}

bool CAtomicFileWriter::TakeOwnerOf(const struct stat& existing)
{
    struct stat made {};
    if (::fstat(m_fd, &made) != 0)
        return false;
    if (made.st_uid == existing.st_uid && made.st_gid == existing.st_gid)
        return true;
    return ::fchown(m_fd, existing.st_uid, existing.st_gid) == 0;
}

// The kept copy is the saver's, readable as the file is: its group, its
// ACL and its mode (without set-ID bits), so the file's owner finds the old
// text where the file's rights let them read it.
static void LikeTheFile(int copy, const QByteArray& file, const struct stat& existing)
{
    (void)::fchown(copy, uid_t(-1), existing.st_gid);
    (void)CopyExtendedAttributes(file.constData(), copy);
    (void)::fchmod(copy, (existing.st_mode & 0777) | S_IRUSR | S_IWUSR);
}

bool CAtomicFileWriter::OpenInPlace(const struct stat& existing)
{
    m_fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        return Fail(ErrnoText());
    const int old = ::open(m_target.constData(), O_RDONLY | O_CLOEXEC);
    if (old < 0)
        return Fail(ErrnoText());
    int copy = CreateBeside(m_target, kOriginalMark, 0600, m_original);
    if (copy < 0) {
        // The folder takes no new file: the old text is held here and in
        // the user's temporary folder, with a link there naming the file.
        const QString why = ErrnoText();
        m_original.clear();
        copy = KeepInTemporaryFolder();
        if (copy < 0) {
            ::close(old);
            return Fail(QStringLiteral("the folder %1 takes no new file (%2), and the old text could not be kept in "
                                       "%3: %4")
                            .arg(QString::fromLocal8Bit(Folder(m_target)), why, QDir::tempPath(), ErrnoText()));
        }
    }
    LikeTheFile(copy, m_target, existing);
    bool copied = (m_originalBytes ? WriteAll(copy, *m_originalBytes) : CopyRest(old, copy)) && ::fsync(copy) == 0;
    const QString why = ErrnoText();
    copied = ::close(copy) == 0 && copied;
    ::close(old);
    if (!copied) {
        const QString kept = QString::fromLocal8Bit(m_original);
        DropOriginal(); // nothing was written yet: nothing to put back
        return Fail(QStringLiteral("the old text of %1 could not be kept in %2: %3").arg(m_path, kept, why));
    }
    m_originalSize = qint64(existing.st_size);
    return true;
}

int CAtomicFileWriter::KeepInTemporaryFolder()
{
    int failure = 0;
    std::optional<QByteArray> bytes = ReadWholeFile(m_target, &failure);
    if (!bytes) {
        errno = failure;
        return -1;
    }
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int copy = CreateBeside(folder + '/' + BaseName(m_target), kOriginalMark, 0600, m_original);
    if (copy < 0) {
        m_original.clear();
        return -1;
    }
    m_record = m_original + kRecordMark;
    if (::symlink(m_target.constData(), m_record.constData()) != 0) {
        const int failure = errno;
        ::close(copy);
        ::unlink(m_original.constData());
        m_original.clear();
        m_record.clear();
        errno = failure;
        return -1;
    }
    m_originalBytes = std::move(bytes);
    return copy;
}

bool CAtomicFileWriter::SetOwnerOnly()
{
    if (m_fd < 0)
        return false;
    m_finalMode = 0600;
    return ::fchmod(m_fd, 0600) == 0 || Fail(ErrnoText());
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::optional<QByteArray> ReadWholeFile(const QByteArray& path, int* error)
{
    // Not held up by a pipe or a device in the file's place.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int failure = fd < 0 ? errno : 0;
    QByteArray bytes;
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) != 0)
        failure = errno;
    else if (fd >= 0 && !S_ISREG(info.st_mode))
        failure = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (fd >= 0) {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failure = errno;
                break;
            }
            bytes.append(buffer, n);
        }
    }
    if (fd >= 0)
        ::close(fd);
    if (failure == 0)
        return bytes;
    if (error)
        *error = failure;
    return std::nullopt;
}

bool CAtomicFileWriter::Write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        return false;
    return WriteAll(m_fd, QByteArrayView(data, size)) || Fail(ErrnoText());
}

bool CAtomicFileWriter::PutFinalMode()
{
    struct stat now {};
    if (!m_finalMode || (::fstat(m_fd, &now) == 0 && (now.st_mode & 07777) == *m_finalMode))
        return true;
    if (::fchmod(m_fd, *m_finalMode) == 0)
        return true;
    // In place, only the owner may give back the set-ID bits a write of
    // another user cleared; nobody gained a right by that.
    return !m_original.isEmpty() && errno == EPERM;
}

bool CAtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return false;
    if (!m_original.isEmpty()) {
        // In place: the file ends where the new bytes end.
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(m_fd, end) != 0 || !PutFinalMode() || ::fsync(m_fd) != 0
            || ::fstat(m_fd, &m_written) != 0)
            return Fail(ErrnoText());
        ::close(std::exchange(m_fd, -1));
        DropOriginal();
        return true;
    }
    if (!PutFinalMode() || ::fsync(m_fd) != 0)
        return Fail(ErrnoText());
    // A handle that only reads keeps the file in sight across the rename,
    // for its times after it, and adds no close-after-write under the
    // file's own name.
    const int watch = ::open(m_temporary.constData(), O_RDONLY | O_CLOEXEC);
    const bool closed = ::close(std::exchange(m_fd, -1)) == 0;
    if (!closed || ::rename(m_temporary.constData(), m_target.constData()) != 0) {
        m_error = ErrnoText();
        if (watch >= 0)
            ::close(watch);
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    if (watch >= 0) {
        ::fstat(watch, &m_written);
        ::close(watch);
    } else {
        ::stat(m_target.constData(), &m_written);
    }
    return true;
}

bool CAtomicFileWriter::RestoreOriginal()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        return false;
    bool restored = false;
    if (m_originalBytes) {
        restored = WriteAll(m_fd, *m_originalBytes);
    } else {
        const int copy = ::open(m_original.constData(), O_RDONLY | O_CLOEXEC);
        if (copy < 0)
            return false;
        restored = CopyRest(copy, m_fd);
        ::close(copy);
    }
    return restored && ::ftruncate(m_fd, off_t(m_originalSize)) == 0 && PutFinalMode() && ::fsync(m_fd) == 0;
}

void CAtomicFileWriter::DropOriginal()
{
    if (!m_original.isEmpty())
        ::unlink(m_original.constData());
    if (!m_record.isEmpty())
        ::unlink(m_record.constData());
    m_original.clear();
    m_record.clear();
    m_originalBytes.reset();
}

void CAtomicFileWriter::Cancel()
{
    if (m_fd >= 0 && !m_original.isEmpty() && !RestoreOriginal()) {
        // The file may be half written: its old bytes stay in the copy.
        m_error += QStringLiteral(" The old text of %1 is kept in %2.")
                       .arg(m_path, QString::fromLocal8Bit(m_original));
        m_original.clear();
        m_record.clear();
        m_originalBytes.reset();
    }
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    DropOriginal();
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    CAtomicFileWriter file(path);
    if (file.Open() && file.Write(bytes) && file.Commit())
        return true;
    if (error)
        *error = file.ErrorString();
    return false;
}

bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions)
{
    const QString saved = QString::fromUtf8(NameBeforeMark(fileName.toUtf8(), kSavingMark));
    for (const QString& extension : extensions) {
        if (saved.size() > extension.size() && saved.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds)
{
    QStringList removed;
    const qint64 before = QDateTime::currentSecsSinceEpoch() - minAgeSeconds;
    for (const QString& name : DiskPath::Entries(folder)) {
        if (!IsInterruptedSaveName(name, extensions))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        struct stat info;
        if (::lstat(DiskPath::Bytes(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_mtime > before)
            continue;
        if (DiskPath::Remove(path))
            removed << path;
    }
    return removed;
}

namespace {

// A copy of a file's old text that a save in place keeps while it writes.
struct KeptCopy {
    QByteArray file;
    QByteArray copy;
};

QList<QByteArray> NamesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// The copies kept beside the files of `folder`, and those kept in the
// temporary folder for any file.
QList<KeptCopy> KeptCopies(const QByteArray& folder)
{
    QList<KeptCopy> kept;
    struct stat info {};
    for (const QByteArray& name : NamesIn(folder)) {
        const QByteArray of = NameBeforeMark(name, kOriginalMark);
        const QByteArray copy = folder + '/' + name;
        if (!of.isEmpty() && ::lstat(copy.constData(), &info) == 0 && S_ISREG(info.st_mode))
            kept.append({folder + '/' + of, copy});
    }
    const QByteArray temporary = QFile::encodeName(QDir::tempPath());
    for (const QByteArray& name : NamesIn(temporary)) {
        if (!name.endsWith(kRecordMark))
            continue;
        const QByteArray copyName = name.chopped(qsizetype(sizeof kRecordMark - 1));
        const QByteArray copy = temporary + '/' + copyName;
        const QByteArray record = temporary + '/' + name;
        char target[4096];
        const ssize_t length = ::readlink(record.constData(), target, sizeof target);
        struct stat link {};
        // The copy and its link are made by one save, of one user.
        if (!NameBeforeMark(copyName, kOriginalMark).isEmpty() && length > 0 && ::lstat(copy.constData(), &info) == 0
            && S_ISREG(info.st_mode) && ::lstat(record.constData(), &link) == 0 && link.st_uid == info.st_uid)
            kept.append({QByteArray(target, length), copy});
    }
    return kept;
}

} // namespace

QStringList KeptOldTextNotices(const QString& path)
{
    QByteArray real = DiskPath::Bytes(path);
    if (char* resolved = ::realpath(real.constData(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    struct stat info {};
    const bool folder = ::stat(real.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    QStringList notices;
    for (const KeptCopy& kept : KeptCopies(folder ? real : Folder(real))) {
        if (folder ? Folder(kept.file) == real : kept.file == real)
            notices << QStringLiteral("The save of %1 was cut short: its old text is kept in %2.")
                           .arg(DiskPath::FromBytes(kept.file), DiskPath::FromBytes(kept.copy));
    }
    return notices;
}
