// A later start's arguments reach the program that holds the folder however
// the bytes are cut, over a socket no other user can reach, also where a
// killed program left its socket file behind.
#include "common/streamsocket.h"
#include "mframe/shell/programfolderlock.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// A socket file whose program is gone, as a kill leaves it.
void LeaveDeadSocket(const QByteArray& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(fd);
}

} // namespace

TEST(ProgramFolderLockTest, HandOverInAnyPiecesReachesTheHolderOnce)
{
    const QStringList arguments = {QStringLiteral("--open"), QStringLiteral("/tmp/a plan/Prüfung.plan")};
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
    struct Case {
        const char* name;
        int piece; // bytes per write; 0: all at once
        bool deadSocketLeft;
    } cases[] = {
        {"all at once", 0, false},
        {"a byte at a time, over a killed program's socket file", 1, true},
        {"cut inside a name", 7, false},
    };
    // Put back as it was however the test ends.
    struct RuntimeRestore {
        const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        ~RuntimeRestore() { wasSet ? qputenv("XDG_RUNTIME_DIR", old) : qunsetenv("XDG_RUNTIME_DIR"); }
    } restore;
    for (const Case& c : cases) {
        QTemporaryDir runtime;
        QTemporaryDir folder;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        const QByteArray path = QFile::encodeName(CProgramFolderLock::ChannelPath(folder.path()));
        if (c.deadSocketLeft)
            LeaveDeadSocket(path);
        {
            CProgramFolderLock holder(folder.path());
            ASSERT_EQ(holder.TryLock(), CProgramFolderLock::Lock::Held) << c.name;
            ASSERT_TRUE(holder.Listen()) << c.name;
            struct stat st {};
            ASSERT_EQ(lstat(path.constData(), &st), 0) << c.name;
            EXPECT_TRUE(S_ISSOCK(st.st_mode)) << c.name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;

            QList<QStringList> received;
            QObject::connect(&holder, &CProgramFolderLock::argumentsReceived,
                             [&received](const QStringList& a) { received << a; });
            std::atomic<bool> done{false};
            QByteArray answer;
            std::thread later([&] {
                CStreamSocket socket;
                const QDeadlineTimer deadline(5000);
                if (socket.ConnectLocal(path, deadline)) {
                    const int step = c.piece > 0 ? c.piece : int(message.size());
                    for (int at = 0; at < message.size(); at += step) {
                        socket.WriteAll(message.mid(at, step), deadline);
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    while (answer.size() < 2 && socket.ReadSome(answer, deadline) == CStreamSocket::Read::Data) {
                    }
                }
                done = true;
            });
            QElapsedTimer clock;
            clock.start();
            while (!done && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            later.join();
            QCoreApplication::processEvents();
            EXPECT_EQ(answer, "OK") << c.name;
            EXPECT_EQ(received, QList<QStringList>{arguments}) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(path))) << c.name << ": removed at a clean end";
    }
}
