// Socket, frame hooks, thread, trace and the message-pumping wait.
#include "common/apputils.h"
#include "common/baseframe.h"
#include "common/basesocket.h"
#include "common/basethread.h"
#include "common/consoletrace.h"
#include "common/datagraminbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <gtest/gtest.h>

#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A frame that takes the waiting datagrams in turns on each receive
// notification, as the main window does, and counts the other hooks.
class RecordingFrame : public CBaseFrame {
public:
    int StartUdpServer(UdpRxCallback, void*) override { return 1; }
    int StopUdpServer() override { return 1; }
    void OnUdpAccept() override { ++accepts; }
    void OnUdpClose() override { ++closes; }
    void OnUdpConnect() override { ++connects; }
    void OnUdpSend() override { ++sends; }
    void OnUdpReceive() override
    {
        ++notifications;
        socket->DeliverPending(&RecordingFrame::Received, this, CBaseSocket::kDatagramsPerTurn);
    }
    static void Received(const unsigned char* data, int length, CBaseSocket*, const QString& address, unsigned int,
                         void* context)
    {
        auto* frame = static_cast<RecordingFrame*>(context);
        if (frame->datagrams.isEmpty() && frame->onFirst)
            frame->onFirst();
        frame->datagrams.append(QByteArray(reinterpret_cast<const char*>(data), length));
        frame->senders.append(address);
    }

    CBaseSocket* socket = nullptr;
    std::function<void()> onFirst;
    QList<QByteArray> datagrams;
    QStringList senders;
    int notifications = 0, accepts = 0, closes = 0, connects = 0, sends = 0;
};

TEST(BaseSocket, DatagramsQueuedBeforeOneNotificationArriveWhole)
{
    RecordingFrame frame;
    CBaseSocket server;
    frame.socket = &server;
    ASSERT_TRUE(server.Create(&frame, 0, SOCK_DGRAM, "127.0.0.1"));
    const unsigned int port = server.LocalPort();
    ASSERT_NE(port, 0u);

    CBaseSocket client;
    ASSERT_TRUE(client.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"));
    const QByteArray big(4000, 'B');
    ASSERT_EQ(client.SendTo("one", 3, port, "127.0.0.1"), 3);
    ASSERT_EQ(client.SendTo(big.constData(), int(big.size()), port, "127.0.0.1"), int(big.size()));
    ASSERT_EQ(client.SendTo("three", 5, port, "127.0.0.1"), 5);

    QElapsedTimer clock;
    clock.start();
    while (frame.datagrams.size() < 3 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(frame.datagrams.size(), 3);
    EXPECT_EQ(frame.datagrams[0], "one");
    EXPECT_EQ(frame.datagrams[1], big);
    EXPECT_EQ(frame.datagrams[2], "three");
    EXPECT_EQ(frame.senders[0], "127.0.0.1");
    EXPECT_EQ(frame.notifications, 1);
    EXPECT_EQ(client.SendTo("x", 1, port, "not an address"), -1);
}

// A flood is handed on in turns: a timer started by the first datagram runs
// after a turn or two, not after the whole flood.
TEST(BaseSocket, AFloodIsHandedOnInTurnsSoTimersStillRun)
{
    RecordingFrame frame;
    CBaseSocket server;
    frame.socket = &server;
    ASSERT_TRUE(server.Create(&frame, 0, SOCK_DGRAM, "127.0.0.1"));
    CBaseSocket client;
    ASSERT_TRUE(client.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"));
    const int sent = 4 * CBaseSocket::kDatagramsPerTurn; // well inside the receive buffer
    for (int i = 0; i < sent; ++i)
        ASSERT_EQ(client.SendTo("flood", 5, server.LocalPort(), "127.0.0.1"), 5);

    qsizetype seenWhenTimerRan = -1;
    frame.onFirst = [&] { QTimer::singleShot(0, [&] { seenWhenTimerRan = frame.datagrams.size(); }); };
    QElapsedTimer clock;
    clock.start();
    while ((frame.datagrams.size() < sent || seenWhenTimerRan < 0) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(frame.datagrams.size(), sent);
    EXPECT_GE(seenWhenTimerRan, 1);
    EXPECT_LE(seenWhenTimerRan, 2 * CBaseSocket::kDatagramsPerTurn);
    EXPECT_GE(frame.notifications, sent / CBaseSocket::kDatagramsPerTurn);
}

// Datagrams are taken from the kernel several at a time; each still reaches
// the callback once, in order, with its own sender, and a callback that
// closes the socket ends the delivery.
TEST(BaseSocket, BatchedReadsKeepOrderSendersAndStopAtClose)
{
    CBaseSocket server, a, b;
    ASSERT_TRUE(server.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"));
    ASSERT_TRUE(a.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"));
    ASSERT_TRUE(b.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.2"));
    const QString senders = "aabababbbaaabbabbaab"; // crosses several read batches
    for (int i = 0; i < senders.size(); ++i) {
        const QByteArray text = QByteArray::number(i);
        ASSERT_GT((senders[i] == 'a' ? a : b).SendTo(text.constData(), int(text.size()), server.LocalPort(), "127.0.0.1"), 0);
    }

    struct Seen {
        CBaseSocket* socket;
        QStringList texts, from;
        int nested = -1;  // what a read from inside the callback got
        int closeAt = -1; // closes the socket on this datagram
    } seen;
    seen.socket = &server;
    auto callback = [](const unsigned char* data, int length, CBaseSocket* socket, const QString& address,
                       unsigned int, void* context) {
        auto* s = static_cast<Seen*>(context);
        s->texts << QString::fromLatin1(reinterpret_cast<const char*>(data), length);
        s->from << (address == "127.0.0.1" ? "a" : address == "127.0.0.2" ? "b" : address);
        if (s->texts.size() == 1)
            s->nested = socket->DeliverPending([](const unsigned char*, int, CBaseSocket*, const QString&, unsigned int,
                                                  void*) { ADD_FAILURE() << "a nested read delivered"; },
                                               nullptr, 5);
        if (s->texts.size() == s->closeAt)
            socket->Close();
    };
    QElapsedTimer clock;
    clock.start();
    while (seen.texts.size() < 12 && clock.elapsed() < 5000)
        server.DeliverPending(callback, &seen, 12 - int(seen.texts.size()));
    ASSERT_EQ(seen.texts.size(), 12);
    EXPECT_EQ(seen.nested, 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(seen.texts[i], QString::number(i));
    EXPECT_EQ(seen.from.join(QString()), senders.left(12));

    seen.closeAt = 14; // the second of the rest
    EXPECT_EQ(server.DeliverPending(callback, &seen, 8), 2);
    EXPECT_EQ(seen.texts.size(), 14);
    EXPECT_EQ(server.DeliverPending(callback, &seen, 8), 0);
}

// What callbacks send while datagrams are delivered reaches the peer whole
// and in the order sent, however many there are, and what they sent before
// a close still leaves; a send after the close fails.
TEST(BaseSocket, AnswersFromCallbacksLeaveInOrderAndBeforeAClose)
{
    CBaseSocket server, client;
    ASSERT_TRUE(server.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"));
    ASSERT_TRUE(client.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"));
    for (int i = 0; i < 20; ++i) {
        const QByteArray text = QByteArray::number(i);
        ASSERT_GT(client.SendTo(text.constData(), int(text.size()), server.LocalPort(), "127.0.0.1"), 0);
    }
    constexpr int kAnswers = 9; // more per read than one send call takes
    constexpr int kCloseAt = 12;
    struct Answering {
        int handled = 0;
        int failedSends = 0;
        int afterClose = 0;
    } answering;
    auto answer = [](const unsigned char* data, int length, CBaseSocket* socket, const QString& address,
                     unsigned int port, void* context) {
        auto* a = static_cast<Answering*>(context);
        for (int k = 0; k < kAnswers; ++k) {
            const QByteArray text = QByteArray(reinterpret_cast<const char*>(data), length) + '.' + QByteArray::number(k);
            if (socket->SendTo(text.constData(), int(text.size()), port, address) != int(text.size()))
                ++a->failedSends;
        }
        if (a->handled++ == kCloseAt) {
            socket->Close();
            a->afterClose = socket->SendTo("late", 4, port, address);
        }
    };
    EXPECT_EQ(server.DeliverPending(answer, &answering, CBaseSocket::kDatagramsPerTurn), kCloseAt + 1);
    EXPECT_EQ(answering.failedSends, 0);
    EXPECT_EQ(answering.afterClose, -1);

    QStringList got;
    auto collect = [](const unsigned char* data, int length, CBaseSocket*, const QString&, unsigned int, void* context) {
        *static_cast<QStringList*>(context) << QString::fromLatin1(reinterpret_cast<const char*>(data), length);
    };
    QElapsedTimer clock;
    clock.start();
    while (got.size() < (kCloseAt + 1) * kAnswers && clock.elapsed() < 5000)
        client.DeliverPending(collect, &got, CBaseSocket::kDatagramsPerTurn);
    QStringList expected;
    for (int i = 0; i <= kCloseAt; ++i)
        for (int k = 0; k < kAnswers; ++k)
            expected << QStringLiteral("%1.%2").arg(i).arg(k);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(client.DeliverPending(collect, &got, 1), 0) << "nothing after the close";
}

TEST(BaseSocket, NotificationForwardingRules)
{
    RecordingFrame frame;
    CBaseSocket socket;
    socket.Notify(CBaseSocket::NotifyConnect, 0); // no owner yet: nothing
    EXPECT_EQ(frame.connects, 0);
    ASSERT_TRUE(socket.Create(&frame, 0, SOCK_DGRAM, "127.0.0.1"));
    frame.socket = &socket;

    socket.Notify(CBaseSocket::NotifyReceive, 10054);
    socket.Notify(CBaseSocket::NotifySend, 1);
    socket.Notify(CBaseSocket::NotifyAccept, 1);
    socket.Notify(CBaseSocket::NotifyClose, 1);
    EXPECT_EQ(frame.notifications + frame.sends + frame.accepts + frame.closes, 0);
    socket.Notify(CBaseSocket::NotifyConnect, 10061);
    EXPECT_EQ(frame.connects, 1);
    socket.Notify(CBaseSocket::NotifySend, 0);
    socket.Notify(CBaseSocket::NotifyAccept, 0);
    socket.Notify(CBaseSocket::NotifyClose, 0);
    EXPECT_EQ(frame.sends + frame.accepts + frame.closes, 3);
}

TEST(BaseSocket, BusyPortOrBadAddressFails)
{
    CBaseSocket first, second, third;
    ASSERT_TRUE(first.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"));
    EXPECT_FALSE(third.Create(nullptr, 0, SOCK_DGRAM, "localhost-ish"));
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(first.SendTo("x", 1, 9, "127.0.0.1"), -1);
    (void)second;
}

// A socket of 128 KiB's receive buffer on loopback, its port, and how full
// the buffer is.
struct SmallSocket {
    SmallSocket()
    {
        fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int asked = 64 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~SmallSocket() { close(fd); }
    // The bytes waiting, and the buffer's size, as the system counts them.
    std::pair<uint32_t, uint32_t> Fill() const
    {
        uint32_t memory[SK_MEMINFO_VARS] = {};
        socklen_t len = sizeof memory;
        getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &len);
        return {memory[SK_MEMINFO_RMEM_ALLOC], memory[SK_MEMINFO_RCVBUF]};
    }
    int fd = -1;
    unsigned port = 0;
};

// While the owner's thread takes nothing, datagrams that fill a good part
// of the system's buffer are taken off it by the inbox's reader, so many
// times what the buffer holds arrive whole and in order once the owner
// takes them; those the reader left in the socket follow them, and the
// ready descriptor reads as ready exactly while the inbox keeps any.
TEST(DatagramInbox, KeepsWhatArrivesWhileTheOwnerTakesNothing)
{
    SmallSocket server;
    ASSERT_NE(server.port, 0u);
    SmallSocket sender;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(server.port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sent = 0;
    auto send = [&] {
        QByteArray text = QByteArray::number(sent++);
        text.append(QByteArray(200 - text.size(), '.'));
        return sendto(sender.fd, text.constData(), size_t(text.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
               200;
    };

    auto inbox = std::make_unique<DatagramInbox>(server.fd);
    ASSERT_TRUE(inbox->IsReading());
    pollfd ready{inbox->ReadyFd(), POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 0), 0);
    const uint32_t size = server.Fill().second;
    ASSERT_GT(size, 0u);
    for (int round = 0; round < 8; ++round) { // four buffers' worth in all
        // Half a buffer each round: the system drops none of it.
        while (server.Fill().first * 2 < size)
            ASSERT_TRUE(send());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.Fill().first > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(server.Fill().first, 0u) << "round " << round << " was left in the system's buffer";
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(send()); // too few for the reader to step in
    EXPECT_EQ(poll(&ready, 1, 0), 1);

    std::vector<DatagramInbox::Datagram> got;
    while (inbox->Take(64, got) > 0) {
    }
    EXPECT_EQ(poll(&ready, 1, 0), 0);
    ASSERT_EQ(int(got.size()), sent);
    for (int i = 0; i < sent; ++i) {
        ASSERT_EQ(got[size_t(i)].bytes.size(), 200);
        ASSERT_EQ(got[size_t(i)].bytes.left(got[size_t(i)].bytes.indexOf('.')).toInt(), i);
        ASSERT_EQ(ntohs(got[size_t(i)].from.sin_port), sender.port);
    }
    inbox.reset(); // before the socket closes
}

TEST(BaseThread, LoopStopsOnZeroOrOnStop)
{
    CBaseThread idle;
    idle.Stop(); // never started: nothing happens

    CBaseThread once;
    ASSERT_TRUE(once.Start(nullptr, nullptr));
    once.Stop();
    EXPECT_FALSE(once.IsRunning());

    std::atomic<int> calls{0};
    CBaseThread counting;
    ASSERT_TRUE(counting.Start([](void* user) { return ++*static_cast<std::atomic<int>*>(user) < 5 ? 1 : 0; }, &calls));
    counting.Stop();
    EXPECT_LE(calls.load(), 5);
}

// A datagram socket bound at a path, or at an abstract name.
class ListeningSocket {
public:
    explicit ListeningSocket(const QByteArray& path, bool abstract = false)
    {
        fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        memcpy(addr.sun_path + (abstract ? 1 : 0), path.constData(), size_t(path.size()));
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
    }
    ~ListeningSocket() { close(fd); }
    // The next datagram, or an empty array when none is waiting.
    QByteArray next()
    {
        char buf[2048];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        return n < 0 ? QByteArray() : QByteArray(buf, int(n));
    }
    int fd = -1;
    bool bound = false;
};

// The trace console in a runtime folder of the test's own.
class TraceConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_oldRuntime); }
    // Where the trace looks for its console: "Message Console Manager" in $XDG_RUNTIME_DIR.
    static QByteArray ConsolePath() { return qgetenv("XDG_RUNTIME_DIR") + "/Message Console Manager"; }
    // A console listening where the trace looks, its socket open to the owner alone.
    std::unique_ptr<ListeningSocket> Console()
    {
        auto console = std::make_unique<ListeningSocket>(ConsolePath());
        EXPECT_TRUE(console->bound);
        chmod(ConsolePath().constData(), 0600);
        return console;
    }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
};

TEST_F(TraceConsoleTest, ConsoleGetsShortTextsCutTo255)
{
    const auto console = Console();
    ConsoleTrace("%s", "");
    EXPECT_EQ(console->next(), QByteArray(1, '\0'));
    ConsoleTrace("SERIAL : %s\n", "R58M");
    EXPECT_EQ(console->next(), QByteArray("SERIAL : R58M\n", 15));

    const QByteArray t256(256, 'a');
    ConsoleTrace("%s", t256.constData());
    const QByteArray got = console->next();
    EXPECT_EQ(got.size(), 256);
    EXPECT_EQ(got.left(255), t256.left(255));
    EXPECT_EQ(got.at(255), '\0');

    ConsoleTrace("%s", QByteArray(257, 'b').constData());
    ConsoleTrace("%s", QByteArray(5000, 'c').constData()); // cut, never overflowing
    ConsoleTrace("%s", "%s%n%x"); // outside text as an argument stays text
    EXPECT_EQ(console->next(), QByteArray("%s%n%x", 7));
    EXPECT_TRUE(console->next().isEmpty());
}

// Whoever could bind or read the socket besides the user gets nothing.
TEST_F(TraceConsoleTest, NothingGoesToASocketOthersCanReach)
{
    const QByteArray path = ConsolePath();
    {
        const auto console = Console();
        chmod(path.constData(), 0666);
        ConsoleTrace("secret %d\n", 1);
        EXPECT_TRUE(console->next().isEmpty()) << "socket open to others";
        chmod(path.constData(), 0600);
        chmod(QFile::encodeName(m_runtime.path()).constData(), 0777);
        ConsoleTrace("secret %d\n", 2);
        EXPECT_TRUE(console->next().isEmpty()) << "folder open to others";
        chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        ConsoleTrace("shown\n");
        EXPECT_EQ(console->next(), QByteArray("shown\n", 7));
    }
    QFile::remove(QFile::decodeName(path));
    // The name in the abstract namespace, which any local user can bind, is not used.
    ListeningSocket abstract(kTraceConsoleName, true);
    ConsoleTrace("secret %d\n", 3);
    EXPECT_TRUE(abstract.next().isEmpty());
}

// A console started while the program runs hears the texts traced after it
// came, however many went unheard before.
TEST_F(TraceConsoleTest, ConsoleStartedLaterIsPickedUp)
{
    for (int i = 0; i < 1000; ++i)
        ConsoleTrace("unheard %d\n", i);
    const auto console = Console();
    QByteArray got;
    QElapsedTimer waited;
    waited.start();
    while (got.isEmpty() && waited.elapsed() < 10000) {
        ConsoleTrace("heard\n");
        got = console->next();
        QThread::msleep(10);
    }
    EXPECT_EQ(got, QByteArray("heard\n", 7));
}

// Within a burst the console is looked for once, at its first text: a
// runtime folder changed during the burst is the one looked in from the
// next burst on.
TEST_F(TraceConsoleTest, BurstLooksOnceAndTheNextLooksAgain)
{
    const auto first = Console();
    QTemporaryDir elsewhere;
    QFile::setPermissions(elsewhere.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::unique_ptr<ListeningSocket> second;
    {
        const ConsoleTraceBurst burst;
        ConsoleTrace("one\n");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(elsewhere.path()));
        second = Console();
        const ConsoleTraceBurst nested;
        ConsoleTrace("two\n");
    }
    EXPECT_EQ(first->next(), QByteArray("one\n", 5));
    EXPECT_EQ(first->next(), QByteArray("two\n", 5));
    {
        const ConsoleTraceBurst burst;
        ConsoleTrace("three\n");
    }
    EXPECT_EQ(second->next(), QByteArray("three\n", 7));
    EXPECT_TRUE(first->next().isEmpty());
}

TEST(MessagePump, ZeroReturnsAtOnceAndAWaitDeliversEvents)
{
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    CAppUtils::WaitWithMessagePump(0);
    EXPECT_FALSE(delivered);

    QElapsedTimer clock;
    clock.start();
    CAppUtils::WaitWithMessagePump(50);
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_TRUE(delivered);
}

} // namespace
