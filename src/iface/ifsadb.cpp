// The handset request dispatcher: channel create and close, composite
// requests, routing by channel (the agent channel's forward, request lines,
// restart and pop-up press among them), and the logcat live check after
// each request.
#include "iface/ifsadb.h"
#include "common/consoletrace.h"
#include "iface/adbdriver.h"
#include "iface/agentprocess.h"
#include "iface/channelreply.h"
#include "iface/devicestate.h"
#include "iface/dumpline.h"
#include "iface/handsetloss.h"
#include "iface/ifsvorrax.h"
#include "iface/linkfault.h"
#include "iface/linktiming.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

using channelreply::DeviceOf;
using channelreply::KindOf;
using channelreply::LinkKind;

namespace {

// Shared by every instance: 0 means no cap, and a positive value bounds each reply wait in
// SendAndWait. It is atomic, so setting it from one thread while another waits does not race.
std::atomic<int> g_waitCap{0};
// SetClock and DumpClockNow both lock this, so a clock swapped in during a read is never seen
// half-assigned.
std::mutex g_clockLock;
std::function<QDateTime()> g_clock;

// Each channel gets its own instantiation. The library's receive callback ignores its user
// pointer, so the channel id has to be baked into the function itself.
template <int SocId>
void RxCallback(unsigned char* bytes, int length, void*)
{
    channelreply::OnChunk(SocId, bytes, length);
}

// The library passes the channel index here, so this one function serves every channel. The user
// pointer (the CIFSAdb given at create) is not used.
void ClosedCallback(int index, void*) { channelreply::OnClosed(index); }

VorraxRxCallback RxCallbackOf(int socId)
{
    // Indexed by socId with no range check. Callers must pass a valid channel; Dispatch checks
    // ValidChannel before ChannelCreate reaches this.
    static const VorraxRxCallback table[SOC_CHANNEL_COUNT] = {RxCallback<0>, RxCallback<1>, RxCallback<2>,
                                                              RxCallback<3>, RxCallback<4>, RxCallback<5>,
                                                              RxCallback<6>, RxCallback<7>};
    return table[socId];
}

// Composite requests: the codes of their steps, in order.
struct CompositeRow {
    int code;
    // Up to three step codes run in order. 0 ends the list early, and -1 is not a request code but
    // the status-bar window selection, so VSR_STATUSBAR_DUMP_CMD runs list, select, dump.
    int steps[3];
};
// Lookup takes the first matching row. POPUP_OK_PRESS_CMD shares the focus-then-dump steps, and
// Composite adds its press afterwards.
constexpr CompositeRow kComposites[] = {
    {VSR_FOCUS_SCROLLVIEW_CMD, {VSR_GET_FOCUS_CMD, VSR_SCROLLVIEW_CMD, 0}},
    {VSR_FOCUS_DUMP_CMD, {VSR_GET_FOCUS_CMD, VSR_DUMP_CMD, 0}},
    {VSR_FOCUS_DUMPVIEW_CMD, {VSR_GET_FOCUS_CMD, VSR_DUMPVIEW_CMD, 0}},
    {VSR_FOCUS_DUMPVIEW2_CMD, {VSR_GET_FOCUS_CMD, VSR_DUMPVIEW2_CMD, 0}},
    {VSR_FOCUS_FOCUSVIEW_CMD, {VSR_GET_FOCUS_CMD, VSR_FOCUSVIEW_CMD, 0}},
    {VSR_FOCUS_SETEDITTEXT_CMD, {VSR_GET_FOCUS_CMD, VSR_SETEDITTEXT_CMD, 0}},
    {VSR_STATUSBAR_DUMP_CMD, {VSR_LIST_CMD, -1, VSR_DUMP_CMD}}, // -1: the status-bar window step
    {POPUP_OK_PRESS_CMD, {VSR_GET_FOCUS_CMD, VSR_DUMP_CMD, 0}},
};

// nullptr means the code is not composite. Dispatch uses exactly this test before calling
// Composite, which then dereferences the result unchecked.
const CompositeRow* CompositeOf(int code)
{
    for (const CompositeRow& row : kComposites)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

// vorrax may be null; Process fails every request until a loaded library is present.
CIFSAdb::CIFSAdb(CIFSVorrax* vorrax) : m_pVorrax(vorrax) {}

IfsTargetFactory CIFSAdb::TargetFactory()
{
    return [](CIFSVorrax* vorrax, CBaseFrame* frame) -> std::unique_ptr<IIfsTarget> {
        auto links = std::make_unique<CIFSAdb>(vorrax);
        // The constructor takes only the library, so the frame is set on the new object before it
        // is handed out.
        links->m_pFrameWnd = frame;
        return links;
    };
}

// Negative values clamp to 0, i.e. no cap.
void CIFSAdb::SetReplyWaitCap(int ms) { g_waitCap = ms > 0 ? ms : 0; }

void CIFSAdb::SetClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> guard(g_clockLock);
    g_clock = std::move(clock);
}

QDateTime CIFSAdb::DumpClockNow()
{
    std::lock_guard<std::mutex> guard(g_clockLock);
    // An empty function, whether unset or cleared by SetClock, falls back to the local current
    // time.
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

int CIFSAdb::ReplyTimeout(int code)
{
    // Codes missing here, ADB_TRANSPORT_CMD among them, wait the default 10000 ms. Create, close
    // and logcat-off return 0 because they send nothing that is waited for.
    switch (code) {
    case ADB_SERIAL_CMD:
        return 5000;
    case ADB_SHELL_CMD:
        return 3000;
    case ADB_SHELL_LONG_CMD:
        return 500000;
    case ADB_BATTERY_CMD:
        return 30000;
    case GET_ERR_DUMP_CMD:
        return 240000;
    case VSR_DUMP_CMD:
    case VSR_DUMPVIEW_CMD:
    case VSR_DUMPVIEW2_CMD:
    case VSR_SETEDITTEXT_CMD:
    case VSR_SCROLLVIEW_CMD:
        return 300000;
    case CHANNEL_CREATE_CMD:
    case CHANNEL_CLOSE_CMD:
    case LOGCAT_OFF_CMD:
        return 0;
    default:
        return 10000;
    }
}

int CIFSAdb::ProcessRequest(sCmdType cmd)
{
    auto* req = static_cast<HandsetRequest*>(cmd.pData);
    // A null block fails without touching anything. Otherwise the request is processed in place,
    // so results land in the caller's HandsetRequest.
    if (!req)
        return 0;
    return Process(*req);
}

int CIFSAdb::Process(HandsetRequest& req)
{
    // Snapshot of the fault cause. On success it is restored, erasing notes left by inner steps,
    // such as an agent send that failed before a restart made it work.
    const QByteArray faultBefore = linkfault::Cause();
    const int code = req.nCmd;
    const int socId = req.nSocId;
    if (!m_pVorrax || !m_pVorrax->IsLoaded()) {
        linkfault::Note("the device-link library is not loaded");
        req.bSuccess = 0;
    } else {
        // m_nDepth counts nested Process calls: composite steps, channel preparation and agent
        // restart all call Process again. Only a failure that leaves the depth at 0 asks whether
        // the handset went, so one failing chain checks once.
        ++m_nDepth;
        req.bSuccess = Dispatch(req) ? 1 : 0;
        --m_nDepth;
        if (!req.bSuccess && m_nDepth == 0)
            CheckHandsetAfterFailure(socId, code);
    }
    if (req.bSuccess)
        linkfault::Restore(faultBefore);
    // The log channel's own reopen is no fault of this request.
    const QByteArray fault = linkfault::Cause();
    // Runs after every Process call, nested ones included. Any reopen fault it notes is discarded
    // by the restore below.
    SetLogcatLiveCheck();
    linkfault::Restore(fault);
    return req.bSuccess;
}

// A request to a handset failed: was it because the handset went? Opening
// and closing channels and the device list belong to the connect
// procedures, which ask about their failures themselves (a server they just
// restarted lists its handsets one by one).
void CIFSAdb::CheckHandsetAfterFailure(int socId, int code)
{
    // ADB_SERIAL_CMD is skipped as well, since a failed device list is judged by TrackDevices
    // itself. An invalid channel has no device whose serial could be checked.
    if (code == CHANNEL_CREATE_CMD || code == CHANNEL_CLOSE_CMD || code == ADB_SERIAL_CMD
        || !channelreply::ValidChannel(socId))
        return;
    handsetloss::CheckAfterFailure(Serial(socId));
}

int CIFSAdb::Dispatch(HandsetRequest& req)
{
    // An out-of-range channel fails here, before KindOf or any per-channel table is indexed with
    // it.
    if (!channelreply::ValidChannel(req.nSocId))
        return 0;
    // Create and close apply to every channel kind, so they are handled before composite and kind
    // routing.
    switch (req.nCmd) {
    case CHANNEL_CREATE_CMD:
        return ChannelCreate(req);
    case CHANNEL_CLOSE_CMD:
        return ChannelClose(req);
    default:
        break;
    }
    // Composite codes are matched before the kind switch, so they never reach the per-kind clients
    // directly.
    if (CompositeOf(req.nCmd))
        return Composite(req);
    switch (KindOf(req.nSocId)) {
    case LinkKind::AdbHost:
        return AdbHostRequest(req);
    case LinkKind::ViewServer:
        return VsrRequest(req);
    case LinkKind::Logcat:
        return LogcatRequest(req);
    case LinkKind::Agent:
        return AgentRequest(req);
    }
    // Reached only for a kind outside the four cases.
    return 0;
}

int CIFSAdb::ChannelCreate(HandsetRequest& req)
{
    const VorraxFunctions& f = m_pVorrax->m_sVorraxF;
    const VorraxRxCallback rx = RxCallbackOf(req.nSocId);
    int created = f.ADBCreate(req.nSocId, req.nPort, rx, ClosedCallback, this);
    // On a failed create, the channel id is destroyed in the library and created once more. A
    // second failure returns 0.
    if (!created) {
        f.ADBDestroy(req.nSocId);
        created = f.ADBCreate(req.nSocId, req.nPort, rx, ClosedCallback, this);
    }
    // A newly created logcat channel turns the request into LOGCAT_ON_CMD in place, so the caller
    // sees nCmd changed and gets the logcat start's result.
    if (created && KindOf(req.nSocId) == LinkKind::Logcat) {
        req.nCmd = LOGCAT_ON_CMD;
        return LogcatRequest(req);
    }
    return created ? 1 : 0;
}

int CIFSAdb::ChannelClose(HandsetRequest& req)
{
    // For a logcat channel, logcat-off first stamps the check time and closes the link; its result
    // is ignored. Only ADB_DESTROY's answer decides the close.
    if (KindOf(req.nSocId) == LinkKind::Logcat) {
        req.nCmd = LOGCAT_OFF_CMD;
        LogcatRequest(req);
    }
    if (m_pVorrax->TcpCheck(req.nSocId))
        m_pVorrax->TcpClose(req.nSocId);
    return m_pVorrax->m_sVorraxF.ADBDestroy(req.nSocId) ? 1 : 0;
}

// Steps re-enter the dispatcher with the same record; each must succeed.
int CIFSAdb::Composite(HandsetRequest& req)
{
    if (KindOf(req.nSocId) != LinkKind::ViewServer)
        return 0;
    const CompositeRow& row = *CompositeOf(req.nCmd);
    // Each step overwrites req.nCmd and reads the same record, so one step's reply fields feed the
    // next, such as the window list that SelectStatusBarWindow reads. After a success, nCmd holds
    // the last step's code.
    for (int step : row.steps) {
        if (step == 0)
            break;
        if (step < 0) {
            if (!SelectStatusBarWindow(req))
                return 0;
            continue;
        }
        req.nCmd = step;
        if (!Dispatch(req))
            return 0;
    }
    // row.code is tested because req.nCmd now holds the last step's code, not the composite code.
    if (row.code != POPUP_OK_PRESS_CMD)
        return 1;
    if (req.nReplyLen <= 0 || !req.pszReply)
        return 0;
    const QByteArray dump(req.pszReply, req.nReplyLen);
    // Presses the first dump line containing "text=OK". For the reply "a\nb text=OK\n", that is
    // the line "b text=OK"; with no such line the request fails.
    for (const QByteArray& line : dump.split('\n'))
        if (line.contains("text=OK"))
            return PressDumpLine(req, line);
    return 0;
}

int CIFSAdb::SendAndWait(int socId, int code, const QByteArray& bytes, int timeoutMs, bool endsOnOkay)
{
    // Armed before the write, so a reply arriving right after the write already has a waiter. The
    // returned generation names this send for Wait and Disarm.
    const uint64_t generation = channelreply::Arm(socId, code, endsOnOkay);
    if (!m_pVorrax->m_sVorraxF.ADBWrite(socId, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        int(bytes.size()))) {
        // Nothing went out (no link): no reply can come.
        channelreply::Disarm(socId, generation);
        linkfault::Note(QByteArray("channel ") + QByteArray::number(socId) + " is down, nothing was sent");
        return 0;
    }
    const int cap = g_waitCap.load();
    // Worked values: with cap 0 the wait is timeoutMs; with cap 200 and a 3000 ms timeout it is
    // 200; with cap 5000 and 3000 it stays 3000. A 0 timeout stays 0 under any cap.
    const int waitMs = cap > 0 && cap < timeoutMs ? cap : timeoutMs;
    bool timedOut = false;
    const int result = channelreply::Wait(socId, generation, waitMs, &timedOut);
    if (!result)
        NoteFailedReply(socId, timedOut, waitMs);
    return result;
}

// Why a request's reply failed, so that no failure reads as an answer. A
// handset's own "no" (an agent answer without SUCCESS, a view-server reply)
// is an answer, not a fault of the link.
void CIFSAdb::NoteFailedReply(int socId, bool timedOut, int waitMs)
{
    const QByteArray channel = QByteArray("channel ") + QByteArray::number(socId);
    // The reply is copied by the buffer's length, not up to a NUL.
    const QByteArray reply(channelreply::BufferText(socId), channelreply::BufferLength(socId));
    // Logcat channels also talk to the adb server, so they share the host's reading of FAIL and
    // unexpected answers.
    const bool adbHost = KindOf(socId) == LinkKind::AdbHost || KindOf(socId) == LinkKind::Logcat;
    if (timedOut)
        linkfault::Note((reply.isEmpty() ? "no answer on " : "no complete answer on ") + channel + " within "
                        + QByteArray::number(waitMs) + " ms");
    else if (reply.isEmpty())
        linkfault::Note(channel + " closed without an answer");
    else if (adbHost && reply.startsWith("FAIL"))
        linkfault::Note("adb server: " + reply.mid(8).trimmed());
    else if (adbHost)
        linkfault::Note("adb server: unexpected answer on " + channel);
}

int CIFSAdb::SetUpOnFirstUse(HandsetRequest& req, int& up, int (CIFSAdb::*prepare)(HandsetRequest&))
{
    // up refers to a per-device flag. It is set only after prepare succeeds, so a failed
    // preparation is tried again on the next request.
    if (up)
        return 1;
    const int socId = req.nSocId;
    const int code = req.nCmd;
    if (!(this->*prepare)(req))
        return 0;
    up = 1;
    // prepare rewrites the channel and code (PrepareAgentChannel sends forward and create requests
    // through req), so both are put back for the caller's own request.
    req.nSocId = socId;
    req.nCmd = code;
    return 1;
}

int CIFSAdb::AttachReplyOnSuccess(HandsetRequest& req, int socId, int result)
{
    // On failure, the reply fields are left as they were.
    if (result)
        channelreply::AttachReply(req, socId);
    return result;
}

int CIFSAdb::Reopen(int socId)
{
    const int opened = m_pVorrax->SetVorraxReset(socId);
    if (!opened)
        linkfault::Note(QByteArray("channel ") + QByteArray::number(socId) + " could not be opened");
    return opened;
}

void CIFSAdb::CloseLink(int socId) { m_pVorrax->TcpClose(socId); }

QByteArray CIFSAdb::Serial(int socId) const
{
    // Empty until TrackDevices has listed a ready handset for this channel's device.
    return QByteArray(g_DeviceState[channelreply::DeviceOf(socId)].szSerial);
}

namespace {

uint64_t TickCount()
{
    using namespace std::chrono;
    // Steady clock, so changes to the wall clock do not move the logcat check stamps.
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

int CIFSAdb::LogcatRequest(HandsetRequest& req)
{
    DeviceState& d = g_DeviceState[channelreply::DeviceOf(req.nSocId)];
    // Every logcat request stamps the check time, even one that only closes the link.
    d.dwLogcatCheck = TickCount();
    // Any code other than LOGCAT_ON_CMD just closes the link and reports success.
    if (req.nCmd != LOGCAT_ON_CMD) {
        CloseLink(req.nSocId);
        return 1;
    }
    if (!Reopen(req.nSocId))
        return 0;
    if (!SetAdbTransport(req.nSocId)) {
        ConsoleTrace("SetAdbTransport Fail Socket id = %d\n", req.nSocId);
        return 0;
    }
    // The buffer's result is cleared before logcat starts. SetAdbShellLogcatOn currently always
    // answers 1.
    g_ChannelBuffer[req.nSocId].nResult = 0;
    return SetAdbShellLogcatOn();
}

void CIFSAdb::SetLogcatLiveCheck()
{
    if (!m_pVorrax || !m_pVorrax->IsLoaded())
        return;
    // Devices 0 and 1 only. Each must be linked, not have logcat switched off, and be running a
    // script or plan.
    for (int device = 0; device < 2; ++device) {
        DeviceState& d = g_DeviceState[device];
        const int state = d.nRunState.load();
        if (!d.nLinked || d.nLogcatOff || (state != UI_STATE_SCRIPT_RUN && state != UI_STATE_PLAN_RUN))
            continue;
        const int socId = device == 0 ? SOC_LOGCAT_MASTER_I : SOC_LOGCAT_SLAVE_I;
        d.dwLogcatCheck = TickCount();
        // Failures are only traced and the next device is tried; nothing reaches the calling
        // request's result.
        if (!Reopen(socId))
            continue;
        if (!SetAdbTransport(socId)) {
            ConsoleTrace("SetLogcatLiveCheck--SetAdbTransport Fail Socket id = %d\n", socId);
            continue;
        }
        g_ChannelBuffer[socId].nResult = 0;
        if (SetAdbShellLogcatOn())
            ConsoleTrace("SetLogcatLiveCheck--SetAdbShellLogcatOn Success Socket id = %d\n", socId);
        else
            ConsoleTrace("SetLogcatLiveCheck--SetAdbShellLogcatOn Fail Socket id = %d\n", socId);
    }
}

// The agent channel of the handset links: the forward to the on-device
// agent, its request lines (codes 40 and 41), the restart of an agent that
// does not answer, and the pop-up's "OK" press of code 43.
namespace {

// Each agent send waits this long, so a send plus resend after a restart waits up to twice this.
constexpr int kAgentReplyMs = 10000;
// Lines of 1024 bytes or more are sent but never traced in full.
constexpr int kTraceableLine = 1024;

// Four channels per device: device 0 uses SOC_AGENT_MASTER_I, and device 1 uses the channel four
// above it.
int AgentChannelOf(int device) { return device * 4 + SOC_AGENT_MASTER_I; }
int HostChannelOf(int device) { return device * 4 + SOC_ADB_MASTER_I; }

// A CR, LF or NUL would end the line early and start a second command.
bool SingleLine(const char* text)
{
    // A missing parameter counts as not a single line, so AGENT_CMD without text fails.
    if (!text)
        return false;
    for (const char* c = text; *c; ++c)
        if (*c == '\r' || *c == '\n')
            return false;
    return true;
}

// Reads the reply as a NUL-terminated string; a null pointer gives an empty array.
QByteArray ReplyOf(const HandsetRequest& req) { return req.pszReply ? QByteArray(req.pszReply) : QByteArray(); }

} // namespace

int CIFSAdb::AgentRequest(HandsetRequest& req)
{
    // Checked before any setup, so a bad line never triggers forwarding or a restart.
    if (req.nCmd == AGENT_CMD && !SingleLine(req.pszParam))
        return 0;
    const int socId = req.nSocId;
    const int code = req.nCmd;
    if (!SetUpOnFirstUse(req, g_DeviceState[DeviceOf(socId)].nAgentUp, &CIFSAdb::PrepareAgentChannel))
        return 0;
    if (!m_pVorrax->TcpCheck(socId) && !Reopen(socId))
        return 0;
    int result = 0;
    switch (code) {
    // Needs only the setup and an open link; nothing is sent and no reply is attached.
    case CHANNEL_READY_CMD:
        return 1;
    case AGENT_DISPLAY_INFO_CMD:
        result = SetAgentGetWidthHeight(req);
        break;
    case AGENT_CMD:
        result = SendAgentCommand(req);
        break;
    default:
        return 0;
    }
    return AttachReplyOnSuccess(req, socId, result);
}

int CIFSAdb::PrepareAgentChannel(HandsetRequest& req)
{
    const int agentSoc = req.nSocId;
    req.nSocId = HostChannelOf(DeviceOf(agentSoc));
    // Each forward request completes with the server's answer: the forward
    // is gone or set once it returns, nothing is left to wait for.
    req.nCmd = ADB_AGENT_KILL_PORT_CMD;
    if (!Process(req))
        return 0;
    req.nCmd = ADB_AGENT_SERIAL_PORT_CMD;
    if (!Process(req))
        return 0;
    req.nSocId = agentSoc;
    req.nCmd = CHANNEL_CREATE_CMD;
    // Port 9062 for the master agent channel and 9070 for any other.
    req.nPort = agentSoc == SOC_AGENT_MASTER_I ? 9062 : 9070;
    return Process(req);
}

int CIFSAdb::SendAgentCommand(HandsetRequest& req)
{
    QByteArray line(req.pszParam);
    line.append('\n');
    // The NUL is counted in the array's size, so it is sent after the newline; the display-info
    // line carries none.
    line.append('\0');
    return SendAgentLine(req, line, nullptr);
}

int CIFSAdb::SetAgentGetWidthHeight(HandsetRequest& req)
{
    return SendAgentLine(req, QByteArrayLiteral("display info\n"), "SetAgentGetWidthHeight");
}

// One send; when it gets no "SUCCESS" answer, one restart and one resend.
// `display` names the display-information request's traces; without it the
// line is an agent command.
int CIFSAdb::SendAgentLine(HandsetRequest& req, const QByteArray& line, const char* display)
{
    const int socId = req.nSocId;
    const int code = req.nCmd;
    const bool traceable = line.size() < kTraceableLine;
    if (display)
        ConsoleTrace("%s REQ\n", display);
    else if (traceable)
        ConsoleTrace("AGENT REQ = %s \n", line.constData());
    int result = SendAndWait(socId, code, line, kAgentReplyMs);
    // m_bAgentRestarting is set during the restart's getpid probe, so a failing probe is not
    // itself restarted.
    if (!result && !m_bAgentRestarting) {
        if (!SetAgentReCommand(req)) {
            ConsoleTrace("SetAgentReCommand FAIL\n");
            return 0;
        }
        if (display)
            ConsoleTrace("%s REQ\n", display);
        else if (traceable)
            ConsoleTrace("AGENT REQ = %s\n", line.constData());
        // The restart's own request closed the link.
        if (Reopen(socId))
            result = SendAndWait(socId, code, line, kAgentReplyMs);
        if (!result && display)
            ConsoleTrace("%s Send Fail = %s\n", display, line.constData());
        else if (!result && traceable)
            ConsoleTrace("AGENT Fail = %s\n", line.constData());
    }
    // Reached after the first success or after the resend; the link is closed either way.
    CloseLink(socId);
    return result;
}

int CIFSAdb::SetAgentReCommand(HandsetRequest& req)
{
    const int device = DeviceOf(req.nSocId);
    const int agentSoc = AgentChannelOf(device);
    CloseLink(agentSoc);
    // Every shell step resets m_sAgentReq. pszParam points into m_restartText, a member, so the
    // text stays alive through Process and until the next step.
    const auto shell = [this, device](const QByteArray& text) {
        m_restartText = text;
        m_sAgentReq = HandsetRequest();
        m_sAgentReq.nSocId = HostChannelOf(device);
        m_sAgentReq.nCmd = ADB_SHELL_CMD;
        m_sAgentReq.pszParam = m_restartText.constData();
        return Process(m_sAgentReq);
    };

    if (!shell("ps qoragent")) {
        ConsoleTrace("MASTER : ADB ps qoragent Error\n");
        return 0;
    }
    const QByteArray list = ReplyOf(m_sAgentReq);
    bool killed = false;
    // Kills every listed pid; the first kill that fails ends the restart with 0.
    if (agentprocess::Listed(list)) {
        for (int pid : agentprocess::ProcessIds(list)) {
            if (!shell("kill -9 " + QByteArray::number(pid))) {
                ConsoleTrace("Kill qoragent fail : %d\n", pid);
                return 0;
            }
            ConsoleTrace("Kill qoragent success : %d\n", pid);
            killed = true;
        }
    } else {
        ConsoleTrace("There is no qoragent\n");
    }
    // A killed agent may take a while to end: the list asked for next
    // must not find it still going.
    if (killed)
        AwaitAgentSocket(g_DeviceState[device].szSerial, false, kOldAgentEndMs);
    if (!shell("ps qoragent")) {
        ConsoleTrace("MASTER : ADB ps qoragent Error\n");
        return 0;
    }
    if (agentprocess::Listed(ReplyOf(m_sAgentReq))) {
        ConsoleTrace("error : Kill qoragent fail\n");
        return 0;
    }
    // Cleared so the getpid probe's AgentRequest prepares the forward and channel again for the
    // new agent.
    g_DeviceState[device].nAgentUp = 0;
    // Owner-only write access is all the agent needs.
    if (!shell("chmod 755 /data/local/tmp/qoragent"))
        return 0;
    // The agent keeps its shell open: the request counts once the server
    // accepted it.
    if (!shell(agentprocess::kStartCommand))
        return 0;

    m_restartText = "getpid";
    m_sAgentReq = HandsetRequest();
    m_sAgentReq.nSocId = agentSoc;
    m_sAgentReq.nCmd = AGENT_CMD;
    m_sAgentReq.pszParam = m_restartText.constData();
    m_bAgentRestarting = true;
    const int answered = Process(m_sAgentReq);
    m_bAgentRestarting = false;
    if (!answered)
        return 0;
    // atoi yields 0 for a reply that does not start with a number.
    g_DeviceState[device].nAgentPid = std::atoi(ReplyOf(m_sAgentReq).constData());
    return 1;
}

int CIFSAdb::PressDumpLine(HandsetRequest& req, const QByteArray& line)
{
    int x = 0;
    int y = 0;
    // x and y stay 0 unless GetLineCenter sets them.
    DumpLine::GetLineCenter(line, x, y);
    // For centre 540,1200 this is "touch click 540 1200 70". It is kept in a member because
    // pszParam still points at it after the call returns.
    m_pressText = "touch click " + QByteArray::number(x) + ' ' + QByteArray::number(y) + " 70";
    // The press goes to the agent channel of the same device as the view-server channel, through a
    // nested Process.
    req.nSocId = AgentChannelOf(DeviceOf(req.nSocId));
    req.nCmd = AGENT_CMD;
    req.pszParam = m_pressText.constData();
    return Process(req);
}
