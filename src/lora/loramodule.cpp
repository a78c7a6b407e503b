// The LoRa module's AT port: a serial channel of its own in the device-link
// library, commands written as given, replies counted line by line.
#include "lora/ifslora.h"

#include "common/consoletrace.h"
#include "iface/devicestate.h"
#include "iface/ifsdataport.h"
#include "iface/ifsvorrax.h"
#include "iface/linkfault.h"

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
    DrainModule("DataOpenPort");
    f->DataCreate(kChannel, &CIFSLora::DataRxCallback, &CIFSLora::DataStatusCallback, this);
    m_moduleChannel = true;
    const int opened = f->DataOpenPort(kChannel, static_cast<unsigned short>(comPort), baud);
    m_modulePort = opened ? comPort : 0;
    return opened;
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
    m_modulePort = 0;
    DrainModule("DataClosePort");
    return 1;
}

QByteArray CIFSLora::ModulePortGone() const
{
    if (m_modulePort == 0)
        return "the module's port is not open";
    return "the module's port COM" + QByteArray::number(m_modulePort) + " was lost";
}

void CIFSLora::DrainModule(const QByteArray& before, int awaited)
{
    std::string drained;
    LogModuleLines(m_replies.Arm(awaited, &drained));
    // Traced, so that a late answer can still be found.
    if (!drained.empty()) {
        const QByteArray bytes = MaskPinCommands(QByteArray::fromStdString(drained));
        if (m_answered.isEmpty()) // nobody's answer
            ConsoleTrace("Drained before %s (no answer to it) ========%s\n", MaskPinCommands(before).constData(),
                         bytes.constData());
        else // lines beyond those the last command awaited
            ConsoleTrace("Surplus of %s, drained before %s: %s\n", MaskPinCommands(m_answered).constData(),
                         MaskPinCommands(before).constData(), bytes.constData());
    }
    m_answered.clear();
}

int CIFSLora::SendATCommand(LoraRequest* request, int twoReplies)
{
    if (!IsConnected(m_pVorrax) || !m_pVorrax->m_sVorraxF.DataWrite) {
        linkfault::Note(ModulePortGone());
        return 0;
    }
    const int length = std::min<int>(request->intArg, int(strnlen(request->value, LoraRequest::kTextSize)));
    if (length <= 0) {
        linkfault::Note("no command text, nothing was sent");
        return 0;
    }
    // What the module still sends for the previous command (the rest of an
    // answer whose wait gave up, or lines beyond those it awaited: an echo,
    // an information line before OK) is taken before this command goes out,
    // not for its answer: the port must owe nothing and have been quiet a
    // while, within one more kAtWaitMs in all.
    if (m_replies.Owed() > 0)
        ConsoleTrace("SendATCommand awaits %d late line(s) ========%u\n", m_replies.Owed(), m_clock->TickCount());
    const auto settled = [this] {
        return m_replies.Owed() == 0 && m_replies.QuietFor(m_clock->TickCount()) >= kModuleQuietMs;
    };
    if (!settled())
        PumpUntil(settled, kAtWaitMs);
    const int awaited = twoReplies ? 2 : 1;
    const QByteArray command = QByteArray(request->value, length).trimmed();
    DrainModule(command, awaited);
    if (!m_pVorrax->m_sVorraxF.DataWrite(kChannel, reinterpret_cast<const unsigned char*>(request->value), length)) {
        LogModuleLines(m_replies.Arm(0)); // nothing was sent: nothing is owed
        linkfault::Note(IsConnected(m_pVorrax) ? QByteArray("the command could not be written to the module's port")
                                               : ModulePortGone());
        return 0;
    }
    if (WaitForDataRxEvent(request, kAtWaitMs)) {
        m_answered = command;
        return 1;
    }
    const int missing = m_replies.GiveUp();
    if (missing == 0) { // the last line came as the wait ended
        CopyTextField(request->reply, LoraRequest::kTextSize, m_replies.Text().c_str());
        m_answered = command;
        return 1;
    }
    if (!IsConnected(m_pVorrax)) {
        linkfault::Note(ModulePortGone());
    } else if (missing == awaited) {
        linkfault::Note("no answer from the module within " + QByteArray::number(kAtWaitMs) + " ms");
    } else {
        const QByteArray got = MaskPinCommands(QByteArray::fromStdString(m_replies.Text())).trimmed();
        linkfault::Note(QByteArray::number(awaited - missing) + " of the " + QByteArray::number(awaited)
                        + " awaited lines came within " + QByteArray::number(kAtWaitMs) + " ms: " + got);
    }
    return 0;
}

bool CIFSLora::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const uint32_t start = m_clock->TickCount();
    const bool pump = QCoreApplication::instance() != nullptr;
    while (m_clock->TickCount() - start < uint32_t(timeoutMs)) {
        // Script commands run on the UI thread: keep its events flowing.
        if (pump)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        LogModuleLines(m_replies.FlushIdle(m_clock->TickCount()));
        if (done())
            return true;
        // Sleep between polls; the last awaited reply wakes us early.
        if (g_LoraPortReply.hEvent)
            g_LoraPortReply.hEvent->Wait(1);
        else
            QThread::msleep(1);
    }
    return false;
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
    if (PumpUntil([this] { return m_replies.Awaited() == 0; }, timeoutMs)) {
        takeReply();
        ConsoleTrace("WaitForDataRxEvent Wait Success ========%u\n", m_clock->TickCount());
        return 1;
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
