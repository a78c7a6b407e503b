#pragma once
// Files of another user, and work done as another user, for tests that run
// as root: a file owned by kOwner (group kGroup), and kMember, a user whose
// only group is kGroup. None of them needs to exist in /etc/passwd.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace otheruser {

constexpr uid_t kOwner = 12345;
constexpr uid_t kMember = 12346;
constexpr gid_t kGroup = 23456;

inline bool IsRoot() { return ::geteuid() == 0; }

// Skips the test where it cannot give files away or switch users.
#define SKIP_UNLESS_ROOT()                                                                  \
    do {                                                                                    \
        if (!otheruser::IsRoot())                                                           \
            GTEST_SKIP() << "only root can give files to other users and act as them";    \
    } while (0)

inline struct stat StatOf(const QString& path)
{
    struct stat info {};
    ::stat(path.toUtf8().constData(), &info);
    return info;
}

// Gives the file (or folder) to `uid`:`gid` with `mode`.
inline void Give(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray bytes = path.toUtf8();
    ASSERT_EQ(::chown(bytes.constData(), uid, gid), 0) << bytes.constData();
    ASSERT_EQ(::chmod(bytes.constData(), mode), 0) << bytes.constData();
}

// Runs `work` in a child process as `uid` with `gid` its only group, and
// answers what it answered ("(child failed)" when the child could not
// switch or died). The test process keeps its own ids.
inline QByteArray RunAs(uid_t uid, gid_t gid, const std::function<QByteArray()>& work)
{
    int out[2];
    if (::pipe(out) != 0)
        return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::setgroups(1, &gid) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        const QByteArray answer = work();
        const bool written = ::write(out[1], answer.constData(), size_t(answer.size())) == answer.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(out[1]);
    QByteArray answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        answer.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : QByteArray("(child failed)");
}

// The setpriv words that start a program as `uid` with `gid` its only group.
inline QStringList SetprivAs(uid_t uid, gid_t gid)
{
    return {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
            QStringLiteral("--groups=%1").arg(gid)};
}

} // namespace otheruser
