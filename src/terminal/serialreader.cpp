#include "terminal/serialreader.h"
#include "terminal/receivering.h"
#include "terminal/serial.h"
#include "terminal/writelimit.h"
#include <QFileInfo>
#include <QSerialPortInfo>
#include <limits>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int ResultOfOpenError(QSerialPort::SerialPortError error, const QString& device)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return CSerial::NotFound;
    case QSerialPort::PermissionError:
        // Qt reports a held lock file and a busy device as permission
        // errors; a device we may not open at all is something else.
        if (QFileInfo::exists(device) && ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0)
            return CSerial::OpenFailed;
        return CSerial::InUse;
    default:
        return QFileInfo::exists(device) ? CSerial::OpenFailed : CSerial::NotFound;
    }
}

const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                                        QSerialPort::MarkParity, QSerialPort::SpaceParity};
const QSerialPort::StopBits stopBits[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};

} // namespace

int OpenSerialExclusively(QSerialPort& port, const QString& device)
{
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite))
        return ResultOfOpenError(port.error(), device);
    // Qt already takes the uucp lock file and TIOCEXCL (which root ignores);
    // flock also keeps out terminals that lock the device that way.
    if (::flock(port.handle(), LOCK_EX | LOCK_NB) != 0) {
        CloseSerial(port);
        return CSerial::InUse;
    }
    return CSerial::Ok;
}

void CloseSerial(QSerialPort& port)
{
    if (port.isOpen())
        ::ioctl(static_cast<int>(port.handle()), TIOCNXCL);
    port.close();
}

SerialReader::SerialReader(ReceiveRing& ring, std::atomic<qint64>& taken, std::function<int()> clock,
                           CSerial* owner)
    : m_ring(ring), m_taken(taken), m_clock(std::move(clock))
{
    connect(this, &SerialReader::dataReceived, owner, &CSerial::dataReceived, Qt::QueuedConnection);
    connect(this, &SerialReader::connectionLost, owner, &CSerial::connectionLost, Qt::QueuedConnection);
    connect(this, &SerialReader::writeCutOff, owner, &CSerial::writeCutOff, Qt::QueuedConnection);
}

int SerialReader::open(const QString& device, int baud, int byteSize, int parityIndex, int stopBitsIndex)
{
    m_port = new QSerialPort(this);
    const int result = OpenSerialExclusively(*m_port, device);
    if (result != CSerial::Ok) {
        delete m_port;
        m_port = nullptr;
        return result;
    }
    // Refused line settings leave the driver's previous ones in place.
    m_port->setBaudRate(baud);
    if (byteSize >= 5 && byteSize <= 8)
        m_port->setDataBits(static_cast<QSerialPort::DataBits>(byteSize));
    if (parityIndex >= 0 && parityIndex < 5)
        m_port->setParity(parities[parityIndex]);
    if (stopBitsIndex >= 0 && stopBitsIndex < 3)
        m_port->setStopBits(stopBits[stopBitsIndex]);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setDataTerminalReady(false);
    m_port->setRequestToSend(false);
    m_port->clearError();
    m_port->setReadBufferSize(HeldLimit);

    m_ring.Reset();
    m_held.clear();
    m_heldOffset = 0;
    m_failed = false;
    m_lostSent = false;
    m_writeDeadline = new QTimer(this);
    m_writeDeadline->setSingleShot(true);
    connect(m_writeDeadline, &QTimer::timeout, this, &SerialReader::onWriteDeadline);
    connect(m_port, &QSerialPort::readyRead, this, &SerialReader::feedRing);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialReader::onError);
    // A hung-up line (the far end of a pseudo-terminal closed, a modem
    // dropped the line) reads as end of file, which QSerialPort does not
    // report: look for it a few times a second.
    m_hangupCheck = new QTimer(this);
    m_hangupCheck->setInterval(200);
    connect(m_hangupCheck, &QTimer::timeout, this, &SerialReader::checkHangup);
    m_hangupCheck->start();
    connect(m_port, &QSerialPort::bytesWritten, this, [this] {
        if (m_port && m_port->bytesToWrite() == 0)
            m_writeDeadline->stop();
    });
    return CSerial::Ok;
}

void SerialReader::close()
{
    delete m_writeDeadline;
    m_writeDeadline = nullptr;
    delete m_hangupCheck;
    m_hangupCheck = nullptr;
    if (m_port) {
        m_port->disconnect(this);
        CloseSerial(*m_port);
        delete m_port;
        m_port = nullptr;
    }
}

void SerialReader::takeFromPort(qint64 limit)
{
    if (!m_port || !m_port->isOpen())
        return;
    if (m_heldOffset == m_held.size()) {
        m_held.clear();
        m_heldOffset = 0;
    }
    const qint64 count = std::min(limit - (m_held.size() - m_heldOffset), m_port->bytesAvailable());
    if (count <= 0)
        return;
    if (m_heldOffset > 0) {
        m_held.remove(0, m_heldOffset);
        m_heldOffset = 0;
    }
    const qsizetype before = m_held.size();
    m_held.resize(before + count);
    const qint64 got = m_port->read(m_held.data() + before, count);
    m_held.resize(before + std::max<qint64>(0, got));
    m_taken += std::max<qint64>(0, got);
}

int SerialReader::feedRing()
{
    const int arrival = m_clock(); // once per received chunk
    int added = 0;
    for (;;) {
        takeFromPort(HeldLimit);
        if (m_heldOffset == m_held.size())
            break;
        const int chunk = static_cast<int>(std::min<qsizetype>(MaxRead, m_held.size() - m_heldOffset));
        int pushed = m_ring.Push(m_held.constData() + m_heldOffset, chunk, arrival);
        if (pushed == 0) {
            // Ring full: the owner resumes us once it has emptied it. Look
            // again after raising the flag, in case it emptied it meanwhile.
            m_ring.MarkProducerWaiting();
            pushed = m_ring.Push(m_held.constData() + m_heldOffset, chunk, arrival);
            if (pushed == 0)
                break;
            m_ring.TakeProducerWaiting();
        }
        m_heldOffset += pushed;
        added += pushed;
    }
    if (added > 0 && m_ring.TakeNoticeDue())
        emit dataReceived();
    return added;
}

void SerialReader::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError || m_failed || !m_port)
        return;
    // Keep what the port still buffers and stop listening to it. The owner
    // hears of the loss now, not after the backlog is drawn; what was
    // received before it waits here for TakeRest.
    takeFromPort(std::numeric_limits<qint64>::max());
    m_failed = true;
    m_hangupCheck->stop();
    m_port->disconnect(this);
    CloseSerial(*m_port);
    feedRing();
    if (!m_lostSent) {
        m_lostSent = true;
        emit connectionLost();
    }
}

void SerialReader::checkHangup()
{
    if (!m_port || !m_port->isOpen())
        return;
    pollfd watch{static_cast<int>(m_port->handle()), POLLIN, 0};
    if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)))
        onError(QSerialPort::ResourceError);
}

int SerialReader::bitsPerByteOnLine() const
{
    const int parity = m_port->parity() == QSerialPort::NoParity ? 0 : 1;
    const int stop = m_port->stopBits() == QSerialPort::OneStop ? 1 : 2;
    return 1 + static_cast<int>(m_port->dataBits()) + parity + stop;
}

void SerialReader::write(const QByteArray& bytes)
{
    if (!m_port || !m_port->isOpen() || bytes.isEmpty())
        return;
    m_port->write(bytes);
    m_writeDeadline->start(
        static_cast<int>(std::min<int64_t>(WriteTimeLimitMs(m_port->bytesToWrite(), m_port->baudRate(),
                                                            bitsPerByteOnLine()),
                                           std::numeric_limits<int>::max())));
}

void SerialReader::onWriteDeadline()
{
    if (!m_port || !m_port->isOpen() || m_port->bytesToWrite() == 0)
        return;
    const qint64 dropped = m_port->bytesToWrite();
    m_port->clear(QSerialPort::Output);
    emit writeCutOff(dropped);
}

void SerialReader::clearQueues()
{
    if (m_port && m_port->isOpen())
        m_port->clear(QSerialPort::AllDirections);
    m_held.clear();
    m_heldOffset = 0;
    if (m_writeDeadline)
        m_writeDeadline->stop();
}
