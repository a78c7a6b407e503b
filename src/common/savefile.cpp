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
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray name = m_target + kSavingMark;
        for (int i = 0; i < kRandomLetters; ++i) {
            const quint32 r = QRandomGenerator::global()->bounded(52);
            name += char(r < 26 ? 'A' + r : 'a' + (r - 26));
        }
        // A new file gets what the user's umask leaves of 0666.
        m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            return Fail(ErrnoText());
    }
    if (m_fd < 0)
        return Fail(QStringLiteral("no temporary file could be made beside %1").arg(m_path));
    if (exists && ::fchmod(m_fd, existing.st_mode & 07777) != 0)
        return Fail(ErrnoText());
    return true;
}

bool CAtomicFileWriter::SetOwnerOnly()
{
    return m_fd >= 0 && (::fchmod(m_fd, 0600) == 0 || Fail(ErrnoText()));
}

bool CAtomicFileWriter::Write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return false;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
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
    if (::fsync(m_fd) != 0)
        return Fail(ErrnoText());
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        m_error = ErrnoText();
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return false;
    }
    if (::rename(m_temporary.constData(), m_target.constData()) != 0) {
        m_error = ErrnoText();
        ::unlink(m_temporary.constData());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    return true;
}

void CAtomicFileWriter::Cancel()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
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
