/*
 * Bridges the two modem channels of the vorrax function table (channel 0 and 1) to AT-command
 * requests. ProcessRequest opens, closes or sends on a channel; a send clears that channel's
 * receive record, writes the text and waits on the record's event. OnDataRx, called through the
 * per-channel callbacks, appends incoming bytes and sets the event once an "OK" arrives or the
 * reply grows past its limit. The records in g_DataRxBuffer are shared between the callbacks and
 * the requesting thread, so every access takes the record's mutex. Failures leave a cause through
 * linkfault::Note, with PIN arguments masked.
 */
#include "iface/ifsdataport.h"
#include "iface/replybuffer.h"

#include "common/consoletrace.h"
#include "iface/ifsvorrax.h"
#include "iface/linkfault.h"

#include <algorithm>
#include <cstring>


// A modem echoes what it is sent: the arguments of the PIN commands (PIN,
// PUK, facility passwords) never reach the trace.
QByteArray MaskPinCommands(QByteArray text)
{
    // Matched on an upper-case copy, so "at+cpin=" is found too; everything after the "=" up to
    // the line end is starred, so "AT+CPIN=1234\r" becomes "AT+CPIN=****\r".
    static const char* const kCommands[] = {"AT+CPIN=", "AT+CLCK=", "AT+CPWD="};
    // toUpper keeps the length, so positions found in upper are valid in text.
    const QByteArray upper = text.toUpper();
    for (const char* command : kCommands) {
        for (qsizetype at = upper.indexOf(command); at >= 0; at = upper.indexOf(command, at + 1)) {
            qsizetype i = at + qsizetype(strlen(command));
            for (; i < text.size() && text[i] != '\r' && text[i] != '\n'; ++i)
                text[i] = '*';
        }
    }
    return text;
}

// One record per channel, indexed by the channel number 0 or 1.
DataRxBuffer g_DataRxBuffer[2];

namespace {

constexpr int kGrowStep = 1024;
constexpr int kMaxCauseBytes = 259; // of a reply shown in a failure's cause
// Passed to ReserveReply as the limit; when the reply outgrows it, OnDataRx ends the wait with nOk
// 0.
constexpr int kMaxReplyBytes = 1048576;

void RxMaster(unsigned char* bytes, int length, void*) { CIFSDataPort::OnDataRx(0, bytes, length); }
void RxSlave(unsigned char* bytes, int length, void*) { CIFSDataPort::OnDataRx(1, bytes, length); }
// Indexed by channel, so each callback forwards its own channel number to OnDataRx; the context
// pointer is not used.
const VorraxRxCallback kRxCallbacks[2] = {RxMaster, RxSlave};

bool ValidDev(int dev) { return dev == 0 || dev == 1; }

} // namespace

// Frees any earlier buffers and events in the shared records and starts each one empty with a
// zeroed buffer of kGrowStep bytes.
CIFSDataPort::CIFSDataPort(CIFSVorrax* vorrax) : m_pVorrax(vorrax)
{
    for (DataRxBuffer& b : g_DataRxBuffer) {
        std::lock_guard<std::mutex> lock(b.lock);
        delete[] b.pData;
        delete b.hEvent;
        b.nOk = 0;
        b.nCapacity = kGrowStep;
        b.pData = new char[kGrowStep]();
        b.nLength = 0;
        b.hEvent = new CIfsEvent;
    }
}

// Channels marked as created are closed and destroyed before the records are freed; OnDataRx and
// NoteNoReply check pData for null afterwards.
CIFSDataPort::~CIFSDataPort()
{
    // Channels left open would go on delivering into the freed records.
    for (int dev = 0; dev < 2; ++dev) {
        if (m_created[dev] && m_pVorrax && m_pVorrax->m_sVorraxF.DataDestroy) {
            m_pVorrax->m_sVorraxF.DataClosePort(dev);
            m_pVorrax->m_sVorraxF.DataDestroy(dev);
        }
    }
    for (DataRxBuffer& b : g_DataRxBuffer) {
        std::lock_guard<std::mutex> lock(b.lock);
        delete b.hEvent;
        delete[] b.pData;
        b.hEvent = nullptr;
        b.pData = nullptr;
        b.nCapacity = 0;
        b.nLength = 0;
    }
}

// nResult starts at 1, so an unknown operation returns 1 without doing anything; the three known
// operations first need a channel number of 0 or 1.
int CIFSDataPort::ProcessRequest(sCmdType cmd)
{
    auto* req = static_cast<SerialRequest*>(cmd.pData);
    if (!req)
        return 0;
    req->nResult = 1;
    if (!m_pVorrax || !m_pVorrax->m_sVorraxF.DataCreate) {
        req->nResult = 0;
        return 0;
    }
    const VorraxFunctions& f = m_pVorrax->m_sVorraxF;
    const bool known = req->nOp == SERIAL_OPEN || req->nOp == SERIAL_CLOSE || req->nOp == SERIAL_SEND;
    if (known && !ValidDev(req->nDev)) {
        req->nResult = 0;
        return 0;
    }
    switch (req->nOp) {
    case SERIAL_OPEN:
        req->nResult = f.DataCreate(req->nDev, kRxCallbacks[req->nDev], nullptr, this);
        if (req->nResult) {
            // Marked as created before the port opens, so a channel whose open fails is still
            // destroyed by the destructor.
            m_created[req->nDev] = true;
            req->nResult = f.DataOpenPort(req->nDev, static_cast<unsigned short>(req->nComPortNo & 0xFFFF), kBaud);
        }
        break;
    case SERIAL_CLOSE:
        f.DataClosePort(req->nDev);
        req->nResult = f.DataDestroy(req->nDev);
        // Cleared whatever DataDestroy returns.
        m_created[req->nDev] = false;
        break;
    case SERIAL_SEND:
        req->nResult = SendAndWait(*req);
        break;
    default:
        break;
    }
    return req->nResult;
}

int CIFSDataPort::SendAndWait(SerialRequest& req)
{
    const VorraxFunctions& f = m_pVorrax->m_sVorraxF;
    if (!f.DataIsConnect(req.nDev)) {
        ConsoleTrace("Error : m_sVorraxF.DataIsConnect : Idx = %d\n", req.nDev);
        linkfault::Note("the modem port is not open");
        return 0;
    }
    DataRxBuffer& rx = g_DataRxBuffer[req.nDev];
    {
        // Collect from before the write, so a quick answer is not lost.
        std::lock_guard<std::mutex> lock(rx.lock);
        // The length, terminator and event are reset together under the lock, so a callback cannot
        // slip in between them.
        rx.nLength = 0;
        rx.pData[0] = '\0';
        rx.hEvent->Reset();
    }
    // strnlen bounds the text by its field, even without a terminator.
    const int length = int(strnlen(req.szText, sizeof req.szText));
    if (!f.DataWrite(req.nDev, reinterpret_cast<const unsigned char*>(req.szText), length)) {
        ConsoleTrace("Error : m_sVorraxF.DataWrite : Idx = %d\n", req.nDev);
        // Checking the connection again after the failed write tells a lost port from a failed
        // write.
        linkfault::Note(f.DataIsConnect(req.nDev) ? "the command could not be written to the modem port"
                                                  : "the modem port was lost");
        return 0;
    }
    // The wait returns nOk, so an overflow that sets the event with nOk 0 also lands here.
    if (!WaitForRxEvent(req.nDev, m_nReplyWaitMs)) {
        NoteNoReply(req.nDev);
        return 0;
    }
    std::lock_guard<std::mutex> lock(rx.lock);
    // A reply longer than the field keeps only its first sizeof - 1 bytes, followed by a NUL.
    const int n = std::min(rx.nLength, int(sizeof req.szReply) - 1);
    memcpy(req.szReply, rx.pData, size_t(n));
    req.szReply[n] = '\0';
    return 1;
}

// Why a send got no reply with "OK": the port went, nothing came, or what
// came holds no "OK" (shown, as the trace shows it).
void CIFSDataPort::NoteNoReply(int channel)
{
    if (!m_pVorrax->m_sVorraxF.DataIsConnect(channel)) {
        linkfault::Note("the modem port was lost");
        return;
    }
    DataRxBuffer& rx = g_DataRxBuffer[channel];
    QByteArray got;
    {
        std::lock_guard<std::mutex> lock(rx.lock);
        // At most kMaxCauseBytes of the reply go into the cause, trimmed of surrounding white
        // space and with any PIN arguments masked.
        if (rx.pData)
            got = QByteArray(rx.pData, std::min(rx.nLength, kMaxCauseBytes)).trimmed();
    }
    if (got.isEmpty())
        linkfault::Note("no answer from the modem within " + QByteArray::number(m_nReplyWaitMs) + " ms");
    else
        linkfault::Note("the modem's answer holds no OK: " + MaskPinCommands(got));
}

int CIFSDataPort::WaitForRxEvent(int channel, int milliseconds)
{
    DataRxBuffer& rx = g_DataRxBuffer[channel];
    // A timeout returns 0 without touching the lock; otherwise nOk is read under the lock.
    if (!rx.hEvent->Wait(milliseconds))
        return 0;
    std::lock_guard<std::mutex> lock(rx.lock);
    ConsoleTrace("Data WaitForRxEvent Result %d\n", rx.nOk);
    return rx.nOk;
}

void CIFSDataPort::OnDataRx(int channel, unsigned char* bytes, int length)
{
    if (!ValidDev(channel) || !bytes || length <= 0)
        return;
    bytes[length] = 0;
    ConsoleTrace("DATA : %s \n", MaskPinCommands(QByteArray(reinterpret_cast<const char*>(bytes), length)).constData());
    DataRxBuffer& rx = g_DataRxBuffer[channel];
    std::lock_guard<std::mutex> lock(rx.lock);
    // After the destructor has freed the records, late data is dropped here.
    if (!rx.pData)
        return;
    if (!ReserveReply(rx.pData, rx.nCapacity, rx.nLength, length, kGrowStep, kMaxReplyBytes)) {
        rx.nOk = 0; // a reply this long is no AT answer: the request fails now
        rx.hEvent->Set();
        return;
    }
    // Only the new bytes (and the one before, for an "O" + "K" split) can
    // hold an "OK" not seen yet.
    const int from = std::max(rx.nLength - 1, 0);
    memcpy(rx.pData + rx.nLength, bytes, size_t(length));
    rx.nLength += length;
    rx.pData[rx.nLength] = '\0';
    // Data without an "OK" only accumulates, so the waiting thread wakes on its timeout.
    if (memmem(rx.pData + from, size_t(rx.nLength - from), "OK", 2)) {
        rx.nOk = 1;
        rx.hEvent->Set();
    }
}
