// The LoRa module's AT port: a serial channel of its own in the device-link
// library, commands written as given, replies counted line by line.
#include "lora/ifslora.h"

#include "common/consoletrace.h"
#include "iface/devicestate.h"
#include "iface/ifsvorrax.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChannel = VORRAX_SERIAL_LORA;

const VorraxFunctions* Functions(CIFSVorrax* vorrax)
{
    return vorrax ? &vorrax->m_sVorraxF : nullptr;
}

bool IsConnected(CIFSVorrax* vorrax)
{
    const VorraxFunctions* f = Functions(vorrax);
    return f && f->DataIsConnect && f->DataIsConnect(kChannel) != 0;
}

} // namespace

int CIFSLora::OpenModulePort(int comPort, int baud)
{
    const VorraxFunctions* f = Functions(m_pVorrax);
    if (comPort == 0 || baud == 0 || !f || !f->DataCreate || !f->DataOpenPort)
        return 0;
    f->DataCreate(kChannel, &CIFSLora::DataRxCallback, &CIFSLora::DataStatusCallback, this);
    m_moduleChannel = true;
    return f->DataOpenPort(kChannel, static_cast<unsigned short>(comPort), baud);
}

int CIFSLora::CloseModulePort()
{
    const VorraxFunctions* f = Functions(m_pVorrax);
    // Also a channel whose port failed to open: it still holds this object.
    if (f && (m_moduleChannel || IsConnected(m_pVorrax))) {
        if (f->DataClosePort)
            f->DataClosePort(kChannel);
        if (f->DataDestroy)
            f->DataDestroy(kChannel);
    }
    m_moduleChannel = false;
    return 1;
}

int CIFSLora::SendATCommand(LoraRequest* request, int twoReplies)
{
    if (!IsConnected(m_pVorrax) || !m_pVorrax->m_sVorraxF.DataWrite)
        return 0;
    const int length = std::min<int>(request->intArg, int(strnlen(request->value, LoraRequest::kTextSize)));
    if (length <= 0)
        return 0;
    LogModuleLines(m_replies.Arm(twoReplies ? 2 : 1));
    if (!m_pVorrax->m_sVorraxF.DataWrite(kChannel, reinterpret_cast<const unsigned char*>(request->value), length))
        return 0;
    return WaitForDataRxEvent(request, kAtWaitMs);
}

int CIFSLora::WaitForDataRxEvent(LoraRequest* request, int timeoutMs)
{
    ConsoleTrace("WaitForDataRxEvent Start ========%u\n", m_clock->TickCount());
    std::memset(request->reply, 0, sizeof request->reply);
    auto takeReply = [&] { CopyTextField(request->reply, LoraRequest::kTextSize, m_replies.Text().c_str()); };
    if (m_replies.Awaited() == 0) {
        takeReply();
        ConsoleTrace("WaitForDataRxEvent Direct Success ========%u\n", m_clock->TickCount());
        return 1;
    }
    const uint32_t start = m_clock->TickCount();
    const bool pump = QCoreApplication::instance() != nullptr;
    while (m_clock->TickCount() - start < uint32_t(timeoutMs)) {
        // Script commands run on the UI thread: keep its events flowing.
        if (pump)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        LogModuleLines(m_replies.FlushIdle(m_clock->TickCount()));
        if (m_replies.Awaited() == 0) {
            takeReply();
            ConsoleTrace("WaitForDataRxEvent Wait Success ========%u\n", m_clock->TickCount());
            return 1;
        }
        // Sleep between polls; the last awaited reply wakes us early.
        if (g_LoraPortReply.hEvent)
            g_LoraPortReply.hEvent->Wait(1);
        else
            QThread::msleep(1);
    }
    ConsoleTrace("WaitForDataRxEvent Timeout ========%u\n", m_clock->TickCount());
    return 0;
}

void CIFSLora::SetDataRxReport(const unsigned char* bytes, int length)
{
    ConsoleTrace("SetDataRxReport Enter ========len=%d cnt=%d tick=%u\n", length, m_replies.Awaited(),
                 m_clock->TickCount());
    if (!bytes || length <= 0)
        return;
    const bool awaiting = m_replies.Awaited() > 0;
    const std::vector<std::string> lines =
        m_replies.Feed(reinterpret_cast<const char*>(bytes), length, m_clock->TickCount());
    if (awaiting && m_replies.Awaited() == 0) {
        ConsoleTrace("SetDataRxReport Start === \n");
        ConsoleTrace("%s", m_replies.Text().c_str());
        ConsoleTrace("SetDataRxReport End === \n");
    }
    LogModuleLines(lines);
}

void CIFSLora::LogModuleLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        SetDeviceLog(line);
}

void CIFSLora::DataRxCallback(unsigned char* bytes, int length, void* context)
{
    if (context)
        static_cast<CIFSLora*>(context)->SetDataRxReport(bytes, length);
}

void CIFSLora::DataStatusCallback(const char* text)
{
    ConsoleTrace("%s\n", text ? text : "");
}
