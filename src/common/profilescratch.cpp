#include "common/profilescratch.h"
#include "common/ownfolder.h"
#include "common/savefile.h"

#include <QDir>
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

// Makes a folder for the copy in `folder` and the copy in it, read back;
// the copy's path, or its folder's path and `why` (empty when no folder
// could be made).
QString MakeCopy(const QString& folder, const QByteArray& bytes, QString* copyFolder, QString* why)
{
    const COwnFolder own(folder, true);
    if (!own.IsOpen()) {
        *why = own.Error();
        return QString();
    }
    QByteArray made = own.Path() + '/' + kFolderPrefix + QByteArray::number(::getpid()) + ".XXXXXX";
    if (!::mkdtemp(made.data())) {
        *why = ScratchErrorText(errno);
        return QString();
    }
    *copyFolder = QFile::decodeName(made);
    const QByteArray copy = made + "/profile.ini";
    const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

} // namespace

bool WorkOnScratchCopy(const QByteArray& bytes, const std::function<bool(const QString& copy, QString* why)>& work,
                       QString* why)
{
    QStringList failures;
    for (const QString& folder : TemporaryFolders()) {
        QString copyFolder, failure;
        const QString copy = MakeCopy(folder, bytes, &copyFolder, &failure);
        const bool done = !copy.isEmpty() && work(copy, &failure);
        if (!copyFolder.isEmpty())
            QDir(copyFolder).removeRecursively();
        if (done)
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
                QDir(QFile::decodeName(own.Path() + '/' + entry)).removeRecursively();
        }
    }
}
