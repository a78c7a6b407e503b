// The handsets' AT-command port against a pseudo-terminal.
#include "ifstestsupport.h"

#include "common/comports.h"
#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/ifsdataport.h"
#include "iface/ifsmain.h"
#include "iface/ifsvorrax.h"
#include "support/ttyexclusive.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <future>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The COM number the pseudo-terminal is mapped to in the program folder.
constexpr int kCom = 7;

class DataPortTest : public ::testing::Test {
protected:
    // Maps the pty to COM7, installs and loads the Vorrax module, then builds the data port on it.
    // A pty that fails to open stops the test before any of this.
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.IsOpen());
        m_pty.MapTo(m_folder, kCom);
        InstallVorrax(m_folder);
        ASSERT_EQ(m_vorrax.Load(), 1);
        m_port = std::make_unique<CIFSDataPort>(&m_vorrax);
    }
    // The port goes first because it was built on m_vorrax, which is unloaded after it.
    void TearDown() override
    {
        m_port.reset();
        m_vorrax.Unload();
    }

    // Wraps the request as an IFS_DATA command with its address and size, and returns what
    // ProcessRequest returns.
    int Run(SerialRequest& req)
    {
        sCmdType cmd;
        cmd.nType = IFS_DATA;
        cmd.pData = &req;
        cmd.nSize = sizeof req;
        return m_port->ProcessRequest(cmd);
    }
    // Defaults to device 0 on COM7.
    int Open(int dev = 0, int com = kCom)
    {
        SerialRequest req;
        req.nOp = SERIAL_OPEN;
        req.nDev = dev;
        req.nComPortNo = com;
        return Run(req);
    }
    // Sends the text; the peer answers with the chunks once it has the line.
    std::pair<int, SerialRequest> Send(const char* text, const QList<QByteArray>& chunks)
    {
        // Started before the send, so the peer is already reading. It waits up to 3000 ms for the
        // CRLF, then writes the chunks 5 ms apart so the reply arrives in pieces.
        auto peer = std::async(std::launch::async, [this, chunks] {
            const QByteArray got = m_pty.ReadUntil("\r\n", 3000);
            for (const QByteArray& chunk : chunks) {
                m_pty.Write(chunk);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return got;
        });
        SerialRequest req;
        req.nOp = SERIAL_SEND;
        // The preset reply shows whether a failed send leaves the field alone.
        strcpy(req.szText, text);
        strcpy(req.szReply, "untouched");
        const int result = Run(req);
        // Waits for the peer and keeps the line it read.
        m_peerGot = peer.get();
        return {result, req};
    }

    TempProgramFolder m_folder;
    PseudoTerminal m_pty;
    CIFSVorrax m_vorrax;
    std::unique_ptr<CIFSDataPort> m_port;
    QByteArray m_peerGot;
};

} // namespace

TEST_F(DataPortTest, ReplyInChunksCompletesOnceOkIsWhole)
{
    ASSERT_EQ(Open(), 1);
    // The OK is split across the two chunks, as "O" and then "K\r\n", so the reply must not end at
    // the first chunk.
    const auto [result, req] = Send("AT+CNUM\r\n", {"+CNUM: \"\",\"0101234\",129\r\n\r\nO", "K\r\n"});
    EXPECT_EQ(m_peerGot, QByteArray("AT+CNUM\r\n"));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(req.nResult, 1);
    EXPECT_STREQ(req.szReply, "+CNUM: \"\",\"0101234\",129\r\n\r\nOK\r\n");
}

TEST_F(DataPortTest, ImmediateAnswerIsNotLost)
{
    ASSERT_EQ(Open(), 1);
    // The peer answers as soon as it has the line, 20 times in a row, so a reply that arrives very
    // early must still be caught.
    for (int i = 0; i < 20; ++i) {
        const auto [result, req] = Send("AT\r\n", {"OK\r\n"});
        ASSERT_EQ(result, 1) << "round " << i;
        EXPECT_STREQ(req.szReply, "OK\r\n");
    }
}

TEST_F(DataPortTest, NoOkMeansFailureAndAnUnchangedReply)
{
    ASSERT_EQ(Open(), 1);
    m_port->SetReplyWait(200); // instead of 3 s
    // Both silence and an ERROR answer count as failure.
    for (const QList<QByteArray>& answer : {QList<QByteArray>{}, QList<QByteArray>{"ERROR\r\n"}}) {
        const auto [result, req] = Send("AT+XYZ\r\n", answer);
        EXPECT_EQ(result, 0);
        EXPECT_STREQ(req.szReply, "untouched");
    }
}

TEST_F(DataPortTest, LongReplyIsCutToTheField)
{
    ASSERT_EQ(Open(), 1);
    const QByteArray body(1500, 'x'); // grows the receive buffer past 1024
    // 1500 bytes plus "\r\nOK\r\n" gives the 1506 bytes received.
    const auto [result, req] = Send("AT+LONG\r\n", {body, "\r\nOK\r\n"});
    EXPECT_EQ(result, 1);
    // The reply field holds at most 259 characters, taken from the front of the reply.
    EXPECT_EQ(strlen(req.szReply), 259u);
    EXPECT_EQ(QByteArray(req.szReply), body.left(259));
    EXPECT_EQ(g_DataRxBuffer[0].nLength, 1506);
    // The buffer keeps at least one byte of room beyond the received length.
    EXPECT_GE(g_DataRxBuffer[0].nCapacity, 1507);
}

TEST_F(DataPortTest, OperationsWithoutAnOpenPort)
{
    // Collects the trace lines written during the test.
    TraceCapture traces;
    SerialRequest req;
    req.nOp = SERIAL_SEND;
    strcpy(req.szText, "AT\r\n");
    // A send fails when no port is open and leaves the given message in the trace.
    EXPECT_EQ(Run(req), 0);
    EXPECT_TRUE(traces.Contains(QStringLiteral("Error : m_sVorraxF.DataIsConnect : Idx = 0")));

    // Operations 0, 3 and 9 on device 5 return 1 even without an open port.
    for (int op : {0, 3, 9}) {
        SerialRequest other;
        other.nOp = op;
        other.nDev = 5;
        EXPECT_EQ(Run(other), 1) << op;
    }
    SerialRequest outOfRange;
    outOfRange.nOp = SERIAL_OPEN;
    // Device 2 is refused, while device 1 opens in a later test.
    outOfRange.nDev = 2;
    outOfRange.nComPortNo = kCom;
    EXPECT_EQ(Run(outOfRange), 0);
    EXPECT_EQ(Open(0, 99), 0); // COM99 maps to nothing that opens here
}

TEST_F(DataPortTest, PortNumberUsesItsLow16BitsAndCloseEndsTheLink)
{
    // 0x10000 + 7 is 65543; its low 16 bits are 7, so COM7 opens.
    ASSERT_EQ(Open(1, 0x10000 + kCom), 1);
    EXPECT_EQ(m_vorrax.m_sVorraxF.DataIsConnect(1), 1);
    SerialRequest close;
    close.nOp = SERIAL_CLOSE;
    close.nDev = 1;
    EXPECT_EQ(Run(close), 1);
    EXPECT_EQ(m_vorrax.m_sVorraxF.DataIsConnect(1), 0);
    // A second close of the same channel fails.
    EXPECT_EQ(Run(close), 0); // the channel is gone
}

TEST(DataPortWorker, PostedSendWithWaitAnswersThroughTheWorker)
{
    TempProgramFolder folder;
    PseudoTerminal pty;
    pty.MapTo(folder, kCom);
    InstallVorrax(folder);
    CIFSMain worker;
    // Init with every argument null still returns 1.
    ASSERT_EQ(worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);

    SerialRequest req;
    req.nOp = SERIAL_OPEN;
    req.nComPortNo = kCom;
    // The last argument makes PostCmd wait, so nResult is filled in when it returns.
    ASSERT_EQ(worker.PostCmd(IFS_DATA, &req, sizeof req, 1), 1);
    ASSERT_EQ(req.nResult, 1);

    // Answers once the command line arrives.
    auto peer = std::async(std::launch::async, [&] {
        pty.ReadUntil("\r\n", 3000);
        pty.Write("+CNUM: 1\r\nOK\r\n");
    });
    req.nOp = SERIAL_SEND;
    strcpy(req.szText, "AT+CNUM\r\n");
    // CallCmd fills the same request's reply.
    EXPECT_EQ(worker.CallCmd(IFS_DATA, &req, sizeof req), 1);
    peer.get();
    EXPECT_STREQ(req.szReply, "+CNUM: 1\r\nOK\r\n");
    worker.Exit(); // closes the port it left open
}

TEST(PinMasking, PinArgumentsNeverReachTheTrace)
{
    // Each pair is an echo and its traced form. PIN arguments become as many asterisks as they
    // have characters: "\"SC\",1,\"0000\"" is 13 characters and becomes 13 stars. Masking stops at
    // the line end, ignores letter case and leaves queries unchanged.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"AT+CPIN=1234\r\r\nOK\r\n", "AT+CPIN=****\r\r\nOK\r\n"},
        {"at+clck=\"SC\",1,\"0000\"\r\n", "at+clck=*************\r\n"},
        {"AT+CPWD=\"SC\",\"1\",\"2\"", "AT+CPWD=************"},
        {"AT+CPIN?\r\n+CPIN: READY\r\n", "AT+CPIN?\r\n+CPIN: READY\r\n"},
        {"AT+CNUM\r\n", "AT+CNUM\r\n"},
    };
    for (const auto& [echo, traced] : cases)
        EXPECT_EQ(MaskPinCommands(echo), traced) << echo.constData();
}

TEST_F(DataPortTest, PortIsHeldExclusivelyWhileOpen)
{
    ASSERT_EQ(Open(), 1);
    // Another program that opens the device the same way is refused.
    EXPECT_EQ(OpenSerialExclusive(m_pty.SlavePath()), -1);
    // The refusal reports EBUSY.
    EXPECT_EQ(errno, EBUSY);
    // The cause names the COM number and the device path.
    EXPECT_EQ(ComPortProblem(kCom), QStringLiteral("COM%1 (%2) is in use by another program").arg(kCom).arg(m_pty.SlavePath()));
    SerialRequest close;
    close.nOp = SERIAL_CLOSE;
    EXPECT_EQ(Run(close), 1);
    // The tty outlives the close (the test keeps it open, as another process
    // could): its exclusive mode must be gone, or every later opener but
    // root is refused. The probe of the free port leaves it clear as well.
    EXPECT_FALSE(TtyIsExclusive(m_pty.SlavePath()));
    // Probing a free port finds no cause and leaves no exclusive mode behind.
    EXPECT_EQ(ComPortProblem(kCom), QString());
    EXPECT_FALSE(TtyIsExclusive(m_pty.SlavePath()));
    // An exclusive open sets the mode, and closing it clears it again.
    const int fd = OpenSerialExclusive(m_pty.SlavePath());
    EXPECT_GE(fd, 0) << "free again once closed";
    EXPECT_TRUE(TtyIsExclusive(m_pty.SlavePath()));
    CloseSerialExclusive(fd);
    EXPECT_FALSE(TtyIsExclusive(m_pty.SlavePath()));
}

TEST_F(DataPortTest, PortWithoutADeviceNamesTheCause)
{
    // A COM number whose default device does not exist on this machine.
    int unmapped = 2;
    // Finds the lowest COM number from 2 up whose default device /dev/ttyS(n-1) is missing. If
    // ttyS1 to ttyS3 exist but ttyS4 does not, it stops at 5.
    while (unmapped < 120 && QFile::exists(QStringLiteral("/dev/ttyS%1").arg(unmapped - 1)))
        ++unmapped;
    ASSERT_LT(unmapped, 120);
    // Maps COM8 to a path that does not exist, which is reported as "not present" rather than "not
    // mapped".
    IniFile::Write(m_folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("COM PORTS"),
                   QStringLiteral("COM%1").arg(kCom + 1), m_folder.file(QStringLiteral("gone/ttyUSB9")));
    const struct {
        int com;
        QString problem;
    } cases[] = {
        {unmapped, QStringLiteral("COM%1 is not mapped").arg(unmapped)},
        {kCom + 1, QStringLiteral("COM%1 is not present").arg(kCom + 1)},
        {0, QStringLiteral("COM0 is not mapped")},
        {kCom, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComPortProblem(c.com), c.problem) << c.com;
        // The open succeeds exactly when ComPortProblem reports no cause.
        EXPECT_EQ(Open(0, c.com), c.problem.isEmpty() ? 1 : 0) << c.com;
    }
}
