#include "common/consoletrace.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTrace, "quibex.trace", QtWarningMsg)

namespace {

// Ours and open to no one else (no group or other permission bits).
bool OwnerOnly(const struct stat& st) { return st.st_uid == geteuid() && (st.st_mode & 077) == 0; }

// The console's address and folder. XDG_RUNTIME_DIR is read on every call
// (it is what names the place); Qt's fallback folder is looked up once.
struct ConsolePlace {
    char path[sizeof(sockaddr_un::sun_path)];
    size_t folderLength;
};

const char* ConsoleFolder()
{
    const char* folder = getenv("XDG_RUNTIME_DIR");
    if (!folder || !*folder) {
        static const QByteArray fallback =
            QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        folder = fallback.constData();
    }
    return folder;
}

bool FindConsolePlace(const char* folder, ConsolePlace& place)
{
    const size_t folderLength = strlen(folder);
    const size_t nameLength = strlen(kTraceConsoleName);
    if (folderLength + 1 + nameLength >= sizeof place.path)
        return false;
    memcpy(place.path, folder, folderLength);
    place.path[folderLength] = '/';
    memcpy(place.path + folderLength + 1, kTraceConsoleName, nameLength + 1);
    place.folderLength = folderLength;
    return true;
}

// A console is looked for at most once a second per thread while none is
// in its folder: a flood of texts costs a clock read each, and a console
// started while the program runs is picked up within the second. Once
// something is at the place it is checked on every text (within a burst,
// once per burst), so a socket whose owner or permissions change is not
// written to after the text or burst in which that happened.
struct Absent {
    char folder[sizeof(sockaddr_un::sun_path)] = {};
    timespec retry{};
};

bool Before(const timespec& a, const timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Is a console listening: a socket of the user's alone, in a folder of the
// user's alone.
bool ConsoleListens(ConsolePlace& place)
{
    thread_local Absent absent;
    const char* folder = ConsoleFolder();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    if (Before(now, absent.retry) && strcmp(absent.folder, folder) == 0)
        return false;
    if (!FindConsolePlace(folder, place))
        return false;
    struct stat socketStat {};
    if (lstat(place.path, &socketStat) != 0) {
        memcpy(absent.folder, place.path, place.folderLength);
        absent.folder[place.folderLength] = '\0';
        absent.retry = {now.tv_sec + 1, now.tv_nsec};
        return false;
    }
    absent.retry = {};
    if (!S_ISSOCK(socketStat.st_mode) || !OwnerOnly(socketStat))
        return false;
    char folderCopy[sizeof place.path];
    memcpy(folderCopy, place.path, place.folderLength);
    folderCopy[place.folderLength] = '\0';
    struct stat folderStat {};
    return lstat(folderCopy, &folderStat) == 0 && S_ISDIR(folderStat.st_mode) && OwnerOnly(folderStat);
}

// The look a burst shares.
struct Burst {
    int depth = 0;
    bool looked = false;
    bool listens = false;
    ConsolePlace place;
};

thread_local Burst t_burst;

bool ConsoleListensInBurst(ConsolePlace& place)
{
    if (t_burst.depth == 0)
        return ConsoleListens(place);
    if (!t_burst.looked) {
        t_burst.listens = ConsoleListens(t_burst.place);
        t_burst.looked = true;
    }
    if (t_burst.listens)
        place = t_burst.place;
    return t_burst.listens;
}

// One socket for the program's life, opened at the first text a console gets.
int ConsoleSocket()
{
    static const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return fd;
}

void SendToConsole(const ConsolePlace& place, const char* text, size_t length)
{
    const int fd = ConsoleSocket();
    if (fd < 0)
        return;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t pathLength = strlen(place.path);
    memcpy(addr.sun_path, place.path, pathLength);
    const socklen_t addrLength = socklen_t(offsetof(sockaddr_un, sun_path) + pathLength + 1);

    // The text and its terminator, at most 255 characters of it.
    char block[256] = {};
    const size_t copied = std::min<size_t>(length, 255);
    memcpy(block, text, copied);
    (void)sendto(fd, block, copied + 1, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr), addrLength);
}

} // namespace

ConsoleTraceBurst::ConsoleTraceBurst()
{
    ++t_burst.depth;
}

ConsoleTraceBurst::~ConsoleTraceBurst()
{
    if (--t_burst.depth == 0)
        t_burst.looked = false;
}

void ConsoleTrace(const char* format, ...)
{
    const bool debugOn = lcTrace().isDebugEnabled();
    ConsolePlace place;
    const bool consoleOn = ConsoleListensInBurst(place);
    if (!debugOn && !consoleOn)
        return; // no one listens: the text is not even formatted

    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    const size_t length = strnlen(buffer, sizeof buffer - 1);

    if (debugOn)
        qCDebug(lcTrace, "%s", buffer);
    if (consoleOn && length <= 256)
        SendToConsole(place, buffer, length);
}
