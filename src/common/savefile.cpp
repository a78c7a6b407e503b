#include "common/savefile.h"
#include "common/diskpath.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Six random letters of both cases, as IsInterruptedSaveName expects.
QByteArray RandomLetters()
{
    QByteArray letters(6, 'a');
    QRandomGenerator* random = QRandomGenerator::global();
    for (char& c : letters) {
        const int n = int(random->bounded(52));
        c = char(n < 26 ? 'a' + n : 'A' + n - 26);
    }
    letters[0] = char('a' + random->bounded(26));
    letters[1] = char('A' + random->bounded(26));
    return letters;
}

} // namespace

bool CSaveFile::Fail(int error)
{
    m_error = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

bool CSaveFile::open()
{
    cancelWriting();
    m_target = DiskPath::Bytes(m_path);
    if (m_target.isEmpty())
        return Fail(ENOENT);
    struct stat old;
    const bool exists = ::lstat(m_target.constData(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode)) {
        if (char* target = ::realpath(m_target.constData(), nullptr)) {
            m_target = target;
            std::free(target);
        }
    }
    const bool replaces = ::stat(m_target.constData(), &old) == 0;
    if (replaces && S_ISDIR(old.st_mode))
        return Fail(EISDIR);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temporary = m_target + '.' + RandomLetters();
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return Fail(error);
    }
    if (replaces && ::fchmod(m_fd, old.st_mode & 07777) != 0) {
        const int error = errno;
        cancelWriting();
        return Fail(error);
    }
    m_error.clear();
    return true;
}

bool CSaveFile::write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return Fail(EBADF);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return Fail(written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
    return true;
}

bool CSaveFile::commit()
{
    if (m_fd < 0)
        return Fail(EBADF);
    const bool synced = ::fsync(m_fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    const int closeError = errno;
    m_fd = -1;
    if (!synced || !closed) {
        cancelWriting();
        return Fail(!synced ? syncError : closeError);
    }
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        const int error = errno;
        cancelWriting();
        return Fail(error);
    }
    m_temporary.clear();
    return true;
}

void CSaveFile::cancelWriting()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    CSaveFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions)
{
    constexpr qsizetype kRandom = 6;
    if (fileName.size() < kRandom + 2 || fileName.at(fileName.size() - kRandom - 1) != QLatin1Char('.'))
        return false;
    const QString random = fileName.right(kRandom);
    bool lower = false;
    bool upper = false;
    for (QChar c : random) {
        if (c < QLatin1Char('A') || c > QLatin1Char('z') || (c > QLatin1Char('Z') && c < QLatin1Char('a')))
            return false;
        (c >= QLatin1Char('a') ? lower : upper) = true;
    }
    if (!lower || !upper)
        return false;
    const QString saved = fileName.left(fileName.size() - kRandom - 1);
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
