// The adb transport of one simulated handset, spoken to over a real TCP
// socket with hand-made messages: the handshake, stream ids, flow control
// (one WRTE in flight until the host's OKAY) and refused services.
#include "adbmessage.h"
#include "framebuffer.h"
#include "requestlog.h"
#include "simhandset.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qbsim;

namespace {

// Each test talks to a handset listening on a free port (Listen(0)) through a raw socket, encoding
// the adb messages by hand.
class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HandsetScenario scenario;
        scenario.name = "master";
        scenario.properties = {{"ro.product.model", "QX-T"}};
        // At 32 bits per pixel the 40x30 image is 4800 bytes of pixels, so with a 1024-byte
        // payload its framebuffer reply needs several WRTEs.
        scenario.screen = QImage(40, 30, QImage::Format_RGBA8888);
        scenario.screen.fill(QColor(1, 2, 3));
        m_handset = std::make_unique<SimHandset>(scenario, m_dir.path(), &m_log);
        QString error;
        ASSERT_TRUE(m_handset->Listen(0, &error)) << error.toStdString();
        m_socket.connectToHost(QHostAddress::LocalHost, m_handset->AdbPort());
        ASSERT_TRUE(Pump([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }));
    }

    // Both the handset and the socket run on this thread, so events are processed while waiting;
    // it answers false once the time runs out.
    template <typename Done> bool Pump(Done done, int timeoutMs = 3000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            if (done())
                return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    void Send(quint32 command, quint32 arg0, quint32 arg1, const QByteArray& payload = {})
    {
        m_socket.write(EncodeAdbMessage({command, arg0, arg1, payload}));
        m_socket.flush();
    }

    // The next message from the handset, or a message with command 0.
    AdbMessage Next(int timeoutMs = 3000)
    {
        // The reader keeps any leftover bytes between calls, so messages that arrive together come
        // back one per call.
        AdbMessage message;
        QString error;
        Pump([&] {
            m_reader.Feed(m_socket.readAll());
            return m_reader.Next(&message, &error) == AdbMessageReader::Status::Message;
        }, timeoutMs);
        return message;
    }

    void Handshake(quint32 maxPayload)
    {
        // The third argument is the largest payload the host accepts, and the handset sizes its
        // WRTE chunks by it.
        Send(A_CNXN, 0x01000000, maxPayload, "host::features=shell_v2,cmd");
        const AdbMessage cnxn = Next();
        ASSERT_EQ(cnxn.command, A_CNXN);
        EXPECT_EQ(cnxn.arg0, kAdbVersion);
        // The banner lists only the scenario's model; the name and device are left empty.
        EXPECT_EQ(cnxn.payload, QByteArray("device::ro.product.name=;ro.product.model=QX-T;ro.product.device=;features="));
    }

    QTemporaryDir m_dir;
    RequestLog m_log;
    std::unique_ptr<SimHandset> m_handset;
    QTcpSocket m_socket;
    AdbMessageReader m_reader;
};

} // namespace

TEST_F(TransportTest, ShellStreamAnswersThenClosesOnlyAfterTheHostTookTheData)
{
    Handshake(4096);
    // The OPEN payload is the service name with its NUL at the end: 30 characters plus 1 byte.
    Send(A_OPEN, 7, 0, QByteArray("shell:getprop ro.product.model\0", 31));
    const AdbMessage okay = Next();
    ASSERT_EQ(okay.command, A_OKAY);
    EXPECT_EQ(okay.arg1, 7u);
    const quint32 local = okay.arg0;
    EXPECT_NE(local, 0u);

    const AdbMessage write = Next();
    ASSERT_EQ(write.command, A_WRTE);
    EXPECT_EQ(write.arg0, local);
    EXPECT_EQ(write.arg1, 7u);
    EXPECT_EQ(write.payload, QByteArray("QX-T\n"));
    // A quiet 200 ms shows that the handset holds back its CLSE while its WRTE is not yet
    // acknowledged.
    EXPECT_EQ(Next(200).command, 0u) << "CLSE before the host's OKAY";

    Send(A_OKAY, 7, local);
    const AdbMessage close = Next();
    EXPECT_EQ(close.command, A_CLSE);
    EXPECT_EQ(close.arg0, local);
    EXPECT_EQ(close.arg1, 7u);
}

TEST_F(TransportTest, LongRepliesGoOutInChunksOfTheHostsPayloadSizeOneAtATime)
{
    Handshake(1024);
    Send(A_OPEN, 3, 0, QByteArray("framebuffer:\0", 13));
    const quint32 local = Next().arg0;
    QByteArray received;
    int writes = 0;
    for (;;) {
        const AdbMessage m = Next();
        if (m.command == A_CLSE)
            break;
        ASSERT_EQ(m.command, A_WRTE);
        EXPECT_LE(m.payload.size(), 1024);
        received += m.payload;
        ++writes;
        Send(A_OKAY, 3, local);
    }
    EXPECT_EQ(received, FramebufferReply(m_handset->State().Scenario().screen, 32));
    // The number of writes is the reply size rounded up to whole 1024-byte chunks; for example
    // 4900 bytes take 5.
    EXPECT_EQ(writes, (received.size() + 1023) / 1024);
}

TEST_F(TransportTest, HostWritesAreAcknowledgedAndAServiceNotOfferedIsRefused)
{
    Handshake(4096);
    Send(A_OPEN, 9, 0, QByteArray("tcp:4939\0", 9));
    const quint32 local = Next().arg0;
    // The request comes in two WRTEs, and each one gets its own OKAY; the view server answers only
    // once the line feed has come.
    Send(A_WRTE, 9, local, "GET_");
    AdbMessage ack = Next();
    EXPECT_EQ(ack.command, A_OKAY);
    EXPECT_EQ(ack.arg0, local);
    Send(A_WRTE, 9, local, "FOCUS\n");
    EXPECT_EQ(Next().command, A_OKAY);
    // No focused window in this scenario: an empty answer, then the close.
    EXPECT_EQ(Next().command, A_CLSE);

    // With the agent stopped the open is refused: a CLSE whose local id is 0, aimed at the host's
    // id 11.
    m_handset->State().StopAgent();
    Send(A_OPEN, 11, 0, QByteArray("localabstract:velbrix.agent.socket\0", 35));
    const AdbMessage refused = Next();
    EXPECT_EQ(refused.command, A_CLSE);
    EXPECT_EQ(refused.arg0, 0u);
    EXPECT_EQ(refused.arg1, 11u);
}

TEST_F(TransportTest, BrokenHeaderDropsTheConnection)
{
    Handshake(4096);
    QByteArray broken = EncodeAdbMessage({A_OPEN, 1, 0, "shell:\0"});
    // Overwriting byte 20 of the encoded message spoils its header, and the handset answers by
    // dropping the socket.
    broken[20] = 0x55;
    m_socket.write(broken);
    EXPECT_TRUE(Pump([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }));
}
