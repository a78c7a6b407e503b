// The device-link library and its binding: loading, TCP channels against a
// loopback server, serial channels against pseudo-terminals.
#include "ifstestsupport.h"

#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/channelreply.h"
#include "iface/devicestate.h"
#include "iface/ifsvorrax.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What the library delivered on its threads.
struct Received {
    // Guards every field below: the library's callbacks run on its own threads while the test
    // reads on the main thread.
    std::mutex lock;
    std::condition_variable cond;
    QByteArray bytes;
    bool terminated = true; // every chunk had its spare byte
    // Indexes of channels reported closed by their peer, in the order the callbacks came.
    QList<int> closedChannels;
    QStringList statuses;

    // Waits up to ms for done to hold, rechecking it under the lock after each notify; returns
    // false on timeout. Because the predicate runs with the lock held, it may read the fields
    // directly.
    bool WaitFor(const std::function<bool()>& done, int ms = 3000)
    {
        std::unique_lock<std::mutex> guard(lock);
        return cond.wait_for(guard, std::chrono::milliseconds(ms), done);
    }
};

// OnStatus gets no context argument, so it reaches the fixture's record through this pointer, set
// in SetUp and cleared in TearDown.
Received* g_received = nullptr;

// Receive callback shared by TCP and serial channels: appends the chunk to the context's bytes and
// wakes waiters.
void OnRx(unsigned char* bytes, int length, void* context)
{
    auto* r = static_cast<Received*>(context);
    std::lock_guard<std::mutex> guard(r->lock);
    // Writes one byte past the chunk, so the test relies on the library handing over a buffer of
    // at least length + 1 bytes.
    bytes[length] = 0; // the receivers' habit: the spare byte must be there
    r->bytes.append(reinterpret_cast<const char*>(bytes), length);
    r->cond.notify_all();
}

// Peer-close callback: records the channel index and wakes waiters.
void OnClosed(int index, void* context)
{
    auto* r = static_cast<Received*>(context);
    std::lock_guard<std::mutex> guard(r->lock);
    r->closedChannels << index;
    r->cond.notify_all();
}

// Status callback for serial channels; the text is taken as Latin-1, for example "COM5 CLOSED".
void OnStatus(const char* text)
{
    std::lock_guard<std::mutex> guard(g_received->lock);
    g_received->statuses << QString::fromLatin1(text);
    g_received->cond.notify_all();
}

// A listening loopback socket that accepts and talks like a peer.
class LoopbackServer {
public:
    // Binds port 0 so the kernel picks a free port, then reads the chosen port back with
    // getsockname.
    LoopbackServer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 4);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~LoopbackServer()
    {
        DropPeer();
        close(m_listen);
    }
    int Port() const { return m_port; }
    // Waits up to ms for a pending connection and makes it the peer, closing any earlier peer
    // first; false on timeout or accept failure.
    bool Accept(int ms = 3000)
    {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return false;
        DropPeer();
        m_peer = accept(m_listen, nullptr, nullptr);
        return m_peer >= 0;
    }
    // Collects bytes until want have arrived, a poll waits ms with no data, or the peer closes; it
    // can return fewer than want, or more if the last recv overshoots.
    QByteArray Read(int want, int ms = 3000)
    {
        QByteArray got;
        while (got.size() < want) {
            pollfd p{m_peer, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0)
                break;
            char buffer[256];
            const ssize_t n = recv(m_peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }
    // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; the result is discarded.
    void Send(const QByteArray& bytes) { (void)!send(m_peer, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
    // Closing the peer is how tests make the library see a peer close.
    void DropPeer()
    {
        if (m_peer >= 0)
            close(m_peer);
        m_peer = -1;
    }

private:
    int m_listen = -1;
    int m_peer = -1;
    int m_port = 0;
};

// The library is loaded and g_received set before each test; TearDown destroys every TCP and
// serial index, open or not, before unloading.
class VorraxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallVorrax(m_folder);
        ASSERT_EQ(m_vorrax.Load(), 1);
        g_received = &m_rx;
    }
    void TearDown() override
    {
        for (int i = 0; i < VORRAX_TCP_CHANNELS; ++i)
            m_vorrax.m_sVorraxF.ADBDestroy(i);
        for (int i = 0; i < VORRAX_SERIAL_CHANNELS; ++i)
            m_vorrax.m_sVorraxF.DataDestroy(i);
        m_vorrax.Unload();
        g_received = nullptr;
    }

    TempProgramFolder m_folder;
    CIFSVorrax m_vorrax;
    Received m_rx;
};

} // namespace

TEST(VorraxBinding, LoadsOnceAndUnloadsAlways)
{
    TempProgramFolder folder;
    CIFSVorrax vorrax;
    // Unload answers 1 even when there is nothing to unload.
    EXPECT_EQ(vorrax.Unload(), 1); // nothing loaded
    EXPECT_EQ(vorrax.Load(), 0);   // no library in the program folder
    EXPECT_EQ(vorrax.m_sVorraxF.ADBCreate, nullptr);

    InstallVorrax(folder);
    ASSERT_EQ(vorrax.Load(), 1);
    const auto create = vorrax.m_sVorraxF.ADBCreate;
    ASSERT_NE(create, nullptr);
    EXPECT_NE(vorrax.m_sVorraxF.DiagWrite, nullptr);
    // A second Load keeps the existing mapping: the entry point is unchanged.
    EXPECT_EQ(vorrax.Load(), 1);
    EXPECT_EQ(vorrax.m_sVorraxF.ADBCreate, create);
    EXPECT_EQ(vorrax.Unload(), 1);
    EXPECT_FALSE(vorrax.IsLoaded());
    EXPECT_EQ(vorrax.m_sVorraxF.ADBCreate, nullptr);
    // With the library gone the wrappers still answer, TcpCheck with 0 and TcpClose with 1.
    EXPECT_EQ(vorrax.TcpCheck(0), 0);
    EXPECT_EQ(vorrax.TcpClose(0), 1);
}

TEST(VorraxBinding, OptionalTcpCheckMayBeMissing)
{
    TempProgramFolder folder;
    // ADBTcpCheck is optional: the load succeeds, its pointer stays null and the wrapper answers
    // 0.
    InstallVorrax(folder, VORRAX_STUB_NO_TCPCHECK);
    CIFSVorrax vorrax;
    ASSERT_EQ(vorrax.Load(), 1);
    EXPECT_EQ(vorrax.m_sVorraxF.ADBTcpCheck, nullptr);
    EXPECT_EQ(vorrax.TcpCheck(3), 0);
    vorrax.Unload();
}

TEST(VorraxBinding, MissingRequiredEntryPointFailsAndNamesIt)
{
    TempProgramFolder folder;
    InstallVorrax(folder, VORRAX_STUB_NO_DIAGWRITE);
    TraceCapture traces;
    CIFSVorrax vorrax;
    // A missing required entry point fails Load, yet the library stays mapped and the trace names
    // the missing member.
    EXPECT_EQ(vorrax.Load(), 0);
    EXPECT_TRUE(vorrax.IsLoaded()); // stays loaded until Unload
    EXPECT_TRUE(traces.Contains(QStringLiteral("m_sVorraxF.DiagWrite")));
    EXPECT_TRUE(traces.Contains(QStringLiteral("<--- Load Error")));
    EXPECT_EQ(vorrax.Unload(), 1);
}

TEST(VorraxBinding, ResetReopensOnlyChannelsInRange)
{
    TempProgramFolder folder;
    InstallVorrax(folder, VORRAX_STUB_NO_TCPCHECK); // its ADBTcpOpen answers 7
    CIFSVorrax vorrax;
    ASSERT_EQ(vorrax.Load(), 1);
    // Only indexes 0 through 19 are reset; outside them the answer is 0, inside it is whatever
    // ADBTcpOpen returns.
    EXPECT_EQ(vorrax.SetVorraxReset(-1), 0);
    EXPECT_EQ(vorrax.SetVorraxReset(20), 0);
    EXPECT_EQ(vorrax.SetVorraxReset(0), 7);
    EXPECT_EQ(vorrax.SetVorraxReset(19), 7);
    vorrax.Unload();
}

TEST_F(VorraxTest, TcpChannelCarriesBothWaysAndSignalsPeerClose)
{
    LoopbackServer server;
    const auto& f = m_vorrax.m_sVorraxF;
    // Create connects channel 3 to the server; Accept then has to find that connection.
    ASSERT_EQ(f.ADBCreate(3, server.Port(), OnRx, OnClosed, &m_rx), 1);
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(f.ADBCreate(3, server.Port(), OnRx, OnClosed, &m_rx), 0); // exists already
    EXPECT_EQ(f.ADBTcpCheck(3), 1);

    // An adb host request: four hex digits of length, 000C being 12, the length of "host:devices",
    // then the text itself.
    const QByteArray request("000Chost:devices");
    EXPECT_EQ(f.ADBWrite(3, reinterpret_cast<const unsigned char*>(request.constData()), int(request.size())), 1);
    EXPECT_EQ(server.Read(int(request.size())), request);

    server.Send("OKAY");
    // Bytes that look like framing are passed through as data; with OKAY they make one 7-byte
    // stream, however the library chunks it.
    server.Send(QByteArray("0\x01\x20", 3)); // marker-like bytes are only data
    ASSERT_TRUE(m_rx.WaitFor([&] { return m_rx.bytes.size() == 7; }));
    EXPECT_EQ(m_rx.bytes, QByteArray("OKAY0\x01\x20", 7));

    // Closing the server side must be reported once, for channel 3, after which the channel reads
    // as down and refuses writes.
    server.DropPeer();
    ASSERT_TRUE(m_rx.WaitFor([&] { return !m_rx.closedChannels.isEmpty(); }));
    EXPECT_EQ(m_rx.closedChannels, QList<int>{3});
    EXPECT_EQ(m_rx.bytes.size(), 7); // the close added no bytes
    EXPECT_EQ(f.ADBTcpCheck(3), 0);
    EXPECT_EQ(f.ADBWrite(3, reinterpret_cast<const unsigned char*>("x"), 1), 0);
}

TEST_F(VorraxTest, TcpChannelReopensAndClosesWithoutCloseSignal)
{
    LoopbackServer server;
    const auto& f = m_vorrax.m_sVorraxF;
    ASSERT_EQ(f.ADBCreate(0, server.Port(), OnRx, OnClosed, &m_rx), 1);
    ASSERT_TRUE(server.Accept());

    // A reset on an open channel closes it and connects again, so the server must accept a second
    // connection.
    EXPECT_EQ(m_vorrax.SetVorraxReset(0), 1); // close, then a fresh connection
    ASSERT_TRUE(server.Accept());
    server.Send("again");
    ASSERT_TRUE(m_rx.WaitFor([&] { return m_rx.bytes == "again"; }));

    // Close and Open on the same index reconnect without a new Create.
    EXPECT_EQ(f.ADBTcpClose(0), 1);
    EXPECT_EQ(f.ADBTcpCheck(0), 0);
    EXPECT_EQ(f.ADBTcpOpen(0), 1);
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(f.ADBTcpCheck(0), 1);

    // The first Destroy frees the index and answers 1; a second answers 0, and Open on a destroyed
    // index fails.
    EXPECT_EQ(f.ADBDestroy(0), 1);
    EXPECT_EQ(f.ADBDestroy(0), 0);
    EXPECT_EQ(f.ADBTcpOpen(0), 0);
    EXPECT_TRUE(m_rx.closedChannels.isEmpty()); // local closes are not peer closes
}

TEST_F(VorraxTest, TcpCreateFailsWhenNothingListensOrIndexIsOutOfRange)
{
    // The server's scope ends at once, so its port was just free and nothing listens there now.
    int port = 0;
    {
        LoopbackServer gone;
        port = gone.Port();
    }
    const auto& f = m_vorrax.m_sVorraxF;
    EXPECT_EQ(f.ADBCreate(1, port, OnRx, OnClosed, &m_rx), 0);
    EXPECT_EQ(f.ADBTcpCheck(1), 0);
    // Valid indexes run from 0 to VORRAX_TCP_CHANNELS - 1; both neighbours outside are refused.
    EXPECT_EQ(f.ADBCreate(-1, port, OnRx, OnClosed, &m_rx), 0);
    EXPECT_EQ(f.ADBCreate(VORRAX_TCP_CHANNELS, port, OnRx, OnClosed, &m_rx), 0);
}

// Two serial channels on two pseudo-terminals mapped to port numbers 5 and 9, each with its own
// receive record, so replies can be checked not to cross.
TEST_F(VorraxTest, SerialChannelsServeTheirOwnUsersOnMappedPorts)
{
    PseudoTerminal master, lora;
    ASSERT_TRUE(master.IsOpen() && lora.IsOpen());
    master.MapTo(m_folder, 5);
    lora.MapTo(m_folder, 9);
    Received loraRx;
    const auto& f = m_vorrax.m_sVorraxF;
    ASSERT_EQ(f.DataCreate(VORRAX_SERIAL_MASTER_AT, OnRx, OnStatus, &m_rx), 1);
    // The LoRa channel is created without a status callback.
    ASSERT_EQ(f.DataCreate(VORRAX_SERIAL_LORA, OnRx, nullptr, &loraRx), 1);
    ASSERT_EQ(f.DataOpenPort(VORRAX_SERIAL_MASTER_AT, 5, 115200), 1);
    ASSERT_EQ(f.DataOpenPort(VORRAX_SERIAL_LORA, 9, 9600), 1);
    // Creating an index that is already in use fails.
    EXPECT_EQ(f.DataCreate(VORRAX_SERIAL_MASTER_AT, OnRx, OnStatus, &m_rx), 0); // in use

    EXPECT_EQ(f.DataWrite(VORRAX_SERIAL_MASTER_AT, reinterpret_cast<const unsigned char*>("AT\r\n"), 4), 1);
    EXPECT_EQ(f.DataWrite(VORRAX_SERIAL_LORA, reinterpret_cast<const unsigned char*>("AT+VER\r\n"), 8), 1);
    EXPECT_EQ(master.ReadUntil("\r\n", 3000), QByteArray("AT\r\n"));
    EXPECT_EQ(lora.ReadUntil("\r\n", 3000), QByteArray("AT+VER\r\n"));

    master.Write("OK\r\n");
    lora.Write("1.2\r\n");
    ASSERT_TRUE(m_rx.WaitFor([&] { return m_rx.bytes == "OK\r\n"; }));
    ASSERT_TRUE(loraRx.WaitFor([&] { return loraRx.bytes == "1.2\r\n"; }));

    // Only the master-AT channel, whose device vanished, reports it, with the status text naming
    // its port; the LoRa channel stays connected.
    master.CloseMaster(); // the device goes away
    ASSERT_TRUE(m_rx.WaitFor([&] { return !m_rx.statuses.isEmpty(); }));
    EXPECT_EQ(m_rx.statuses, QStringList{QStringLiteral("COM5 CLOSED")});
    EXPECT_EQ(f.DataIsConnect(VORRAX_SERIAL_MASTER_AT), 0);
    EXPECT_EQ(f.DataIsConnect(VORRAX_SERIAL_LORA), 1);

    // After ClosePort writes fail; Destroy then answers 1 once and 0 after.
    EXPECT_EQ(f.DataClosePort(VORRAX_SERIAL_LORA), 1);
    EXPECT_EQ(f.DataIsConnect(VORRAX_SERIAL_LORA), 0);
    EXPECT_EQ(f.DataWrite(VORRAX_SERIAL_LORA, reinterpret_cast<const unsigned char*>("x"), 1), 0);
    EXPECT_EQ(f.DataDestroy(VORRAX_SERIAL_LORA), 1);
    EXPECT_EQ(f.DataDestroy(VORRAX_SERIAL_LORA), 0);
}

TEST_F(VorraxTest, SerialOpenRefusals)
{
    PseudoTerminal pty;
    pty.MapTo(m_folder, 4);
    // Maps COM6 to a path that does not exist, so opening port 6 fails at the device itself.
    IniFile::Write(m_folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("COM PORTS"),
                   QStringLiteral("COM6"), m_folder.file(QStringLiteral("no-such-tty")));
    const auto& f = m_vorrax.m_sVorraxF;
    // Refusals in turn: a channel not yet created, a rate the library does not accept, a missing
    // device; none leaves the channel connected.
    EXPECT_EQ(f.DataOpenPort(1, 4, 115200), 0); // channel not created
    ASSERT_EQ(f.DataCreate(1, OnRx, nullptr, &m_rx), 1);
    EXPECT_EQ(f.DataOpenPort(1, 4, 12345), 0);  // unknown rate
    EXPECT_EQ(f.DataOpenPort(1, 6, 115200), 0); // no such device
    EXPECT_EQ(f.DataIsConnect(1), 0);
    EXPECT_EQ(f.DataCreate(VORRAX_SERIAL_CHANNELS, OnRx, nullptr, &m_rx), 0);
    EXPECT_EQ(f.DiagCreate(0, OnRx, nullptr, &m_rx), 0);
}

TEST_F(VorraxTest, TcpLargeReplyArrivesWholeAndInOrder)
{
    LoopbackServer server;
    const auto& f = m_vorrax.m_sVorraxF;
    ASSERT_EQ(f.ADBCreate(4, server.Port(), OnRx, OnClosed, &m_rx), 1);
    ASSERT_TRUE(server.Accept());
    // 3 MiB plus 17 bytes in a position-dependent pattern, so a lost, doubled or reordered chunk
    // changes the comparison.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    // Sending on another thread lets the library's reader drain while the large send blocks;
    // closing afterwards marks the end of the data.
    std::thread sender([&] {
        server.Send(big);
        server.DropPeer();
    });
    // The close callback is taken as the end of the data; bytes are compared only after it, with
    // ten seconds allowed for the transfer.
    const bool closed = m_rx.WaitFor([&] { return !m_rx.closedChannels.isEmpty(); }, 10000);
    sender.join();
    ASSERT_TRUE(closed);
    EXPECT_EQ(m_rx.bytes.size(), big.size());
    EXPECT_TRUE(m_rx.bytes == big);
}

namespace {
// Routes channel 4's library callbacks into channelreply; every chunk is attributed to index 4.
void ReplyChunk(unsigned char* bytes, int length, void*) { channelreply::OnChunk(4, bytes, length); }
void ReplyClosed(int index, void*) { channelreply::OnClosed(index); }
} // namespace

// Replies of a handset channel from a real peer: buffers grow to the cap and
// a longer reply fails its request instead of taking all memory.
TEST_F(VorraxTest, ChannelReplyGrowsToItsCapAndFailsBeyondIt)
{
    AllocateChannelBuffers();
    const auto& f = m_vorrax.m_sVorraxF;
    struct Case {
        int bytes; // with the leading "OKAY"
        int result;
    } cases[] = {{3 * 1024 * 1024 + 5, 1}, {kMaxChannelReplyBytes, 1}, {kMaxChannelReplyBytes + 1, 0}};
    for (const Case& c : cases) {
        LoopbackServer server;
        // Armed before the channel connects, so every chunk of the reply lands on this request;
        // the returned id is what Wait takes.
        const uint64_t request = channelreply::Arm(4, 17);
        ASSERT_EQ(f.ADBCreate(4, server.Port(), ReplyChunk, ReplyClosed, nullptr), 1);
        ASSERT_TRUE(server.Accept());
        QByteArray reply = "OKAY" + QByteArray(c.bytes - 4, 'p');
        // One different byte in the middle catches a buffer that loses or rearranges its middle
        // while growing.
        reply[c.bytes / 2] = 'm';
        std::thread sender([&] {
            server.Send(reply);
            server.DropPeer();
        });
        EXPECT_EQ(channelreply::Wait(4, request, 30000), c.result) << c.bytes;
        sender.join();
        // Growth may reach at most one byte over the cap, even for the over-long reply.
        EXPECT_LE(g_ChannelBuffer[4].nCapacity, kMaxChannelReplyBytes + 1) << c.bytes;
        if (c.result) {
            EXPECT_TRUE(QByteArray(channelreply::BufferText(4), channelreply::BufferLength(4)) == reply) << c.bytes;
        }
        // Destroyed before the next case so index 4 can be created again against the next server.
        f.ADBDestroy(4);
    }
    FreeChannelBuffers();
}

// A shell that keeps running (the agent's start) counts once the server
// accepted it; every other host request waits for the end of its reply.
TEST_F(VorraxTest, OnlyARequestArmedToEndOnOkayCompletesOnTheServersStatus)
{
    // These cases feed chunks directly into the buffers, with no connection at all.
    AllocateChannelBuffers();
    struct Case {
        bool endsOnOkay;
        QByteArray chunk;
        bool completes;
        int result;
    } cases[] = {
        {true, "OKAY", true, 1},
        {true, "FAIL0006closed", false, 0},
        {false, "OKAY", false, 0},
        {false, "OKAYUSER     PID", false, 0},
    };
    for (const Case& c : cases) {
        // With a zero timeout Wait returns at once, and timedOut tells whether the request was
        // already complete: only a request armed to end on OKAY completes on a bare OKAY, with 1;
        // a FAIL status leaves it open with 0, and without that flag even OKAY followed by output
        // keeps waiting.
        const uint64_t request = channelreply::Arm(4, ADB_SHELL_CMD, c.endsOnOkay);
        channelreply::OnChunk(4, reinterpret_cast<const unsigned char*>(c.chunk.constData()), int(c.chunk.size()));
        bool timedOut = false;
        EXPECT_EQ(channelreply::Wait(4, request, 0, &timedOut), c.result) << c.chunk.constData();
        EXPECT_EQ(!timedOut, c.completes) << c.chunk.constData();
    }
    // The next request on the channel waits for its reply's end again.
    const uint64_t request = channelreply::Arm(4, ADB_SHELL_CMD);
    channelreply::OnChunk(4, reinterpret_cast<const unsigned char*>("OKAY"), 4);
    channelreply::OnClosed(4);
    EXPECT_EQ(channelreply::Wait(4, request, 0), 1);
    FreeChannelBuffers();
}

namespace {
// The callbacks below get no library handle, so they reach the function table through this
// pointer.
const VorraxFunctions* g_functions = nullptr;
// Closes and destroys channel 4 from the library's own reader thread; the test passes only if
// Destroy returns here, on that thread.
void CloseFromReceiver(unsigned char*, int, void* context)
{
    g_functions->ADBTcpClose(4);
    g_functions->ADBDestroy(4); // the reader's own channel, from its own thread
    auto* r = static_cast<Received*>(context);
    std::lock_guard<std::mutex> guard(r->lock);
    r->bytes = "closed";
    r->cond.notify_all();
}
} // namespace

TEST_F(VorraxTest, ReceiverMayCloseItsOwnChannel)
{
    LoopbackServer server;
    g_functions = &m_vorrax.m_sVorraxF;
    ASSERT_EQ(g_functions->ADBCreate(4, server.Port(), CloseFromReceiver, OnClosed, &m_rx), 1);
    ASSERT_TRUE(server.Accept());
    server.Send("bye");
    ASSERT_TRUE(m_rx.WaitFor([&] { return m_rx.bytes == "closed"; }));
    EXPECT_EQ(g_functions->ADBTcpCheck(4), 0);
    // The local close fired no OnClosed, and the index can be created again.
    EXPECT_EQ(g_functions->ADBCreate(4, server.Port(), OnRx, OnClosed, &m_rx), 1); // the index is free again
    EXPECT_TRUE(m_rx.closedChannels.isEmpty());
}

namespace {
// Set by the reader once it destroyed its own channel; atomic because the test thread polls it.
std::atomic<bool> g_closedOwnChannel{false};
// Destroys its own channel, then holds the reader thread 300 ms before it returns into library
// code.
void CloseOwnChannelThenLinger(unsigned char*, int, void*)
{
    g_functions->ADBDestroy(4);
    g_closedOwnChannel = true;
    // Still on the library's reader thread, which returns into library code.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
} // namespace

// A reader that closed its own channel is still running library code; the
// library must not go away under it.
TEST(VorraxBinding, UnloadWaitsForAReaderThatClosedItsOwnChannel)
{
    TempProgramFolder folder;
    InstallVorrax(folder);
    CIFSVorrax vorrax;
    ASSERT_EQ(vorrax.Load(), 1);
    LoopbackServer server;
    g_functions = &vorrax.m_sVorraxF;
    g_closedOwnChannel = false;
    ASSERT_EQ(vorrax.m_sVorraxF.ADBCreate(4, server.Port(), CloseOwnChannelThenLinger, nullptr, nullptr), 1);
    ASSERT_TRUE(server.Accept());
    server.Send("bye");
    // Up to 500 checks 10 ms apart, about five seconds, for the reader to reach its sleep.
    for (int i = 0; i < 500 && !g_closedOwnChannel; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(g_closedOwnChannel);
    // Unload runs while the reader is still asleep; it has to wait for that thread before
    // unmapping.
    EXPECT_EQ(vorrax.Unload(), 1);
    // Had the library been unmapped under the reader, it would crash now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(vorrax.IsLoaded());
}
