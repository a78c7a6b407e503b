#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <atomic>
#include <functional>

class CSerial;
class ReceiveRing;

// Opens the device for reading and writing, exclusively; a CSerial result.
int OpenSerialExclusively(QSerialPort& port, const QString& device);
// Gives up the exclusive hold (TIOCEXCL stays on the tty otherwise, and a
// process that keeps the tty open would leave it refusing everyone) and
// closes the port.
void CloseSerial(QSerialPort& port);

// The reader side of CSerial, living on the port's thread: owns the
// QSerialPort, moves received bytes into the ring in reads of at most 256
// bytes, holds at most HeldLimit bytes that do not fit until the owner
// resumes it (the port's own buffer is bounded likewise, so the driver and
// the line hold the rest), and bounds writes in time.
class SerialReader : public QObject
{
    Q_OBJECT
public:
    SerialReader(ReceiveRing& ring, std::atomic<qint64>& taken, std::function<int()> clock, CSerial* owner);

    static constexpr int MaxRead = 256;
    static constexpr int HeldLimit = 32768;

public slots:
    int open(const QString& device, int baud, int byteSize, int parityIndex, int stopBitsIndex);
    void close();
    void write(const QByteArray& bytes);
    void clearQueues();
    // Returns the number of bytes moved into the ring.
    int feedRing();

signals:
    void dataReceived();
    void connectionLost();
    void writeCutOff(qint64 droppedBytes);

private:
    void takeFromPort(qint64 limit);
    void onError(QSerialPort::SerialPortError error);
    void onWriteDeadline();
    void checkHangup();
    int bitsPerByteOnLine() const;

    ReceiveRing& m_ring;
    std::atomic<qint64>& m_taken;
    std::function<int()> m_clock;
    QSerialPort* m_port = nullptr;
    QTimer* m_writeDeadline = nullptr;
    QTimer* m_hangupCheck = nullptr;
    QByteArray m_held;
    qsizetype m_heldOffset = 0;
    bool m_failed = false;
    bool m_lostSent = false;
};
