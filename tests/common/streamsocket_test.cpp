// The stream socket over a real local socket: a write larger than the
// socket's buffers waits for the reader, a connection to a socket file no
// program listens on fails at once, and reads keep to their deadline.
#include "common/streamsocket.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// A listening socket in a fresh folder and the connection made to it.
struct ConnectedPair {
    // The folder is declared first because members are initialised in declaration order, and path
    // and listenFd are built from it.
    QTemporaryDir dir;
    QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("s")));
    int listenFd = ListenUserOnly(path);
    CStreamSocket client;
    CStreamSocket server;

    ConnectedPair()
    {
        // If listening or connecting fails, the constructor returns early and server is never
        // accepted, so each test asserts server.IsOpen() before going on.
        if (listenFd < 0 || !client.ConnectLocal(path, QDeadlineTimer(5000)))
            return;
        pollfd p{listenFd, POLLIN, 0};
        // Waits up to five seconds for the listening socket to become readable, which means a
        // connection is waiting to be accepted.
        if (::poll(&p, 1, 5000) == 1)
            server = CStreamSocket::Accept(listenFd);
    }
    ~ConnectedPair()
    {
        if (listenFd >= 0)
            ::close(listenFd);
    }
};

TEST(StreamSocket, AWriteLargerThanTheBuffersWaitsForASlowReader)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.server.IsOpen());
    // Eight megabytes is meant to exceed what the socket buffers hold, so WriteAll has to wait
    // while the reader drains.
    QByteArray sent(8 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < sent.size(); ++i)
        sent[i] = char(i * 7 + (i >> 12));
    QByteArray received;
    std::thread reader([&] {
        while (received.size() < sent.size()) {
            // Any result other than Data ends the reader, so the final comparison fails instead of
            // the loop spinning.
            if (pair.server.ReadSome(received, QDeadlineTimer(10000)) != CStreamSocket::Read::Data)
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    EXPECT_TRUE(pair.client.WriteAll(sent, QDeadlineTimer(30000)));
    reader.join();
    EXPECT_TRUE(received == sent);
}

TEST(StreamSocket, ConnectingWhereNoProgramListensFailsAtOnce)
{
    QTemporaryDir dir;
    // A socket file its program left behind when it died.
    const QByteArray dead = QFile::encodeName(dir.filePath(QStringLiteral("dead")));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, dead.constData(), size_t(dead.size()));
    // Binding creates the socket file, and closing without listening leaves it with no program
    // behind it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    // The three cases are a stale socket file, a path with no file, and an empty path.
    for (const QByteArray& path : {dead, QFile::encodeName(dir.filePath(QStringLiteral("none"))), QByteArray()}) {
        CStreamSocket socket;
        QDeadlineTimer deadline(5000);
        EXPECT_FALSE(socket.ConnectLocal(path, deadline)) << path.constData();
        EXPECT_FALSE(socket.IsOpen()) << path.constData();
        // More than 4000 of the 5000 ms left shows the connect failed without waiting out its
        // deadline.
        EXPECT_GT(deadline.remainingTime(), 4000) << path.constData() << ": waited for a refusal";
    }
}

TEST(StreamSocket, ReadsKeepToTheirDeadlineAndSeeTheEnd)
{
    ConnectedPair pair;
    ASSERT_TRUE(pair.server.IsOpen());
    QByteArray into = "kept";
    EXPECT_EQ(pair.client.ReadSome(into, QDeadlineTimer(50)), CStreamSocket::Read::TimedOut);
    EXPECT_EQ(into, "kept");

    ASSERT_TRUE(pair.server.WriteAll("abcdef", QDeadlineTimer(1000)));
    // A limit of 0 appends nothing but still reports Data, and a limit of 4 takes "abcd", leaving
    // "ef" queued.
    EXPECT_EQ(pair.client.ReadSome(into, QDeadlineTimer(1000), 0), CStreamSocket::Read::Data);
    EXPECT_EQ(into, "kept");
    EXPECT_EQ(pair.client.ReadSome(into, QDeadlineTimer(1000), 4), CStreamSocket::Read::Data);
    EXPECT_EQ(into, "keptabcd");

    pair.server.Close();
    // After the peer closes, the leftover "ef" is still appended, and only the next read reports
    // Closed.
    EXPECT_FALSE(pair.client.ReadAvailable(into));
    EXPECT_EQ(into, "keptabcdef");
    EXPECT_EQ(pair.client.ReadSome(into, QDeadlineTimer(1000)), CStreamSocket::Read::Closed);
}

} // namespace
