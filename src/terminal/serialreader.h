#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <atomic>

class CSerial;
class ReceiveRing;

// Opens the device for reading and writing, exclusively; a CSerial result.
int OpenSerialExclusively(QSerialPort& port, const QString& device);

// The reader side of CSerial, living on the port's thread: owns the
// QSerialPort, moves received bytes into the ring in reads of at most 256
// bytes, holds what does not fit until the owner resumes it, and bounds
// writes in time.
class SerialReader : public QObject
{
    Q_OBJECT
public:
    SerialReader(ReceiveRing& ring, std::atomic<qint64>& taken, CSerial* owner);

    static constexpr int MaxRead = 256;

public slots:
    int open(const QString& device, int baud, int byteSize, int parityIndex, int stopBitsIndex);
    void close();
    void write(const QByteArray& bytes);
    void clearQueues();
    void feedRing();

signals:
    void dataReceived(int count);
    void connectionLost();
    void writeCutOff(qint64 droppedBytes);

private:
    void takeFromPort();
    void onError(QSerialPort::SerialPortError error);
    void onWriteDeadline();
    void checkHangup();
    int bitsPerByteOnLine() const;

    ReceiveRing& m_ring;
    std::atomic<qint64>& m_taken;
    QSerialPort* m_port = nullptr;
    QTimer* m_writeDeadline = nullptr;
    QTimer* m_hangupCheck = nullptr;
    QByteArray m_held;
    qsizetype m_heldOffset = 0;
    bool m_failed = false;
    bool m_lostSent = false;
};
