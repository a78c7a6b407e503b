// The serial port against a pseudo-terminal as the far end.
#include "ptyfixture.h"
#include "terminal/receivering.h"
#include "terminal/serial.h"
#include "support/ttyexclusive.h"
#include "terminal/writelimit.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Collects what the owner would see: drains the ring on every
// dataReceived, as the window does, unless stalled.
struct Consumer
{
    explicit Consumer(CSerial& serial) : port(serial)
    {
        QObject::connect(&port, &CSerial::dataReceived, [this] {
            ++notices;
            if (stalled)
                return;
            Drain();
        });
        QObject::connect(&port, &CSerial::connectionLost, [this] {
            ++lost;
            bytesWhenLost = received.size() + port.Ring().Available();
        });
    }
    void Drain()
    {
        port.Ring().AnswerNotice();
        port.Ring().Drain([this](const char* data, int n) { received.append(data, n); });
        port.ResumeReading();
    }
    CSerial& port;
    QByteArray received;
    int notices = 0;
    bool stalled = false;
    int lost = 0;
    qsizetype bytesWhenLost = -1;
};

QByteArray Pattern(qsizetype size)
{
    // Every byte value, zeros included, with chunk ends falling on zeros.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

TEST(SerialPort, BytesTravelBothWaysAt115200)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    CSerial serial;
    Consumer consumer(serial);
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    EXPECT_TRUE(serial.IsOpen());

    ASSERT_TRUE(peer.Send(QByteArray("AT\r\nOK\0\r\n", 9)));
    ASSERT_TRUE(WaitUntil([&] { return consumer.received.size() >= 9; }));
    EXPECT_EQ(consumer.received, QByteArray("AT\r\nOK\0\r\n", 9));

    EXPECT_EQ(serial.Write(QByteArray("ATI\r")), CSerial::Ok);
    EXPECT_EQ(peer.Receive(4), QByteArray("ATI\r"));
}

TEST(SerialPort, OneMegabyteBurstArrivesWholeAndInOrder)
{
    PtyPeer peer;
    CSerial serial;
    Consumer consumer(serial);
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    const QByteArray burst = Pattern(1 << 20);
    ASSERT_TRUE(peer.Send(burst));
    ASSERT_TRUE(WaitUntil([&] { return consumer.received.size() >= burst.size(); }));
    EXPECT_EQ(consumer.received.size(), burst.size());
    // One notice at a time: far fewer than the reads a megabyte takes.
    EXPECT_LT(consumer.notices, burst.size() / 4096);
    EXPECT_TRUE(consumer.received == burst);
}

TEST(SerialPort, StalledConsumerFillsTheRingAndLosesNothing)
{
    PtyPeer peer;
    CSerial serial;
    Consumer consumer(serial);
    consumer.stalled = true;
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    const QByteArray data = Pattern(100000);
    ASSERT_TRUE(peer.Send(data));
    ASSERT_TRUE(WaitUntil([&] { return serial.Ring().Available() == ReceiveRing::Size - 1; }));
    // Unanswered, the first notice is the only one.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(consumer.notices, 1);

    consumer.stalled = false;
    consumer.Drain();
    ASSERT_TRUE(WaitUntil([&] { return consumer.received.size() >= data.size(); }));
    EXPECT_TRUE(consumer.received == data);
}

TEST(SerialPort, FarEndClosingIsReportedAtOnceAndNothingBeforeItIsLost)
{
    PtyPeer peer;
    CSerial serial;
    Consumer consumer(serial);
    consumer.stalled = true; // the tail must wait in the reader, not vanish
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    const QByteArray tail = Pattern(50000);
    ASSERT_TRUE(peer.Send(tail));
    // A hang-up flushes what the line still holds; close once the reader
    // has taken everything (most of it waits in the reader, the ring is full).
    ASSERT_TRUE(WaitUntil([&] { return serial.BytesTaken() == tail.size(); }));
    peer.CloseSlaveKeeper();
    peer.CloseMaster();
    // The loss is reported while the window still lags behind, not after
    // it has caught up.
    ASSERT_TRUE(WaitUntil([&] { return consumer.lost > 0; }));
    EXPECT_LT(consumer.bytesWhenLost, tail.size());
    // What came before the loss is all handed over.
    consumer.stalled = false;
    do
        consumer.Drain();
    while (serial.TakeRest());
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(consumer.lost, 1);
    EXPECT_TRUE(consumer.received == tail) << consumer.received.size();
    EXPECT_EQ(serial.Close(), CSerial::Ok);
}

TEST(SerialPort, AStalledWindowHoldsTheSenderInsteadOfPilingUpItsBytes)
{
    // A flood far larger than every buffer between the line and the window:
    // with the window stalled the reader takes a bounded amount and the
    // sender waits; once the window drains, everything arrives in order.
    PtyPeer peer;
    CSerial serial;
    Consumer consumer(serial);
    consumer.stalled = true;
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    const QByteArray flood = Pattern(4 << 20);
    qsizetype sent = 0;
    // Write until the line has refused more for half a second: the sender is held.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 500 && sent < flood.size()) {
        const qsizetype n = peer.WriteSome(flood.mid(sent, 65536));
        if (n > 0) {
            sent += n;
            quiet.restart();
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    EXPECT_LT(sent, flood.size()) << "the sender was never held";
    EXPECT_LE(serial.BytesTaken(), 2 * ReceiveRing::Size);

    consumer.stalled = false;
    consumer.Drain();
    ASSERT_TRUE(peer.Send(flood.mid(sent), 60000));
    ASSERT_TRUE(WaitUntil([&] { return consumer.received.size() >= flood.size(); }, 60000));
    EXPECT_TRUE(consumer.received == flood);
}

TEST(SerialPort, OpenCloseAndWriteFollowThePortsState)
{
    PtyPeer peer;
    CSerial serial;
    EXPECT_EQ(serial.Write("x"), CSerial::NoPort);
    EXPECT_EQ(serial.Close(), CSerial::Ok);
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    EXPECT_EQ(serial.Open(peer.Device(), 9600, 8, 0, 0), CSerial::AlreadyOpen);
    EXPECT_EQ(serial.Write("still"), CSerial::Ok);
    EXPECT_EQ(peer.Receive(5), QByteArray("still"));
    EXPECT_EQ(serial.Close(), CSerial::Ok);
    EXPECT_EQ(serial.Close(), CSerial::Ok);
    EXPECT_EQ(serial.Write("x"), CSerial::NoPort);
    // Closed means released: it opens again.
    EXPECT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
}

TEST(SerialPort, PortHeldByAnotherProgramIsInUseAndAMissingOneIsNotFound)
{
    const char* modes[] = {"qt", "flock"};
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        PtyPeer peer;
        QProcess holder;
        holder.start(QStringLiteral(HOLDPORT_PROGRAM), {QString::fromLatin1(mode), peer.Device()});
        ASSERT_TRUE(holder.waitForReadyRead(20000));
        ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("held"));

        EXPECT_EQ(CSerial::Probe(peer.Device()), CSerial::ProbeInUse);
        CSerial serial;
        EXPECT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::InUse);
        EXPECT_FALSE(serial.IsOpen());

        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(20000));
        EXPECT_EQ(CSerial::Probe(peer.Device()), CSerial::ProbeFree);
        EXPECT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    }
    EXPECT_EQ(CSerial::Probe(QStringLiteral("/dev/ttyNoSuchPort7")), CSerial::ProbeNotFound);
    CSerial serial;
    EXPECT_EQ(serial.Open(QStringLiteral("/dev/ttyNoSuchPort7"), 115200, 8, 0, 0), CSerial::NotFound);
}

TEST(SerialPort, WeHoldThePortAgainstOtherPrograms)
{
    PtyPeer peer;
    CSerial serial;
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    for (const char* mode : {"qt", "flock"}) {
        QProcess other;
        other.start(QStringLiteral(HOLDPORT_PROGRAM), {QString::fromLatin1(mode), peer.Device()});
        other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished(20000));
        EXPECT_EQ(other.exitCode(), 1) << mode;
    }
}

TEST(SerialPort, EveryCloseGivesUpTheExclusiveHoldOfATtyThatStaysOpen)
{
    // The pseudo-terminal stays open on our side throughout, as it would in
    // another process; a TIOCEXCL left behind refuses every later opener.
    PtyPeer peer;
    CSerial serial;
    ASSERT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::Ok);
    EXPECT_TRUE(TtyIsExclusive(peer.Device()));
    serial.Close();
    EXPECT_FALSE(TtyIsExclusive(peer.Device())) << "after Close";

    EXPECT_EQ(CSerial::Probe(peer.Device()), CSerial::ProbeFree);
    EXPECT_FALSE(TtyIsExclusive(peer.Device())) << "after Probe";

    // An open refused because another terminal holds the flock.
    QProcess holder;
    holder.start(QStringLiteral(HOLDPORT_PROGRAM), {QStringLiteral("flock"), peer.Device()});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    EXPECT_EQ(serial.Open(peer.Device(), 115200, 8, 0, 0), CSerial::InUse);
    EXPECT_FALSE(TtyIsExclusive(peer.Device())) << "after a refused open";
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
}

TEST(SerialPort, PasteSlowerThanHalfASecondGoesOutWhole)
{
    PtyPeer peer;
    CSerial serial;
    QSignalSpy cutOff(&serial, &CSerial::writeCutOff);
    ASSERT_EQ(serial.Open(peer.Device(), 9600, 8, 0, 0), CSerial::Ok);
    const QByteArray paste = Pattern(256 * 1024);
    EXPECT_EQ(serial.Write(paste), CSerial::Ok);
    // A far end that takes a little at a time, for well over 500 ms.
    QByteArray got;
    QElapsedTimer took;
    took.start();
    QDeadlineTimer deadline(60000);
    while (got.size() < paste.size() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        got += peer.ReadAvailable(2048);
        QThread::msleep(20);
    }
    EXPECT_TRUE(got == paste) << got.size();
    EXPECT_EQ(cutOff.count(), 0);
    EXPECT_GT(took.elapsed(), 1000); // the old half-second limit would have cut it
}

TEST(SerialPort, WriteToAFarEndThatTakesNothingIsCutOffAndReported)
{
    PtyPeer peer;
    CSerial serial;
    QSignalSpy cutOff(&serial, &CSerial::writeCutOff);
    ASSERT_EQ(serial.Open(peer.Device(), 4000000, 8, 0, 0), CSerial::Ok);
    EXPECT_EQ(serial.Write(Pattern(256 * 1024)), CSerial::Ok);
    ASSERT_TRUE(WaitUntil([&] { return cutOff.count() > 0; }, 30000));
    EXPECT_GT(cutOff.first().first().toLongLong(), 0);
}

TEST(WriteLimit, ScalesWithLengthAndBaud)
{
    struct Case
    {
        int64_t bytes;
        int baud;
        int bits;
        int64_t limit;
    } cases[] = {
        {1, 115200, 10, 502},        // one key
        {0, 9600, 10, 500},          // nothing to send
        {960, 9600, 10, 2500},       // a second of line time, doubled
        {100000, 9600, 11, 229668},  // a long paste at 9600 8E1
        {100000, 115200, 10, 17862}, // the same at 115200
        {10, 0, 10, 4500},           // a refused baud rate still gets a limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteTimeLimitMs(c.bytes, c.baud, c.bits), c.limit) << c.bytes << " @ " << c.baud;
}

TEST(ReceiveRing, KeepsOneByteFreeAndReadsNeverCrossTheEnd)
{
    auto ring = std::make_unique<ReceiveRing>();
    ring->Reset();
    const QByteArray data = Pattern(ReceiveRing::Size + 100);
    int accepted = 0;
    while (int n = ring->Push(data.constData() + accepted, 256))
        accepted += n;
    EXPECT_EQ(accepted, ReceiveRing::Size - 1);
    EXPECT_EQ(ring->ContiguousFree(), 0);
    QByteArray out;
    ring->Drain([&](const char* p, int n) { out.append(p, n); });
    EXPECT_TRUE(out == data.left(accepted));
    // After wrapping, the room runs to the end of the ring first.
    EXPECT_EQ(ring->ContiguousFree(), 1);
    EXPECT_EQ(ring->Push(data.constData(), 10), 1);
    EXPECT_EQ(ring->ContiguousFree(), ReceiveRing::Size - 2);
    EXPECT_EQ(ring->Push(data.constData() + 1, 300), 300);
    out.clear();
    EXPECT_EQ(ring->Drain([&](const char* p, int n) { out.append(p, n); }), 301);
    EXPECT_TRUE(out == data.left(301));
}

} // namespace
