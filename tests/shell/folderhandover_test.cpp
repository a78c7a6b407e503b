// A later start's arguments reach the program that holds the folder however
// the bytes are cut, over a socket no other user can reach, also where a
// killed program left its socket file behind.
#include "common/outsidewaits.h"
#include "common/streamsocket.h"
#include "mframe/shell/handovermessage.h"
#include "mframe/shell/programfolderlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <poll.h>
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

// Descriptors this process has open.
int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// A connection to the channel, or -1.
int ConnectTo(const QByteArray& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Put back as it was however the test ends.
struct RuntimeRestore {
    const bool wasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    ~RuntimeRestore() { wasSet ? qputenv("XDG_RUNTIME_DIR", old) : qunsetenv("XDG_RUNTIME_DIR"); }
};

// Lets the event loop run for so long.
void Turn(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A program that holds a folder and listens for hand-overs, in a runtime
// folder of its own, with what it was handed.
struct ListeningHolder {
    QTemporaryDir runtime;
    QTemporaryDir folder;
    QByteArray path; // of its channel
    QList<QStringList> received;
    std::unique_ptr<CProgramFolderLock> holder;

    // Whether it holds the folder and listens; `started`: it has started,
    // else it is still starting until holder->Started().
    bool Start(bool started = true)
    {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        path = QFile::encodeName(CProgramFolderLock::ChannelPath(folder.path()));
        holder = std::make_unique<CProgramFolderLock>(folder.path());
        if (holder->TryLock() != CProgramFolderLock::Lock::Held || !holder->Listen())
            return false;
        if (started)
            holder->Started();
        QObject::connect(holder.get(), &CProgramFolderLock::argumentsReceived,
                         [this](const QList<QStringList>& batch) { received << batch; });
        return true;
    }
};

// Reads what the holder says on `fd` until `enough` says it is enough, the
// holder lets the connection go, or 10 s have passed; `closed` tells which.
QByteArray HolderSays(int fd, const std::function<bool(const QByteArray&)>& enough, bool* closed = nullptr)
{
    QByteArray said;
    bool ended = false;
    QElapsedTimer clock;
    clock.start();
    while (!enough(said) && clock.elapsed() < 10000) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char bytes[64];
        const ssize_t n = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (n <= 0) {
            ended = n == 0 || errno != EAGAIN;
            break;
        }
        said.append(bytes, n);
    }
    if (closed)
        *closed = ended;
    return said;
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
    RuntimeRestore restore;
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
            holder.Started();
            struct stat st {};
            ASSERT_EQ(lstat(path.constData(), &st), 0) << c.name;
            EXPECT_TRUE(S_ISSOCK(st.st_mode)) << c.name;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << c.name;

            QList<QStringList> received;
            QObject::connect(&holder, &CProgramFolderLock::argumentsReceived,
                             [&received](const QList<QStringList>& batch) { received << batch; });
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
            while ((!done || received.isEmpty()) && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            later.join();
            QCoreApplication::processEvents();
            EXPECT_EQ(answer, "OK") << c.name;
            EXPECT_EQ(received, QList<QStringList>{arguments}) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(path))) << c.name << ": removed at a clean end";
    }
}

// Sizes are weighed against the bytes and the bound before anything is made
// from them: a count or a length that no message within the bound can hold
// is refused at once, one that the bytes to come may still fill waits.
TEST(HandOverMessageTest, SizesAreWeighedBeforeAnythingIsMadeFromThem)
{
    using Status = HandOverMessage::Decoded::Status;
    const QByteArray one = HandOverMessage::Encode({QStringLiteral("/tmp/a plan/Prüfung.plan")});
    const QByteArray nullAndEmpty = HandOverMessage::Encode({QString(), QStringLiteral("")});
    const auto big = [](quint32 count, quint32 length) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << count << length;
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        Status status;
        QStringList arguments;
        qsizetype length;
    } cases[] = {
        {"nothing yet", {}, Status::Incomplete, {}, 0},
        {"part of the count", QByteArray(3, '\0'), Status::Incomplete, {}, 0},
        {"an empty list", QByteArray(4, '\0'), Status::Complete, {}, 4},
        {"an empty list and more after it", QByteArray(80, '\0'), Status::Complete, {}, 4},
        {"a count of four gigabytes of lists", big(0x0AAAAAAA, 0).left(4), Status::Invalid, {}, 0},
        {"a count just past the bound", big((HandOverMessage::kMaxBytes - 4) / 4 + 1, 0).left(4), Status::Invalid, {}, 0},
        {"a count the bound can hold, its names to come", big((HandOverMessage::kMaxBytes - 4) / 4, 0).left(4),
         Status::Incomplete, {}, 0},
        {"a name longer than the bound", big(1, 0x7ffffff0), Status::Invalid, {}, 0},
        {"a name that leaves no room for the next count", big(2, HandOverMessage::kMaxBytes - 8), Status::Invalid, {}, 0},
        {"a name of an odd length", big(1, 3) + "abc", Status::Invalid, {}, 0},
        {"a name cut short", one.left(one.size() - 1), Status::Incomplete, {}, 0},
        {"a name", one, Status::Complete, {QStringLiteral("/tmp/a plan/Prüfung.plan")}, one.size()},
        {"a null name and an empty one", nullAndEmpty, Status::Complete, {QString(), QStringLiteral("")}, 12},
    };
    for (const Case& c : cases) {
        const HandOverMessage::Decoded decoded = HandOverMessage::Decode(c.bytes);
        EXPECT_EQ(decoded.status, c.status) << c.name;
        EXPECT_EQ(decoded.arguments, c.arguments) << c.name;
        EXPECT_EQ(decoded.length, c.length) << c.name;
    }
    // Written as QDataStream writes a list, which older programs sent.
    QByteArray streamed;
    QDataStream out(&streamed, QIODevice::WriteOnly);
    out << QStringList{QStringLiteral("--open"), QStringLiteral("Ünïcode \U0001F600")};
    EXPECT_EQ(HandOverMessage::Encode({QStringLiteral("--open"), QStringLiteral("Ünïcode \U0001F600")}), streamed);
}

// However many peers connect and stay silent, the holder keeps a few of them
// for a short while: its descriptors stay bounded, a later start that comes
// among them still hands over, and the silent ones are dropped in the end.
TEST(ProgramFolderLockTest, SilentPeersAreBoundedInNumberAndTime)
{
    RuntimeRestore restore;
    ListeningHolder h;
    ASSERT_TRUE(h.Start());
    const QByteArray& path = h.path;
    Turn(50);
    OutsideWaits::Descriptor(); // made on first use, by any socket wait
    const int before = OpenDescriptors();

    std::vector<int> silent;
    for (int i = 0; i < 600; ++i) {
        silent.push_back(ConnectTo(path));
        ASSERT_GE(silent.back(), 0) << i;
    }
    const QStringList arguments = {QStringLiteral("--open"), QStringLiteral("/tmp/Among them.kx")};
    std::atomic<bool> handed{false};
    CProgramFolderLock later(h.folder.path());
    std::thread start([&] { handed = later.HandOver(arguments, 10000); });
    for (int i = 0; i < 600; ++i)
        if (const int fd = ConnectTo(path); fd >= 0)
            silent.push_back(fd);
    QElapsedTimer clock;
    clock.start();
    while ((!handed || h.received.isEmpty()) && clock.elapsed() < 10000)
        Turn(10);
    start.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(h.received, QList<QStringList>{arguments});
    Turn(200); // all queued connections taken
    EXPECT_LE(OpenDescriptors() - before - int(silent.size()), CProgramFolderLock::kMaxPeers);

    // Dropped once their time is up: the holder's own share goes.
    Turn(CProgramFolderLock::kPeerLifeMs + 500);
    EXPECT_EQ(OpenDescriptors() - before, int(silent.size()));
    char byte;
    int ended = 0;
    for (int fd : silent) {
        ended += recv(fd, &byte, 1, MSG_DONTWAIT) == 0 ? 1 : 0;
        close(fd);
    }
    EXPECT_EQ(ended, int(silent.size())) << "every silent peer was let go";
}

// A burst is one hand-over: the window is raised once for what comes
// together and opens the last file named, and each peer is answered once,
// however many hand-overs it sends without reading the answers. The files
// named before the last come along in order, so that the window can say
// that their runs gave way; a start that repeats the one before it counts
// once.
TEST(ProgramFolderLockTest, WhatComesTogetherIsOneHandOverAnsweredOnce)
{
    const QByteArray empty = HandOverMessage::Encode({});
    const QStringList named = {QStringLiteral("/tmp/Named.kx")};
    const QStringList other = {QStringLiteral("/tmp/Other.kx")};
    const QByteArray file = HandOverMessage::Encode(named);
    struct Case {
        const char* name;
        QList<QByteArray> peers; // what each sends, one after the other
        QList<QStringList> delivered;
    } cases[] = {
        {"twenty thousand empty hand-overs in one go", {empty.repeated(20000)}, {{}}},
        {"a file among empty hand-overs, and more after it", {empty + file + empty, empty}, {{}}},
        {"an empty start, then one naming a file", {empty, file}, {named}},
        {"one naming a file, then an empty start", {file, empty}, {named}},
        {"two starts naming files", {file, HandOverMessage::Encode(other)}, {named, other}},
        {"a start naming the file the one before it named", {file, file}, {named}},
    };
    RuntimeRestore restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListeningHolder h;
        ASSERT_TRUE(h.Start());
        std::vector<int> peers;
        for (const QByteArray& bytes : c.peers) {
            peers.push_back(ConnectTo(h.path));
            ASSERT_GE(peers.back(), 0);
            ASSERT_EQ(send(peers.back(), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
        }
        QElapsedTimer clock;
        clock.start();
        while (h.received.isEmpty() && clock.elapsed() < 10000)
            Turn(10);
        Turn(300); // past the next batch, which must bring nothing
        EXPECT_EQ(h.received, c.delivered);
        for (int fd : peers) {
            QByteArray answer(16, '\0');
            const ssize_t n = recv(fd, answer.data(), size_t(answer.size()), MSG_DONTWAIT);
            EXPECT_EQ(answer.left(qMax<qsizetype>(n, 0)), "OK");
            close(fd);
        }
    }
}

// While the holder starts, its event loop may be busy for longer than a
// later start waits: each later start is told at once, and again every
// second, to keep waiting, and nothing is taken. Once it has started each
// is answered and what they handed over is taken, as one hand-over. A peer
// that sends more than a hand-over may hold, or leaves one cut short, is let
// go meanwhile.
TEST(ProgramFolderLockTest, WhileTheHolderStartsLaterStartsAreToldToWaitAndAnsweredOnceItHas)
{
    RuntimeRestore restore;
    ListeningHolder h;
    ASSERT_TRUE(h.Start(false));
    const QList<QStringList> handed = {{QStringLiteral("/tmp/Named.kx")}, {QStringLiteral("--open"), QStringLiteral("/tmp/Other.kx")}};
    std::vector<int> later;
    for (const QStringList& arguments : handed) {
        const QByteArray message = HandOverMessage::Encode(arguments);
        later.push_back(ConnectTo(h.path));
        ASSERT_GE(later.back(), 0);
        ASSERT_EQ(send(later.back(), message.constData(), size_t(message.size()), MSG_NOSIGNAL), message.size());
    }
    const QByteArray tooLong = QByteArray::fromHex("00000001") + QByteArray::fromHex("7ffffff0");
    const QByteArray cut = HandOverMessage::Encode({QStringLiteral("/tmp/Cut.kx")}).chopped(3);
    std::vector<int> none;
    for (const QByteArray& bytes : {tooLong, cut}) {
        none.push_back(ConnectTo(h.path));
        ASSERT_GE(none.back(), 0);
        ASSERT_EQ(send(none.back(), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    }
    shutdown(none.back(), SHUT_WR);

    const auto twice = [](const QByteArray& said) { return said.size() >= 2; };
    for (int fd : later) {
        const QByteArray said = HolderSays(fd, twice);
        EXPECT_GE(said.size(), 2) << "told at once and then again to keep waiting";
        EXPECT_EQ(said, QByteArray(said.size(), '.')) << said.constData();
    }
    for (int fd : none) {
        bool closed = false;
        HolderSays(fd, [](const QByteArray&) { return false; }, &closed);
        EXPECT_TRUE(closed) << "let go";
        close(fd);
    }
    Turn(300);
    EXPECT_TRUE(h.received.isEmpty()) << "taken before the holder had started";

    h.holder->Started();
    QElapsedTimer clock;
    clock.start();
    while (h.received.isEmpty() && clock.elapsed() < 10000)
        Turn(10);
    Turn(300); // past the next batch, which must bring nothing
    EXPECT_EQ(h.received, handed);
    for (int fd : later) {
        bool closed = false;
        const QByteArray said = HolderSays(fd, [](const QByteArray&) { return false; }, &closed);
        EXPECT_EQ(QByteArray(said).replace('.', ""), "OK") << said.constData();
        EXPECT_TRUE(said.endsWith("OK")) << said.constData();
        EXPECT_TRUE(closed);
        close(fd);
    }
}

// While the holder starts, silent peers are bounded as they are once it has
// started, and give way before a later start that has handed over: among
// them it is kept, told to keep waiting beyond its own time, and answered
// once the holder has started.
TEST(ProgramFolderLockTest, WhileTheHolderStartsSilentPeersAreBoundedAndALaterStartIsKept)
{
    RuntimeRestore restore;
    ListeningHolder h;
    ASSERT_TRUE(h.Start(false));
    OutsideWaits::Descriptor(); // made on first use, by any socket wait
    const int before = OpenDescriptors();

    std::vector<int> silent;
    for (int i = 0; i < 600; ++i) {
        silent.push_back(ConnectTo(h.path));
        ASSERT_GE(silent.back(), 0) << i;
    }
    const QStringList arguments = {QStringLiteral("--open"), QStringLiteral("/tmp/Among them.kx")};
    std::atomic<bool> done{false}, handed{false};
    CProgramFolderLock later(h.folder.path());
    std::thread start([&] {
        handed = later.HandOver(arguments, 3000);
        done = true;
    });
    for (int i = 0; i < 600; ++i)
        if (const int fd = ConnectTo(h.path); fd >= 0)
            silent.push_back(fd);
    // While the queued connections are taken, at every moment: the holder's
    // peers, a newcomer before the peer it replaces goes, and the later
    // start's own end.
    int most = 0;
    for (int look = 0; look < 20; ++look) {
        most = std::max(most, OpenDescriptors() - before - int(silent.size()));
        QThread::msleep(10);
    }
    EXPECT_LE(most, CProgramFolderLock::kMaxPeers + 2);

    QThread::msleep(CProgramFolderLock::kPeerLifeMs + 500);
    int ended = 0;
    for (int fd : silent) {
        bool closed = false;
        HolderSays(fd, [](const QByteArray&) { return false; }, &closed);
        ended += closed ? 1 : 0;
        close(fd);
    }
    EXPECT_EQ(ended, int(silent.size())) << "every silent peer was let go";
    EXPECT_LE(OpenDescriptors() - before, 2) << "only the later start's connection is kept";
    EXPECT_FALSE(done) << "the later start did not wait on";

    h.holder->Started();
    QElapsedTimer clock;
    clock.start();
    while ((!done || h.received.isEmpty()) && clock.elapsed() < 10000)
        Turn(10);
    start.join();
    EXPECT_TRUE(handed);
    EXPECT_EQ(h.received, QList<QStringList>{arguments});
}
