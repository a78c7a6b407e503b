/*
 * Runs a program through posix_spawnp, with stdin from /dev/null and stdout and stderr either
 * piped back or sent to /dev/null. It then loops on poll over the output pipe, a pidfd for the
 * child and the OutsideWaits descriptor. Each pass first reaps with WNOHANG. The loop ends when
 * the child has exited and its pipe is drained, when the time runs out, or when waits are
 * abandoned. A child still running at the end goes, with its pipe, to a detached thread that
 * drains and reaps it.
 */
#include "common/processlauncher.h"
#include "common/outsidewaits.h"

#include <QFile>
#include <QDir>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    // The pidfd turns readable when the child exits, so poll wakes on exit. The result is -1 where
    // the call is unknown, and then the loop looks again every 10 ms.
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Leaves a child that outlived its wait to a background thread that drains
// its output (so it never blocks on a full pipe) and reaps it.
void ReapLater(pid_t pid, int outFd)
{
    std::thread([pid, outFd] {
        if (outFd >= 0) {
            char buf[4096];
            while (true) {
                const ssize_t n = read(outFd, buf, sizeof buf);
                if (n > 0 || (n < 0 && errno == EINTR))
                    continue;
                break;
            }
            close(outFd);
        }
        int status = 0;
        // A blocking reap, retried across signals, so the child leaves no zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

ProcessResult RunProgram(const QString& program, const QStringList& args, const ProcessOptions& options)
{
    ProcessResult result;
    if (OutsideWaits::Abandoned())
        return result;

    std::vector<QByteArray> argBytes;
    // The program name uses the file-name encoding; the arguments go as UTF-8.
    argBytes.push_back(QFile::encodeName(program));
    for (const QString& a : args)
        argBytes.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both ends out of other programs; the dup2 copies onto 1 and 2 in the child
    // do not carry the flag.
    if (options.captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (options.captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    const QByteArray folder = QFile::encodeName(options.workingFolder);
    if (!options.workingFolder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());

    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end at once, so read sees end of file once the child's side is
    // closed.
    if (pipeFds[1] >= 0)
        close(pipeFds[1]);
    if (rc != 0) {
        if (pipeFds[0] >= 0)
            close(pipeFds[0]);
        return result;
    }
    result.started = true;

    const int outFd = pipeFds[0];
    const int pidFd = OpenPidFd(pid);
    bool outOpen = outFd >= 0;
    bool exited = false;
    int status = 0;
    QElapsedTimer clock;
    clock.start();

    while (true) {
        if (!exited) {
            const pid_t w = waitpid(pid, &status, WNOHANG);
            // ECHILD means the child was already reaped; it counts as exited, with code -1.
            if (w == pid || (w < 0 && errno == ECHILD)) {
                exited = true;
                result.exitCode = w == pid ? ExitCodeOf(status) : -1;
            }
        }
        // An exit alone does not end the loop while captured output may still wait in the pipe.
        if (exited && !outOpen)
            break;

        int waitMs = -1;
        if (options.timeoutMs >= 0) {
            const qint64 left = options.timeoutMs - clock.elapsed();
            // The bound runs from the spawn over the whole loop: for example, 10000 ms with 9990
            // elapsed polls at most 10 ms.
            if (left <= 0)
                break;
            waitMs = int(left);
        }
        pollfd fds[3];
        int count = 0;
        if (outOpen)
            fds[count++] = {outFd, POLLIN, 0};
        if (!exited && pidFd >= 0)
            fds[count++] = {pidFd, POLLIN, 0};
        // Added last, so fds[0] is the pipe whenever outOpen holds.
        fds[count++] = {OutsideWaits::Descriptor(), POLLIN, 0};
        if (!exited && pidFd < 0) // no pidfd: look again shortly
            waitMs = waitMs < 0 ? 10 : std::min(waitMs, 10);
        const int ready = poll(fds, nfds_t(count), waitMs);
        // EINTR only starts another pass.
        if ((ready < 0 && errno != EINTR) || OutsideWaits::Abandoned())
            break;
        if (outOpen && ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[8192];
            const ssize_t n = read(outFd, buf, sizeof buf);
            if (n > 0) {
                // Reading goes on past maxOutput so the child never blocks; only the first bytes
                // are kept. For example, with maxOutput 100, 90 held and 50 read, 10 are appended.
                const qsizetype room = options.maxOutput - result.output.size();
                if (room > 0)
                    result.output.append(buf, std::min<qsizetype>(room, n));
            } else if (n == 0 || errno != EINTR) {
                outOpen = false;
            }
        }
    }

    if (pidFd >= 0)
        close(pidFd);
    result.finished = exited;
    if (exited) {
        if (outFd >= 0)
            close(outFd);
    } else {
        // An open pipe goes to the thread, which closes it; a finished one is closed here.
        ReapLater(pid, outOpen ? outFd : -1);
        if (!outOpen && outFd >= 0)
            close(outFd);
    }
    return result;
}

QString FileOperand(const QString& path)
{
    return path.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + path : path;
}
