// The request front end: construction, the request table, parameters,
// downlink payloads, queue reads and the log sinks.
#include "lora/ifslora.h"

#include "common/consoletrace.h"
#include "iface/devicestate.h"
#include "iface/ifsvorrax.h"
#include "lora/loraparams.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// Front ends alive: the UDP socket may outlive the front end it calls (the
// worker deletes it on its own thread), so the callback checks first.
std::mutex g_liveLock;
// Front ends registered by the constructor and removed by the destructor, guarded by g_liveLock.
std::set<const CIFSLora*> g_live;
// The turns this thread holds (g_liveLock with them), and the front end
// found alive last in the outermost one: alive it stays until the turn ends.
thread_local int t_turns = 0;
// Caches one pointer, so a turn of datagrams for the same front end checks g_live only once.
thread_local const CIFSLora* t_turnLive = nullptr;

// Request text fields need not be terminated. The copy stops at the field size or the first NUL.
std::string Field(const char* text) { return std::string(text, strnlen(text, LoraRequest::kTextSize)); }

void SetReply(LoraRequest& request, const std::string& text)
{
    CopyTextField(request.reply, LoraRequest::kTextSize, text.c_str());
}

// False when no application object exists yet.
bool OnApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Registration comes last, so the UDP callback cannot reach a front end whose members are still
// being set up.
CIFSLora::CIFSLora(CIFSVorrax* vorrax) : m_pVorrax(vorrax), m_replies(g_LoraPortReply)
{
    m_DeviceMgr.SetMaxCount(kMaxDevices);
    m_sParam = LoraServerParam();
    m_sParam.nTxDelay = 1000;
    std::lock_guard<std::mutex> lock(g_liveLock);
    g_live.insert(this);
}

CIFSLora::~CIFSLora()
{
    {
        // Blocks while any thread holds a datagram turn or is inside UdpRxCallback. After this, no
        // new datagram can reach this object.
        std::lock_guard<std::mutex> lock(g_liveLock); // waits for a datagram being handled
        g_live.erase(this);
    }
    // The socket and its timer belong to the server's thread; stop them from
    // there. From another thread the datagrams that still come are dropped.
    if (m_serverStarted && m_pMainFrame && OnApplicationThread())
        m_pMainFrame->StopUdpServer();
    m_DeviceMgr.DeleteAll();
    CloseModulePort();
}

IfsTargetFactory CIFSLora::TargetFactory(CBaseFrame* server)
{
    // The server captured here is used, and the frame argument the worker passes is ignored.
    return [server](CIFSVorrax* vorrax, CBaseFrame*) -> std::unique_ptr<IIfsTarget> {
        auto lora = std::make_unique<CIFSLora>(vorrax);
        lora->m_pMainFrame = server;
        return lora;
    };
}

void CIFSLora::SetClock(const LoraClock& clock)
{
    m_clock = &clock;
    m_DeviceMgr.SetClock(clock);
}

int CIFSLora::ProcessRequest(sCmdType cmd)
{
    if (!cmd.pData || cmd.nSize < int(sizeof(LoraRequest)))
        return 0;
    LoraRequest& request = *static_cast<LoraRequest*>(cmd.pData);
    request.result = 1;
    // The reply is cleared before dispatch, so requests that set no reply text return an empty
    // one.
    std::memset(request.reply, 0, sizeof request.reply);
    request.result = Execute(request);
    return request.result;
}

int CIFSLora::Execute(LoraRequest& request)
{
    // Runs one of the queue's text readers on entry `intArg`. The reader's result is returned and
    // its text is copied into the reply.
    auto queueText = [&](int (CLoRaQueue::*read)(int, std::string&)) {
        std::string text;
        const int result = (m_Queue.*read)(request.intArg, text);
        SetReply(request, text);
        return result;
    };

    switch (request.code) {
    case LORA_SERVER_ONOFF_CMD:
        return ServerOnOff(request.flag);
    case LORA_SERVER_TX_ENABLE_CMD:
        m_bTxEnable = request.flag;
        return 1;
    case LORA_SERVER_CONFIRMED_CMD:
        m_bConfirmed = request.flag;
        return 1;
    case LORA_SERVER_GET_PARAM_CMD:
        return GetParam(request);
    case LORA_SERVER_GET_STATE_CMD: {
        CLoRaDevice* device = ParamDevice();
        // Without a target device, the reply is "None" and the result is 0.
        SetReply(request, device ? device->m_session.state : std::string("None"));
        return device ? 1 : 0;
    }
    case LORA_SERVER_SET_PARAM_CMD:
        return SetParam(request);
    case LORA_SERVER_FLUSH_CMD:
        m_DeviceMgr.FlushAll();
        // Flushes the device send lists, then logs whatever lines the reply assembler releases at
        // the current tick.
        LogModuleLines(m_replies.FlushIdle(m_clock->TickCount()));
        return 1;
    case LORA_SERVER_MAC_DATA_CMD:
        return SetMacData(request.port, request.data, request.intArg);
    case LORA_SERVER_PORT_DATA_CMD:
        return SetPortData(request.port, request.data, request.intArg);
    case LORA_QUEUE_SET_MAX_CMD:
        m_Queue.SetMax(request.intArg);
        return 1;
    case LORA_QUEUE_CLEAR_CMD:
        m_Queue.ClearRead();
        return 1;
    case LORA_QUEUE_MOVE_CMD:
        m_Queue.Move();
        return 1;
    case LORA_QUEUE_COUNT_CMD:
        request.replyInt = m_Queue.GetCount();
        return 1;
    case LORA_QUEUE_MSG_TYPE_CMD:
    case LORA_QUEUE_MIC_CMD: {
        // The queue stays locked until the end of this case, so `record` cannot be freed while its
        // fields are read.
        CLoRaQueue::Scoped lock(m_Queue); // the record stays put while read
        const LoraRxRecord* record = m_Queue.GetAt(request.intArg);
        if (!record)
            return 0;
        if (request.code == LORA_QUEUE_MSG_TYPE_CMD)
            request.replyInt = record->msgType;
        else
            request.replyInt2 = int32_t(record->mic);
        return 1;
    }
    case LORA_QUEUE_JOIN_TEXT_CMD:
        return queueText(&CLoRaQueue::GetJoinText);
    case LORA_QUEUE_HEADER_TEXT_CMD:
        return queueText(&CLoRaQueue::GetHeaderText);
    case LORA_QUEUE_FOPTS_TEXT_CMD:
        return queueText(&CLoRaQueue::GetFOptsText);
    case LORA_QUEUE_APP_TEXT_CMD:
        return queueText(&CLoRaQueue::GetAppText);
    case LORA_PORT_OPEN_CMD:
        return OpenModulePort(request.intArg, request.intArg2);
    case LORA_PORT_CLOSE_CMD:
        CloseModulePort();
        return 1;
    case LORA_PORT_AT_CMD:
        return SendATCommand(&request, 0);
    case LORA_PORT_AT2_CMD:
        return SendATCommand(&request, 1);
    case LORA_COLOR_LOG_CMD:
        // Pointer-and-length fields take priority over the fixed name and value fields. A negative
        // length is clamped to 0, which gives empty text.
        SetColorLog(request.logText ? std::string(request.logText, size_t(std::max(request.logTextLength, 0)))
                                    : Field(request.name),
                    request.logColour ? std::string(request.logColour, size_t(std::max(request.logColourLength, 0)))
                                      : Field(request.value));
        return 1;
    default:
        // Unknown codes answer 1, as a success.
        return 1;
    }
}

int CIFSLora::ServerOnOff(int on)
{
    int result = 0;
    if (on) {
        // Starting resets the parameters to defaults (transmit delay 1000) and reloads the
        // configuration before the socket opens.
        m_sParam = LoraServerParam();
        m_sParam.nTxDelay = 1000;
        m_config = LoraServerConfig::Load();
        result = m_pMainFrame ? m_pMainFrame->StartUdpServer(&CIFSLora::UdpRxCallback, this) : 0;
        m_serverStarted = result != 0;
    } else {
        result = m_pMainFrame ? m_pMainFrame->StopUdpServer() : 0;
        m_serverStarted = false;
        m_DeviceMgr.DeleteAll(); // a restart begins with an empty gateway table
    }
    // Both directions switch transmission and confirmation off. After any on/off, they stay off
    // until scripts set them again.
    m_bTxEnable = 0;
    m_bConfirmed = 0;
    return result;
}

int CIFSLora::GetParam(LoraRequest& request)
{
    const std::string name = Field(request.name);
    std::memset(request.value, 0, sizeof request.value);
    if (name.empty())
        return 0;
    std::string reply;
    const int result = LoraParams::Read(name, m_sParam, ParamDevice(), reply);
    SetReply(request, reply);
    // On success, the value goes through TraceValue. On failure, the reply text is traced as it
    // stands.
    ConsoleTrace("LORA_SERVER_GET_PARAM_CMD %s %s\n", name.c_str(),
                 result ? LoraParams::TraceValue(name, reply).c_str() : reply.c_str());
    return result;
}

int CIFSLora::SetParam(LoraRequest& request)
{
    const std::string name = Field(request.name);
    const std::string value = Field(request.value);
    // The trace runs before validation, so rejected requests are logged too.
    ConsoleTrace("LORA_SERVER_SET_PARAM_CMD %s %s\n", name.c_str(), LoraParams::TraceValue(name, value).c_str());
    const std::vector<CLoRaDevice*> devices = m_DeviceMgr.ParamTargets(m_sParam.dwDevAddr);
    // A write needs a name, a value and at least one target device for the current device address.
    if (name.empty() || value.empty() || devices.empty())
        return 0;
    return LoraParams::Write(name, value, m_sParam, devices);
}

CLoRaDevice* CIFSLora::ParamDevice()
{
    const std::vector<CLoRaDevice*> devices = m_DeviceMgr.ParamTargets(m_sParam.dwDevAddr);
    return devices.empty() ? nullptr : devices.front();
}

int CIFSLora::SetMacData(uint8_t cid, const uint8_t* data, int length)
{
    // A downlink's FOpts carry the identifier and at most 14 data bytes.
    if (!data || length < 0 || length > PendingDownlink::kMaxMacData)
        return 0;
    // A zero length is accepted and sends the command identifier with no data. The same pending
    // downlink is set on every device.
    PendingDownlink pending;
    pending.confirmed = m_bConfirmed;
    pending.macValid = 1;
    pending.macCid = cid;
    pending.macLen = uint8_t(length);
    std::memcpy(pending.macData, data, size_t(length));
    m_DeviceMgr.SetDownlinkAll(pending);
    return 1;
}

int CIFSLora::SetPortData(uint8_t port, const uint8_t* data, int length)
{
    // Limited to PendingDownlink::kMaxAppData bytes, and `length` must be at least 0.
    if (!data || length < 0 || length > PendingDownlink::kMaxAppData)
        return 0;
    PendingDownlink pending;
    pending.confirmed = m_bConfirmed;
    pending.appValid = 1;
    pending.appPort = port;
    pending.appLen = uint8_t(length);
    std::memcpy(pending.appData, data, size_t(length));
    m_DeviceMgr.SetDownlinkAll(pending);
    return 1;
}

namespace {

void CallSink(IfsLogCallback sink, const std::string& text, void* context)
{
    if (!sink)
        return;
    std::string copy = text; // the sink takes a writable text
    sink(copy.data(), int(copy.size()), context);
}

} // namespace

void CIFSLora::SetServerLog(const std::string& text)
{
    CallSink(g_LoraPortReply.pfnLoraServerLog, text, m_pMainFrame);
}

bool CIFSLora::ServerLogListens()
{
    return g_LoraPortReply.pfnLoraServerLog != nullptr;
}

void CIFSLora::SetDeviceLog(const std::string& text)
{
    CallSink(g_LoraPortReply.pfnLoraDeviceLog, text, m_pMainFrame);
}

void CIFSLora::SetColorLog(const std::string& text, const std::string& colour)
{
    if (!g_LoraPortReply.pfnSendToLog)
        return;
    std::string line = text;
    if (!colour.empty()) {
        std::string upper = colour;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
        // The colour is compared in ASCII upper case, so "red" gives "[[RED]]". Any other
        // non-empty colour gets the BLACK tag, and an empty one gets no tag.
        const char* tag = upper == "RED" ? "[[RED]]" : upper == "BLUE" ? "[[BLUE]]" : upper == "GREEN" ? "[[GREEN]]"
                                                                                                        : "[[BLACK]]";
        line = tag + text;
    }
    CallSink(g_LoraPortReply.pfnSendToLog, line, m_pMainFrame);
}

CIFSLora::DatagramTurn::DatagramTurn()
{
    // Only the outermost turn on a thread takes the lock. Nested turns just count.
    if (t_turns++ == 0)
        g_liveLock.lock();
}

CIFSLora::DatagramTurn::~DatagramTurn()
{
    if (--t_turns == 0) {
        // The cache is dropped with the lock, so the next turn checks g_live again.
        t_turnLive = nullptr;
        g_liveLock.unlock();
    }
}

void CIFSLora::UdpRxCallback(const unsigned char* data, int length, CBaseSocket* socket, const QString& address,
                             unsigned int port, void* context)
{
    auto* lora = static_cast<CIFSLora*>(context);
    // Inside a turn, this thread already holds g_liveLock. Locking it again would deadlock, since
    // std::mutex is not recursive, so the cached or fresh g_live check runs without it.
    if (t_turns > 0) {
        if (lora != t_turnLive) {
            if (!g_live.count(lora))
                return;
            t_turnLive = lora;
        }
        lora->SetUdpRxReport(data, length, socket, address, port);
        return;
    }
    // Outside a turn, the lock is held for the whole call, so the destructor waits until the
    // datagram has been handled.
    std::lock_guard<std::mutex> lock(g_liveLock);
    if (g_live.count(lora))
        lora->SetUdpRxReport(data, length, socket, address, port);
}
