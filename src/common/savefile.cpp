#include "common/savefile.h"
#include "common/diskpath.h"
#include "common/fileattributes.h"
#include "common/ownfolder.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace SaveNames;

namespace {

QString ErrnoText(int error = errno)
{
    return QString::fromLocal8Bit(strerror(error));
}

QByteArray BaseName(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The open file `fd` as a path for calls that take one: the file itself,
// whatever its name now is.
QByteArray DescriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return FileIdentity::Of(a).Is(b);
}

// The end of the links a path ends in: the file they lead to (which may
// not be there: a dangling link), or why it was not reached.
struct FollowedLinks {
    QByteArray path;
    bool dangling = false;
    QString refusal;
};

QString UserName(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    return user ? QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(user->pw_name)).arg(uid) : QString::number(uid);
}

// Follows the links at the end of `path` one by one, each read through the
// link checked, as the system follows them where it protects links: one
// that another user owns (not the folder's owner) in a folder that others
// may write is not followed, or whoever may put a link there would choose
// what the save writes. The folders on the way are the system's to follow.
FollowedLinks FollowLinks(QByteArray path)
{
    constexpr int kMostLinks = 40; // as the system allows
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        const QByteArray folderPath = FolderOf(path);
        const int folder = ::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int link = folder >= 0 ? ::openat(folder, BaseName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
        const bool missing = link < 0 && errno == ENOENT;
        struct stat linkInfo {}, folderInfo {};
        if (link < 0 || ::fstat(link, &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode) || ::fstat(folder, &folderInfo) != 0) {
            for (const int fd : {link, folder})
                if (fd >= 0)
                    ::close(fd);
            return {path, followed > 0 && missing, QString()};
        }
        const bool othersMayWrite = (folderInfo.st_mode & (S_ISVTX | S_IWOTH)) != 0;
        const bool foreign = linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folderInfo.st_uid;
        char target[PATH_MAX];
        const ssize_t length = othersMayWrite && foreign ? -1 : ::readlinkat(link, "", target, sizeof target - 1);
        const int readError = errno;
        ::close(link);
        ::close(folder);
        if (othersMayWrite && foreign)
            return {path, false,
                    QStringLiteral("%1 is a link that user %2 owns in a folder that others may write; the save does "
                                   "not follow it, and nothing was written")
                        .arg(QString::fromLocal8Bit(path), UserName(linkInfo.st_uid))};
        if (length <= 0)
            return {path, false, QString::fromLocal8Bit(strerror(length < 0 ? readError : ENOENT))};
        const QByteArray next(target, length);
        path = next.startsWith('/') ? next : folderPath + '/' + next;
    }
    return {path, false, QString::fromLocal8Bit(strerror(ELOOP))};
}

std::function<void(SaveStep)>& StepHook()
{
    static std::function<void(SaveStep)> hook;
    return hook;
}

void Step(SaveStep step)
{
    if (StepHook())
        StepHook()(step);
}

QByteArray WithRandomLetters(const QByteArray& name, const char* mark)
{
    QByteArray made = name + mark;
    for (int i = 0; i < kRandomLetters; ++i) {
        const quint32 r = QRandomGenerator::global()->bounded(52);
        made += char(r < 26 ? 'A' + r : 'a' + (r - 26));
    }
    return made;
}

// Creates "<name><mark><six random letters>" in `folder`, not there before,
// for reading and writing.
int CreateIn(int folder, const QByteArray& name, const char* mark, mode_t mode, QByteArray& made)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = WithRandomLetters(name, mark);
        const int fd = ::openat(folder, made.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            Step(SaveStep::Made);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies the whole of `from`, from its start, to `to` at its position:
// `from`'s own position is left alone. Answers the bytes copied, -1 with
// errno set.
qint64 CopyWhole(int from, int to)
{
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(from, &at, to, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return qint64(at);
        if (n > 0 || errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return -1;
        break; // this file system copies no ranges: by hand
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            return qint64(at);
        if (!WriteAll(to, QByteArrayView(buffer, got)))
            return -1;
        at += got;
    }
}

// Beside the file, its folder protects the copy of its old text as it
// protects the file, so the copy may be read as the file may: its group,
// its ACL and its mode. A root's copy of a user's file is that user's.
// A copy that cannot carry the file's group or its ACL stays the saver's
// alone: rights of its own would let in whoever the file shuts out (a user
// its ACL denies reads a copy open to others).
void LikeTheFile(int copy, int file, const struct stat& existing)
{
    const uid_t owner = ::geteuid() == 0 ? existing.st_uid : uid_t(-1);
    const bool carried = ::fchown(copy, owner, existing.st_gid) == 0
                         && CopyExtendedAttributes(DescriptorPath(file).constData(), copy);
    (void)::fchmod(copy, carried ? (existing.st_mode & 0777) | S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR);
}

} // namespace

void SetSaveStepHook(std::function<void(SaveStep)> hook)
{
    StepHook() = std::move(hook);
}

CAtomicFileWriter::CAtomicFileWriter(const QString& path, std::optional<FileIdentity> checked)
    : m_path(path), m_expected(checked)
{
}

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

QString ReplacedWhileSaved(const QString& path)
{
    return QStringLiteral("%1 was replaced by another file while it was saved; it was not written").arg(path);
}

QString CAtomicFileWriter::Replaced() const
{
    return ReplacedWhileSaved(m_path);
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
    const FollowedLinks followed = FollowLinks(m_target);
    if (!followed.refusal.isEmpty())
        return Fail(followed.refusal);
    // A dangling link is written over by a file of its own.
    const bool dangling = followed.dangling;
    if (!dangling)
        m_target = followed.path;
    m_name = BaseName(m_target);
    m_folder = ::open(FolderOf(m_target).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return Fail(QStringLiteral("the folder %1 cannot be opened: %2")
                        .arg(QString::fromLocal8Bit(FolderOf(m_target)), ErrnoText()));
    // The one check of the file: from here on it is reached through this
    // descriptor, and what stands under its name must be it.
    m_checked = ::openat(m_folder, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m_checked < 0 && errno == EACCES) // a file the user may write but not read
        m_checked = ::openat(m_folder, m_name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (m_checked < 0 && !(errno == ENOENT || (errno == ELOOP && dangling)))
        return Fail(errno == ELOOP ? Replaced() : ErrnoText());
    if (m_checked >= 0) {
        if (::fstat(m_checked, &m_existing) != 0)
            return Fail(ErrnoText());
        if (S_ISLNK(m_existing.st_mode) && !dangling)
            return Fail(Replaced());
        if (S_ISLNK(m_existing.st_mode))
            ::close(std::exchange(m_checked, -1));
        else if (!S_ISREG(m_existing.st_mode))
            return Fail(QStringLiteral("%1 is not a file").arg(m_path));
        else // set after the last write: a write clears the set-ID bits
            m_finalMode = m_existing.st_mode & 07777;
    }
    // Only the file the caller checked: not one put in its place since, not
    // one made where it went; where nothing was, nothing put there since.
    if (m_expected && (m_expected->IsNoFile() ? m_checked >= 0 : m_checked < 0 || !m_expected->Is(m_existing)))
        return Fail(Replaced());
    Step(SaveStep::Checked);
    m_road = ChooseRoad();
    if (m_road == Road::None)
        return false;
    return m_road == Road::RenamedOver || OpenInPlace();
}

CAtomicFileWriter::Road CAtomicFileWriter::ChooseRoad()
{
    if (m_checked < 0) {
        // A new file gets what the user's umask leaves of 0666.
        m_fd = CreateIn(m_folder, m_name, kSaving, 0666, m_temporary);
        if (m_fd >= 0)
            return Road::RenamedOver;
        Fail(errno == EEXIST ? QStringLiteral("no temporary file could be made beside %1").arg(m_path)
                             : FolderRefusal(errno));
        return Road::None;
    }
    if (m_existing.st_nlink == 1) {
        // Made for the saver alone, it is given the file's owner, group,
        // attributes and mode before a byte is written into it. Where they
        // cannot all be given, the file is written in place instead.
        m_fd = CreateIn(m_folder, m_name, kSaving, 0600, m_temporary);
        if (m_fd < 0 && errno == EROFS) {
            Fail(QStringLiteral("%1 is on a read-only file system").arg(m_path));
            return Road::None;
        }
        if (m_fd >= 0 && TakeOwnerOf() && CopyExtendedAttributes(DescriptorPath(m_checked).constData(), m_fd)) {
            if (::fchmod(m_fd, m_existing.st_mode & 0777) == 0)
                return Road::RenamedOver;
            Fail(ErrnoText());
            return Road::None;
        }
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
        if (!m_temporary.isEmpty())
            ::unlinkat(m_folder, m_temporary.constData(), 0);
        m_temporary.clear();
    }
    m_kept = CreateIn(m_folder, m_name, kSaving, 0600, m_keptName);
    if (m_kept >= 0) {
        m_keptFolder = ::fcntl(m_folder, F_DUPFD_CLOEXEC, 0);
        m_keptFolderPath = FolderOf(m_target);
        return Road::InPlaceCopyBeside;
    }
    const int besideFailure = errno;
    m_keptName.clear();
    QStringList failures;
    if (StartCopyInOwnFolder(failures))
        return Road::InPlaceCopyInTemporaryFolder;
    Fail(QStringLiteral("the folder %1 takes no new file (%2), and the old text could not be kept in a temporary "
                        "folder (%3)")
             .arg(QString::fromLocal8Bit(FolderOf(m_target)), ErrnoText(besideFailure),
                  failures.join(QStringLiteral("; "))));
    return Road::None;
}

bool CAtomicFileWriter::StartCopyInOwnFolder(QStringList& failures)
{
    for (const QString& temporary : TemporaryFolders()) {
        const COwnFolder own(temporary, true);
        if (own.IsOpen())
            m_kept = CreateIn(own.Fd(), m_name, kSaving, 0600, m_keptName);
        if (m_kept >= 0) {
            m_keptFolder = ::fcntl(own.Fd(), F_DUPFD_CLOEXEC, 0);
            m_keptFolderPath = own.Path();
            return true;
        }
        failures << QStringLiteral("%1: %2").arg(temporary, own.IsOpen() ? ErrnoText() : own.Error());
        m_keptName.clear();
    }
    return false;
}

QString CAtomicFileWriter::FolderRefusal(int failure) const
{
    return QStringLiteral("the folder %1 takes no new file: %2")
        .arg(QString::fromLocal8Bit(FolderOf(m_target)), ErrnoText(failure));
}

bool CAtomicFileWriter::TakeOwnerOf()
{
    struct stat made {};
    if (::fstat(m_fd, &made) != 0)
        return false;
    if (made.st_uid == m_existing.st_uid && made.st_gid == m_existing.st_gid)
        return true;
    return ::fchown(m_fd, m_existing.st_uid, m_existing.st_gid) == 0;
}

bool CAtomicFileWriter::OpenInPlace()
{
    // Opened once more to be written, following no link: it must be the
    // file checked, or another was put in its place meanwhile.
    m_fd = ::openat(m_folder, m_name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return Fail(errno == ELOOP ? Replaced() : ErrnoText());
    struct stat opened {};
    if (::fstat(m_fd, &opened) != 0 || !SameFile(opened, m_existing)) {
        ::close(std::exchange(m_fd, -1));
        return Fail(Replaced());
    }
    Step(SaveStep::Opened);
    return KeepOldText();
}

bool CAtomicFileWriter::KeepOldText()
{
    const qint64 copied = CopyWhole(m_fd, m_kept);
    if (copied < 0 || ::fsync(m_kept) != 0) {
        const QString why = ErrnoText();
        return Fail(QStringLiteral("the old text of %1 could not be kept in %2: %3")
                        .arg(m_path, QString::fromLocal8Bit(m_keptFolderPath), why));
    }
    m_originalSize = copied;
    if (m_road == Road::InPlaceCopyBeside)
        LikeTheFile(m_kept, m_checked, m_existing);
    Step(SaveStep::CopyWritten);
    if (!NameKeptCopy())
        return Fail(QStringLiteral("the old text of %1 could not be kept in %2: %3")
                        .arg(m_path, QString::fromLocal8Bit(m_keptFolderPath), ErrnoText()));
    if (m_road == Road::InPlaceCopyInTemporaryFolder) {
        const QByteArray record = m_keptName + kRecord;
        if (::symlinkat(ResolvedFolders(m_target).constData(), m_keptFolder, record.constData()) != 0)
            return Fail(QStringLiteral("the old text of %1 could not be kept in %2: %3")
                            .arg(m_path, QString::fromLocal8Bit(m_keptFolderPath), ErrnoText()));
        m_record = record;
    }
    m_keptWhole = true;
    Step(SaveStep::OldTextKept);
    return true;
}

// The copy gets its kept name only now that it holds the whole old text; a
// name someone else made meanwhile is never written over.
bool CAtomicFileWriter::NameKeptCopy()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = WithRandomLetters(m_name, kOriginal);
        int renamed = ::renameat2(m_keptFolder, m_keptName.constData(), m_keptFolder, name.constData(), RENAME_NOREPLACE);
        if (renamed != 0 && errno == EINVAL) { // a file system without that flag: a second link, then one name less
            renamed = ::linkat(m_keptFolder, m_keptName.constData(), m_keptFolder, name.constData(), 0);
            if (renamed == 0)
                ::unlinkat(m_keptFolder, m_keptName.constData(), 0);
        }
        if (renamed != 0 && errno == EEXIST)
            continue;
        if (renamed != 0)
            return false;
        m_keptName = name;
        struct stat named {}, copy {};
        if (::fstatat(m_keptFolder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(m_kept, &copy) == 0
            && SameFile(named, copy))
            return true;
        m_keptName.clear(); // another's file was moved there: not ours to remove
        errno = EEXIST;
        return false;
    }
    errno = EEXIST;
    return false;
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
    return InPlace() && errno == EPERM;
}

bool CAtomicFileWriter::StillTheFileChecked() const
{
    struct stat named {};
    return ::fstatat(m_folder, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, m_existing);
}

bool CAtomicFileWriter::Commit()
{
    if (m_fd < 0)
        return false;
    Step(SaveStep::Committing);
    if (InPlace()) {
        // The file ends where the new bytes end.
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(m_fd, end) != 0 || !PutFinalMode() || ::fsync(m_fd) != 0
            || ::fstat(m_fd, &m_written) != 0)
            return Fail(ErrnoText());
        // Written where nobody finds it when another file took its name.
        if (!StillTheFileChecked())
            return Fail(Replaced());
        ::close(std::exchange(m_fd, -1));
        DropKeptCopy();
        CloseAll();
        return true;
    }
    if (!PutFinalMode() || ::fsync(m_fd) != 0)
        return Fail(ErrnoText());
    if (m_checked >= 0 && !StillTheFileChecked())
        return Fail(Replaced());
    // A handle that only reads keeps the file in sight across the rename,
    // for its times after it, and adds no close-after-write under the
    // file's own name.
    const int watch = ::openat(m_folder, m_temporary.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool closed = ::close(std::exchange(m_fd, -1)) == 0;
    if (!closed || ::renameat(m_folder, m_temporary.constData(), m_folder, m_name.constData()) != 0) {
        m_error = ErrnoText();
        if (watch >= 0)
            ::close(watch);
        Cancel();
        return false;
    }
    m_temporary.clear();
    if (watch >= 0) {
        ::fstat(watch, &m_written);
        ::close(watch);
    } else {
        ::fstatat(m_folder, m_name.constData(), &m_written, 0);
    }
    CloseAll();
    return true;
}

bool CAtomicFileWriter::RestoreOriginal()
{
    return ::lseek(m_fd, 0, SEEK_SET) == 0 && CopyWhole(m_kept, m_fd) == m_originalSize
           && ::ftruncate(m_fd, off_t(m_originalSize)) == 0 && PutFinalMode() && ::fsync(m_fd) == 0;
}

void CAtomicFileWriter::DropKeptCopy()
{
    if (m_keptFolder >= 0) {
        if (!m_keptName.isEmpty())
            ::unlinkat(m_keptFolder, m_keptName.constData(), 0);
        if (!m_record.isEmpty())
            ::unlinkat(m_keptFolder, m_record.constData(), 0);
    }
    m_keptName.clear();
    m_record.clear();
    m_keptWhole = false;
}

void CAtomicFileWriter::CloseAll()
{
    for (int* fd : {&m_fd, &m_kept, &m_keptFolder, &m_checked, &m_folder}) {
        if (*fd >= 0)
            ::close(std::exchange(*fd, -1));
    }
    m_road = Road::None;
}

void CAtomicFileWriter::Cancel()
{
    if (m_fd >= 0 && m_keptWhole && !RestoreOriginal()) {
        // The file may be half written: its old bytes stay in the copy.
        m_error += QStringLiteral(" The old text of %1 is kept in %2.")
                       .arg(m_path, QString::fromLocal8Bit(m_keptFolderPath + '/' + m_keptName));
        m_keptName.clear();
        m_record.clear();
    }
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty() && m_folder >= 0)
        ::unlinkat(m_folder, m_temporary.constData(), 0);
    m_temporary.clear();
    DropKeptCopy();
    CloseAll();
}

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                        std::optional<FileIdentity> checked)
{
    CAtomicFileWriter file(path, checked);
    if (file.Open() && file.Write(bytes) && file.Commit())
        return true;
    if (error)
        *error = file.ErrorString();
    return false;
}
