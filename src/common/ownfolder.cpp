/*
 * Finds or makes a folder private to this user inside shared temporary folders, and works on it
 * only through descriptors. COwnFolder opens the shared folder and tries "quibex-<uid>", then
 * numbered alternates. It keeps the first name that opens as a real directory owned by this user,
 * narrowing the mode to 0700 when needed; otherwise it keeps an errno for Error.
 * ExistingOwnFolders walks the same names in every temporary folder, each folder once.
 * RemoveEntryAt and NamesInFolder empty and delete trees relative to open descriptors.
 */
#include "common/ownfolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Alternates after the plain name: attempts run 0 to 7, eight names in all.
constexpr int kOtherNames = 7;

QByteArray OwnFolderName(int attempt)
{
    QByteArray name = "quibex-" + QByteArray::number(::geteuid());
    if (attempt > 0)
        name += '.' + QByteArray::number(attempt);
    return name;
}

// Whether the folder open as `fd` is this user's alone; one of this user's
// whose rights were widened is narrowed again.
bool IsOwn(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // A folder with any group or other bits set counts as its own only if fchmod narrows it.
    return (info.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0;
}

int OpenFolderAt(int folder, const QByteArray& name)
{
    // O_NOFOLLOW makes a symbolic link put under the name fail to open, rather than lead
    // elsewhere.
    return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

QStringList TemporaryFolders()
{
    QStringList folders;
    for (const QString& folder : {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"),
                                  QStringLiteral("/dev/shm")}) {
        const QString clean = QDir::cleanPath(folder);
        if (!folder.isEmpty() && QDir::isAbsolutePath(clean) && clean != QLatin1String("/") && !folders.contains(clean))
            folders << clean;
    }
    return folders;
}

COwnFolder::COwnFolder(const QString& temporary, bool make) : m_path(QFile::encodeName(temporary))
{
    // O_PATH is enough: the shared folder is only a base for mkdirat and openat, never listed.
    const int shared = ::open(m_path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (shared < 0) {
        m_error = errno;
        return;
    }
    m_error = ENOENT;
    for (int attempt = 0; attempt <= kOtherNames; ++attempt) {
        const QByteArray name = OwnFolderName(attempt);
        // EEXIST is expected here, because the name may already be this user's folder; the open
        // below decides.
        const int makeError = !make || ::mkdirat(shared, name.constData(), 0700) == 0 ? 0 : errno;
        const int fd = OpenFolderAt(shared, name);
        if (fd >= 0 && IsOwn(fd)) {
            m_fd = fd;
            m_path += '/' + name;
            break;
        }
        if (fd >= 0) {
            ::close(fd);
            m_error = EEXIST; // another user's name
            continue;
        }
        const int openError = errno;
        // A real mkdir failure, such as EACCES, says more than the ENOENT the open then gives;
        // otherwise the open's error stands.
        m_error = makeError != 0 && makeError != EEXIST ? makeError : openError;
        if (openError == ENOENT)
            break; // not there, and not to be made
    }
    ::close(shared);
}

COwnFolder::~COwnFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

COwnFolder::COwnFolder(COwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_path(std::move(other.m_path))
{
}

QString COwnFolder::Error() const
{
    return QString::fromLocal8Bit(strerror(m_error));
}

std::vector<COwnFolder> ExistingOwnFolders()
{
    std::vector<COwnFolder> folders;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (const QString& temporary : TemporaryFolders()) {
        const QByteArray sharedPath = QFile::encodeName(temporary);
        const int shared = ::open(sharedPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // A shared folder that cannot be opened yields no attempts.
        for (int attempt = 0; shared >= 0 && attempt <= kOtherNames; ++attempt) {
            const QByteArray name = OwnFolderName(attempt);
            const int fd = OpenFolderAt(shared, name);
            struct stat info {};
            if (fd < 0)
                continue;
            // Equal device and inode means one folder reached by two paths, for instance a TMPDIR
            // that links to /tmp; it is listed only once.
            if (!IsOwn(fd) || ::fstat(fd, &info) != 0
                || std::find(seen.begin(), seen.end(), std::pair(info.st_dev, info.st_ino)) != seen.end()) {
                ::close(fd);
                continue;
            }
            seen.emplace_back(info.st_dev, info.st_ino);
            // Made through the private constructor, so m_error stays 0 for these.
            folders.push_back(COwnFolder(fd, sharedPath + '/' + name));
        }
        if (shared >= 0)
            ::close(shared);
    }
    return folders;
}

bool RemoveEntryAt(int folder, const QByteArray& name)
{
    // Without AT_REMOVEDIR this removes files and links only; a folder fails with EISDIR or EPERM,
    // and only those errors lead to descending into it.
    if (::unlinkat(folder, name.constData(), 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    // O_NOFOLLOW again: a name swapped for a link since the failed unlink is not entered.
    const int inner = OpenFolderAt(folder, name);
    if (inner < 0)
        return false;
    bool emptied = true;
    // The call comes before "&& emptied", so every entry is still tried after one fails.
    for (const QByteArray& entry : NamesInFolder(inner))
        emptied = RemoveEntryAt(inner, entry) && emptied;
    ::close(inner);
    // The folder itself goes only when everything inside it went.
    return emptied && ::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0;
}

QList<QByteArray> NamesInFolder(int folder)
{
    QList<QByteArray> names;
    // A fresh descriptor for ".": fdopendir takes the descriptor it is given and closedir closes
    // it, so the caller's `folder` stays open.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}
