// A peer of the program's hand-over channel that no later start would be.
// Given what to be and the channel's socket, it does that one thing, prints
// "ready" and what it managed, and holds its connections until it is ended:
//   idle   1,100 connections that never send a byte
//   flood  one connection with 80 KB of empty hand-overs, never reading
//   count  one connection with four bytes: a list count and no list
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kIdleConnections = 1100;

int Connect(const char* path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Neither a full listen queue nor a full socket keeps the peer for long.
    const timeval patience{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

long SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return long(done);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s idle|flood|count <socket>\n", argv[0]);
        return 2;
    }
    const std::string what = argv[1];
    const char* path = argv[2];
    std::vector<int> held;
    if (what == "idle") {
        // More connections than the program may have files.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        for (int i = 0; i < kIdleConnections; ++i)
            if (const int fd = Connect(path); fd >= 0)
                held.push_back(fd);
        printf("ready connections=%zu\n", held.size());
    } else if (what == "flood" || what == "count") {
        const int fd = Connect(path);
        if (fd < 0) {
            printf("no connection: %s\n", strerror(errno));
            return 1;
        }
        held.push_back(fd);
        // An empty list is its count, 0; the count alone claims 178,956,970
        // names, four gigabytes of lists.
        const std::string bytes =
            what == "flood" ? std::string(80 * 1024, '\0') : std::string("\x0a\xaa\xaa\xaa", 4);
        printf("ready sent=%ld\n", SendAll(fd, bytes));
    } else {
        fprintf(stderr, "no such peer: %s\n", what.c_str());
        return 2;
    }
    fflush(stdout);
    signal(SIGTERM, [](int) { _exit(0); });
    for (;;)
        pause();
}
