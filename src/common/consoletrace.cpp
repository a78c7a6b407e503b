#include "common/consoletrace.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTrace, "quibex.trace", QtWarningMsg)

namespace {

// Ours and open to no one else (no group or other permission bits).
bool OwnerOnly(const struct stat& st) { return st.st_uid == geteuid() && (st.st_mode & 077) == 0; }

// Looked up on every call, so a console started or closed while the program
// runs is picked up at once.
void SendToConsole(const char* text, size_t length)
{
    const QByteArray path = QFile::encodeName(TraceConsolePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(TraceConsolePath()).path());
    sockaddr_un addr{};
    if (path.size() >= qsizetype(sizeof addr.sun_path))
        return;
    struct stat socketStat {};
    struct stat folderStat {};
    if (lstat(path.constData(), &socketStat) != 0 || !S_ISSOCK(socketStat.st_mode) || !OwnerOnly(socketStat)
        || lstat(folder.constData(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) || !OwnerOnly(folderStat))
        return;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const socklen_t addrLength = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);

    // The text and its terminator, at most 255 characters of it.
    char block[256] = {};
    const size_t copied = std::min<size_t>(length, 255);
    memcpy(block, text, copied);
    (void)sendto(fd, block, copied + 1, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr), addrLength);
    close(fd);
}

} // namespace

QString TraceConsolePath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder + QLatin1Char('/') + QLatin1String(kTraceConsoleName);
}

void ConsoleTrace(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    const size_t length = strnlen(buffer, sizeof buffer - 1);

    qCDebug(lcTrace, "%s", buffer);
    if (length > 256)
        return;
    SendToConsole(buffer, length);
}
