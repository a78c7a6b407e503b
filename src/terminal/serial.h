#pragma once
#include "terminal/receivering.h"
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class SerialReader;

// The terminal's one serial port. The port itself lives on a reader thread
// of its own (a QSerialPort there); received bytes go into the receive ring
// and dataReceived() tells the owner, queued to the owner's thread;
// until the owner answers it (Ring().AnswerNotice(), before it drains) no
// further notice is sent, so a flood queues one notice, not one per read.
// Nothing received is dropped, and the backlog is bounded: while the ring is
// full the reader keeps at most one ring's worth and stops reading, so the
// rest waits in the driver and the line's own flow control holds the sender;
// ResumeReading() after the owner emptied the ring moves them on. Each chunk
// is stamped with the clock when it is taken from the port.
// The port is opened exclusively (lock file, TIOCEXCL and flock), so no other
// program reads the device's replies first; closing clears TIOCEXCL, since
// the tty outlives us when another process keeps it open.
class CSerial : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Ok = 0,
        NotFound = 1,      // no such device
        InUse = 2,         // another program holds it
        OpenFailed = 3,    // any other failure (permission, driver)
        NoPort = 6,        // Write without an open port
        AlreadyOpen = 1247 // Open while open
    };
    enum ProbeResult { ProbeFree = 0, ProbeNotFound = 1, ProbeInUse = 2, ProbeFailed = -1 };

    using Clock = std::function<int()>; // milliseconds since local midnight

    explicit CSerial(QObject* parent = nullptr);
    ~CSerial() override;

    // The clock that stamps received chunks, read on the reader thread; for
    // the ports opened from now on.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Opens the device and closes it again at once.
    static int Probe(const QString& device);

    // byteSize 5..8; parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits
    // 0 one, 1 one and a half, 2 two. Line settings the driver refuses leave
    // the port open with its previous ones. No flow control.
    int Open(const QString& device, int baud, int byteSize, int parityIndex, int stopBitsIndex);
    // Queues the bytes for sending without waiting. Whatever the line has
    // not taken within WriteTimeLimitMs of the queued amount is given up and
    // reported by writeCutOff.
    int Write(const QByteArray& bytes);
    int Close();
    bool IsOpen() const { return m_thread != nullptr; }
    // Forgets bytes queued in both directions (driver and reader).
    void ClearQueues();

    ReceiveRing& Ring() { return m_ring; }
    // Bytes taken from the device since Open, ring or not.
    qint64 BytesTaken() const { return m_taken.load(); }
    // The owner calls this after emptying the ring.
    void ResumeReading();
    // After connectionLost: moves what the reader still holds into the ring
    // at once; false when nothing was left.
    bool TakeRest();

signals:
    void dataReceived();
    // The device failed (unplugged, far end closed); sent once, as soon as
    // the reader sees it. What was received before it may still wait in the
    // reader: TakeRest hands it over.
    void connectionLost();
    void writeCutOff(qint64 droppedBytes);

private:
    ReceiveRing m_ring;
    Clock m_clock;
    std::atomic<qint64> m_taken{0};
    QThread* m_thread = nullptr;
    SerialReader* m_reader = nullptr;
};
