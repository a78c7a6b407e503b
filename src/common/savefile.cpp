#include "common/savefile.h"
#include "common/diskpath.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char kSavingMark[] = ".saving.";
constexpr char kOriginalMark[] = ".original.";
constexpr int kRandomLetters = 6;

QString ErrnoText()
{
    return QString::fromLocal8Bit(strerror(errno));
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
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

bool CAtomicFileWriter::Open()
{
    Cancel();
    m_error.clear();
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
    if (exists && existing.st_nlink > 1)
        return OpenInPlace(existing);
    // A new file gets what the user's umask leaves of 0666.
    m_fd = CreateBeside(m_target, kSavingMark, 0666, m_temporary);
    if (m_fd < 0) {
        m_temporary.clear();
        return Fail(errno == EEXIST ? QStringLiteral("no temporary file could be made beside %1").arg(m_path) : ErrnoText());
    }
    if (!exists)
        return true;
    if (!TakeOwnerOf(existing)) {
        // Only its owner's rights can give the new file the old owner: the
        // old one is written in place instead.
        ::close(std::exchange(m_fd, -1));
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return OpenInPlace(existing);
    }
    // After the owner: a change of owner may clear the set-user-ID bits.
    if (::fchmod(m_fd, existing.st_mode & 07777) != 0)
        return Fail(ErrnoText());
    return true;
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

bool CAtomicFileWriter::OpenInPlace(const struct stat& existing)
{
    const int old = ::open(m_target.constData(), O_RDONLY | O_CLOEXEC);
    if (old < 0)
        return Fail(ErrnoText());
    const int copy = CreateBeside(m_target, kOriginalMark, 0600, m_original);
    bool copied = copy >= 0 && CopyRest(old, copy) && ::fsync(copy) == 0;
    const QString why = ErrnoText();
    if (copy >= 0)
        copied = ::close(copy) == 0 && copied;
    ::close(old);
    if (copy < 0)
        m_original.clear();
    if (!copied)
        return Fail(QStringLiteral("the old text could not be kept beside %1: %2").arg(m_path, why));
    m_originalSize = qint64(existing.st_size);
    m_fd = ::open(m_target.constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        return Fail(ErrnoText());
    return true;
}

bool CAtomicFileWriter::SetOwnerOnly()
{
    return m_fd >= 0 && (::fchmod(m_fd, 0600) == 0 || Fail(ErrnoText()));
}

bool CAtomicFileWriter::Write(const char* data, qsizetype size)
{
    if (m_fd < 0)
        return false;
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(ErrnoText());
        done += n;
    }
    return true;
}

bool CAtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return false;
    if (!m_original.isEmpty()) {
        // In place: the file ends where the new bytes end.
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(m_fd, end) != 0 || ::fsync(m_fd) != 0 || ::fstat(m_fd, &m_written) != 0)
            return Fail(ErrnoText());
        ::close(std::exchange(m_fd, -1));
        ::unlink(m_original.constData());
        m_original.clear();
        return true;
    }
    if (::fsync(m_fd) != 0)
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
    const int copy = ::open(m_original.constData(), O_RDONLY | O_CLOEXEC);
    if (copy < 0)
        return false;
    const bool restored = ::lseek(m_fd, 0, SEEK_SET) == 0 && CopyRest(copy, m_fd)
        && ::ftruncate(m_fd, off_t(m_originalSize)) == 0 && ::fsync(m_fd) == 0;
    ::close(copy);
    return restored;
}

void CAtomicFileWriter::Cancel()
{
    if (m_fd >= 0 && !m_original.isEmpty() && !RestoreOriginal()) {
        // The file may be half written: its old bytes stay in the copy.
        m_error += QStringLiteral(" The old text of %1 is kept in %2.")
                       .arg(m_path, QString::fromLocal8Bit(m_original));
        m_original.clear();
    }
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    if (!m_original.isEmpty())
        ::unlink(m_original.constData());
    m_original.clear();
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
    const qsizetype mark = qsizetype(sizeof kSavingMark - 1);
    const qsizetype tail = mark + kRandomLetters;
    if (fileName.size() <= tail || fileName.mid(fileName.size() - tail, mark) != QLatin1String(kSavingMark))
        return false;
    for (const QChar c : fileName.right(kRandomLetters)) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    }
    const QString saved = fileName.left(fileName.size() - tail);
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
