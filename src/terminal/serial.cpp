/*
 * Drives a SerialReader that lives on its own QThread, forwarding each call from the owner's
 * thread with invokeMethod. Calls that need a result or must finish first (open, close, clearing,
 * TakeRest) block until the reader thread has run them; Write and ResumeReading are only queued. A
 * non-null m_thread is what marks the port as open: Open sets it only after the reader reports
 * success, and Close clears it only after the reader has closed the port and its thread has ended.
 */
#include "terminal/serial.h"
#include "terminal/serialreader.h"
#include "terminal/textline.h"
#include <QSerialPort>

CSerial::CSerial(QObject* parent) : QObject(parent), m_clock(LocalTimeOfDayMs) {}

CSerial::~CSerial()
{
    Close();
}

int CSerial::Probe(const QString& device)
{
    QSerialPort port;
    switch (OpenSerialExclusively(port, device)) {
    case Ok:
        CloseSerial(port);
        return ProbeFree;
    case NotFound:
        return ProbeNotFound;
    case InUse:
        return ProbeInUse;
    default:
        return ProbeFailed;
    }
}

int CSerial::Open(const QString& device, int baud, int byteSize, int parityIndex, int stopBitsIndex)
{
    if (m_thread)
        return AlreadyOpen;
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("serial reader"));
    // Reset before the reader exists, so BytesTaken counts from this Open only.
    m_taken = 0;
    auto* reader = new SerialReader(m_ring, m_taken, m_clock, this);
    reader->moveToThread(thread);
    // On a failed open below, quitting the thread lets this connection hand the reader to
    // deleteLater, so nothing is left behind.
    connect(thread, &QThread::finished, reader, &QObject::deleteLater);
    thread->start();
    int result = OpenFailed;
    // Blocks until open has run on the reader thread; its CSerial result lands in result.
    QMetaObject::invokeMethod(reader, [&] { return reader->open(device, baud, byteSize, parityIndex, stopBitsIndex); },
                              Qt::BlockingQueuedConnection, &result);
    if (result != Ok) {
        thread->quit();
        thread->wait();
        delete thread;
        return result;
    }
    m_thread = thread;
    m_reader = reader;
    return Ok;
}

int CSerial::Write(const QByteArray& bytes)
{
    if (!m_thread)
        return NoPort;
    QMetaObject::invokeMethod(m_reader, [reader = m_reader, bytes] { reader->write(bytes); }, Qt::QueuedConnection);
    return Ok;
}

int CSerial::Close()
{
    if (!m_thread)
        return Ok;
    // Blocking, so the reader closes the port (clearing TIOCEXCL) on its own thread before that
    // thread is told to quit.
    QMetaObject::invokeMethod(m_reader, [reader = m_reader] { reader->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_reader = nullptr;
    return Ok;
}

void CSerial::ClearQueues()
{
    if (m_thread)
        QMetaObject::invokeMethod(m_reader, [reader = m_reader] { reader->clearQueues(); },
                                  Qt::BlockingQueuedConnection);
}

bool CSerial::TakeRest()
{
    if (!m_thread)
        return false;
    int added = 0;
    // Blocking, so added holds feedRing's count of bytes moved into the ring by the time this
    // returns.
    QMetaObject::invokeMethod(m_reader, [reader = m_reader] { return reader->feedRing(); },
                              Qt::BlockingQueuedConnection, &added);
    return added > 0;
}

void CSerial::ResumeReading()
{
    // Posts a feed only when the reader had flagged itself waiting on a full ring, and takes that
    // flag as it does.
    if (m_thread && m_ring.TakeProducerWaiting())
        QMetaObject::invokeMethod(m_reader, [reader = m_reader] { reader->feedRing(); }, Qt::QueuedConnection);
}
