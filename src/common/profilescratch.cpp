#include "common/profilescratch.h"
#include "common/ownfolder.h"
#include "common/savefile.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFolderPrefix[] = "profile.";

QString ScratchErrorText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// A folder for one copy, "profile.<pid>.XXXXXX" in this user's own folder,
// made and reached through the own folder's descriptor: a name in the
// shared temporary folder that someone changes meanwhile leads nowhere
// else. Removed with what it holds when it goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const QString& temporary) : m_own(temporary, true)
    {
        if (!m_own.IsOpen()) {
            m_why = m_own.Error();
            return;
        }
        // A path of its own for each copy (QSettings keeps files it read by
        // their paths).
        const QByteArray own = "/proc/self/fd/" + QByteArray::number(m_own.Fd()) + '/';
        QByteArray made = own + kFolderPrefix + QByteArray::number(::getpid()) + ".XXXXXX";
        if (!::mkdtemp(made.data())) {
            m_why = ScratchErrorText(errno);
            return;
        }
        m_name = made.mid(own.size());
        m_path = made;
    }
    ~ScratchFolder()
    {
        if (!m_name.isEmpty())
            RemoveEntryAt(m_own.Fd(), m_name);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The copy `bytes` in it, read back; its path, or empty and `why`.
    QString MakeCopy(const QByteArray& bytes, QString* why) const
    {
        if (m_path.isEmpty()) {
            *why = m_why;
            return QString();
        }
        const QByteArray copy = m_path + "/profile.ini";
        const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        bool written = fd >= 0 && WriteAll(fd, bytes);
        int error = errno;
        if (fd >= 0 && ::close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (!written) {
            *why = ScratchErrorText(error);
            return QString();
        }
        const std::optional<QByteArray> back = ReadWholeFile(copy, &error);
        if (!back) {
            *why = ScratchErrorText(error);
            return QString();
        }
        if (*back != bytes) {
            *why = QStringLiteral("the copy did not read back whole");
            return QString();
        }
        return QFile::decodeName(copy);
    }

private:
    COwnFolder m_own;
    QByteArray m_name; // in the own folder
    QByteArray m_path; // through the own folder's descriptor
    QString m_why;
};

} // namespace

bool WorkOnScratchCopy(const QByteArray& bytes, const std::function<bool(const QString& copy, QString* why)>& work,
                       QString* why)
{
    QStringList failures;
    for (const QString& folder : TemporaryFolders()) {
        QString failure;
        const ScratchFolder scratch(folder);
        const QString copy = scratch.MakeCopy(bytes, &failure);
        if (!copy.isEmpty() && work(copy, &failure))
            return true;
        failures << folder + QStringLiteral(": ") + failure;
    }
    if (why)
        *why = QStringLiteral("no temporary folder took a copy of it (%1)").arg(failures.join(QStringLiteral("; ")));
    return false;
}

void RemoveStaleScratchCopies()
{
    static const QRegularExpression name(QStringLiteral("^profile\\.(\\d+)\\.[A-Za-z0-9]{6}$"));
    const time_t now = ::time(nullptr);
    for (const COwnFolder& own : ExistingOwnFolders()) {
        for (const QByteArray& entry : NamesInFolder(own.Fd())) {
            const QRegularExpressionMatch match = name.match(QString::fromLatin1(entry));
            struct stat info {};
            if (!match.hasMatch() || ::fstatat(own.Fd(), entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
                || !S_ISDIR(info.st_mode) || now - info.st_mtime < 60)
                continue;
            const pid_t pid = pid_t(match.captured(1).toLong());
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                RemoveEntryAt(own.Fd(), entry);
        }
    }
}
