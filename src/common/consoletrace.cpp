#include "common/consoletrace.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTrace, "quibex.trace", QtWarningMsg)

namespace {

// Looked up on every call, so a console started or closed while the program
// runs is picked up at once.
void SendToConsole(const char* text, size_t length)
{
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const size_t nameLength = strlen(kTraceConsoleName);
    memcpy(addr.sun_path + 1, kTraceConsoleName, nameLength); // abstract: leading NUL
    const socklen_t addrLength = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + nameLength);

    // The text and its terminator, at most 255 characters of it.
    char block[256] = {};
    const size_t copied = std::min<size_t>(length, 255);
    memcpy(block, text, copied);
    (void)sendto(fd, block, copied + 1, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr), addrLength);
    close(fd);
}

} // namespace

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
