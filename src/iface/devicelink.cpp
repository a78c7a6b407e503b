#include "iface/devicelink.h"

#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "iface/adbdriver.h"
#include "iface/adbhostproto.h"
#include "iface/agentprocess.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "iface/handsetloss.h"
#include "iface/ifslog.h"
#include "iface/ifsmain.h"
#include "iface/linkfault.h"
#include "iface/linktiming.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The progress texts of one handset; the slave's differ in more than the
// device name, so each is written out.
struct DeviceTexts {
    const char* psTrace;
    const char* psBox;
    const char* psFail;
    const char* killOk;
    const char* killFail;
    const char* clear;
    const char* pushTrace;
    const char* pushBox;
    const char* pushFail;
    const char* pushOk;
    const char* jarTrace;
    const char* jarBox;
    const char* jarFail;
    const char* jarOk;
    const char* versionTrace;
    const char* versionBox;
    const char* versionFail;
    const char* versionOk;
    const char* screenTrace;
    const char* screenBox;
    const char* screenFail;
    const char* screenOk;
};

const DeviceTexts kTexts[2] = {
    {"MASTER : ADB ps qoragent Error\n", "MASTER : ADB QORAGENT PUSH Error",
     "FAIL :: MASTER : 000 : [MSG : QORAGENT ADB PUSH]", "SUCCESS :: MASTER : 000 : [MSG : KILL QORAGENT]",
     "FAIL :: MASTER : 000 : [MSG : KILL QORAGENT]", "SUCCESS :: MASTER : 000 : [MSG : QORAGENT CLEAR]",
     "MASTER : ADB QORAGENT PUSH Error\n", "MASTER : ADB QORAGENT PUSH Error",
     "FAIL :: MASTER : 000 : [MSG : QORAGENT ADB PUSH]", "SUCCESS :: MASTER : 000 : [MSG : QORAGENT ADB PUSH]",
     "MASTER : ADB QORAGENT JAR PUSH Error\n", "MASTER : ADB QORAGENT JAR PUSH Error",
     "FAIL :: MASTER : 000 : [MSG : QORAGENT ADB JAR PUSH]", "SUCCESS :: MASTER : 000 : [MSG : QORAGENT ADB JAR PUSH]",
     "MASTER : QORAGENT GET VERSION Error\n", "MASTER : QORAGENT GET VERSION Error",
     "FAIL :: MASTER : 000 : [MSG : QORAGENT GET VERSION]", "SUCCESS :: MASTER : 000 : [MSG : QORAGENT GET VERSION]",
     "MASTER : ADB ADB_SHELL_GET_SCREEN_CMD Error\n", "MASTER : ADB ADB_SHELL_GET_SCREEN_CMD Error",
     "FAIL :: MASTER : 000 : [MSG : ADB SHELL GET SCREEN]", "SUCCESS :: MASTER : 000 : [MSG : ADB SHELL GET SCREEN]"},
    {"SLAVE : ADB ps qoragent Error\n", "SLAVE : ADB PS QORAGET Error", "FAIL :: SLAVE : 000 : [MSG : PS QORAGENT]",
     "SUCCESS :: SLAVE : 000 : [MSG : KILL QORAGENT]", "FAIL :: SLAVE : 000 : [MSG : KILL QORAGENT]",
     "SUCCESS :: SLAVE : 000 : [MSG : QORAGENT CLEAR]", "SLAVE : ADB PUSH Error\n", "SLAVE : ADB PUSH Error",
     "FAIL :: SLAVE : QORAGENT ADB PUSH", "SUCCESS :: SLAVE : QORAGENT ADB PUSH", "SLAVE : ADB PUSH Error\n",
     "SLAVE : ADB PUSH Error", "FAIL :: SLAVE : QORAGENT ADB JAR PUSH", "SUCCESS :: SLAVE : QORAGENT ADB JAR PUSH",
     "SLAVE : QORAGENT GET VERSION Error\n", "SLAVE : QORAGENT GET VERSION Error",
     "FAIL :: SLAVE : QORAGENT GET VERSION", "SUCCESS :: SLAVE : QORAGENT GET VERSION",
     "SLAVE : ADB ADB_SHELL_GET_SCREEN_CMD Error\n", "SLAVE : ADB ADB_SHELL_GET_SCREEN_CMD Error",
     "FAIL :: SLAVE : ADB SHELL GET SCREEN", "SUCCESS ::SLAVE : ADB SHELL GET SCREEN"},
};

void Line(const char* text) { IfsAddLogLine(QString::fromUtf8(text)); }
void Box(const QString& text) { ShowMessageBox(text, QString(), MB_OK_KIND); }

int HostSoc(int device) { return device * 4 + SOC_ADB_MASTER_I; }
int AgentSoc(int device) { return device * 4 + SOC_AGENT_MASTER_I; }

bool HasSerial(int device) { return g_DeviceState[device].szSerial[0] != '\0'; }

// The agent is started anew: a channel set up to the old one (its forward
// may have gone with an adb server restart or a lost link) is set up again
// on the next request.
void ForgetServiceChannels(int device)
{
    g_DeviceState[device].nAgentUp = 0;
    g_DeviceState[device].nVsrUp = 0;
}

// Up to this long after its start the agent is given to take connections.
constexpr int kAgentStartMs = 3000;
// A failed connect step: how long the adb server is given to take in the
// loss of a handset whose link just broke.
constexpr int kLossSettleMs = 500;
// How long the list of handsets ready when a procedure begins may take.
constexpr int kReadyListMs = 1000;

const char* RoleOf(int device) { return device == 0 ? "MASTER" : "SLAVE"; }

// Whether a handset is attached; when none is, a line says what was looked for.
bool HandsetAttached()
{
    if (GetAdbDriverCount() > 0)
        return true;
    const QString reason = NoHandsetReason();
    IfsAddLogLine(QStringLiteral("FAIL :: DEVICE : [MSG : NO HANDSET FOUND : %1]").arg(reason));
    linkfault::Note("no handset found: " + reason.toUtf8());
    return false;
}

// The first line of a reply, without its line end.
QByteArray FirstLine(const QByteArray& reply)
{
    QByteArray line = reply.left(reply.indexOf('\n') < 0 ? reply.size() : reply.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// "name=number": the number after '=' (0 without one).
int ValueAfterEquals(const QByteArray& field)
{
    const qsizetype eq = field.indexOf('=');
    return eq < 0 ? 0 : std::atoi(field.constData() + eq + 1);
}

} // namespace

// ---- requests ----

// Once a handset is known to have gone, the procedure sends nothing more:
// every step after it fails at once.
int CDeviceLink::Request(int socId, int code, const QByteArray& param, int port)
{
    HandsetRequest& req = m_worker.m_sAdbReq;
    if (SayLostHandsets(false)) {
        req.bSuccess = 0;
        linkfault::Note("a handset was lost, nothing was sent");
        return 0;
    }
    m_param = param;
    req.nSocId = socId;
    req.nCmd = code;
    req.nPort = port;
    req.pszParam = param.isNull() ? nullptr : m_param.constData();
    req.pszReply = nullptr;
    req.nReplyLen = 0;
    req.bSuccess = 0;
    const int called = m_worker.CallCmd(IFS_ADB, &req, int(sizeof req));
    if (SayLostHandsets(false))
        return 0;
    return called == 1 && req.bSuccess == 1 ? 1 : 0;
}

int CDeviceLink::Shell(int device, const QByteArray& command) { return Request(HostSoc(device), ADB_SHELL_CMD, command); }

int CDeviceLink::Agent(int device, const QByteArray& command) { return Request(AgentSoc(device), AGENT_CMD, command); }

QByteArray CDeviceLink::Reply() const
{
    const HandsetRequest& req = m_worker.m_sAdbReq;
    if (!req.pszReply)
        return {};
    return req.nReplyLen > 0 ? QByteArray(req.pszReply, req.nReplyLen) : QByteArray(req.pszReply);
}

// ---- connect ----

// Starts the installed agent and waits until it takes connections on its
// socket, for kAgentStartMs at most; the version request that follows tells
// whether it answers.
void CDeviceLink::StartAgent(int device)
{
    if (Shell(device, agentprocess::kStartCommand) || !SayLostHandsets(false))
        AwaitAgentSocket(g_DeviceState[device].szSerial, true, kAgentStartMs);
}

// Restarts the adb server, opens the master's adb host channel and reads
// the device list.
int CDeviceLink::RestartServerAndList()
{
    IfsUsbRequest& usb = m_worker.m_sUsbReq;
    usb.on = 1;
    usb.result = 0;
    if (!m_worker.CallCmd(IFS_USB, &usb, int(sizeof usb)) || !usb.result) {
        StepFailed(nullptr, QStringLiteral("Connect Error"), "FAIL :: DEVICE : [MSG : USB CONNECT]", false);
        return 0;
    }
    Progress("SUCCESS :: DEVICE : [MSG : USB INIT]");

    m_worker.m_sAdbReq = HandsetRequest();
    if (!Request(SOC_ADB_MASTER_I, CHANNEL_CREATE_CMD, QByteArray(), adbhost::ServerPort())) {
        StepFailed(nullptr, QStringLiteral("MASTER : SOC_ADB_MASTER_I Init Error"),
                   "FAIL :: MASTER : 000 : [MSG : SOC ADB INIT]", false);
        return 0;
    }
    Progress("SUCCESS :: MASTER : 000 : [MSG : SOC ADB INIT]");

    // A fresh server lists the handsets as it finds them: the list awaits
    // those that were ready when the procedure began. One of them that is
    // not listed now went while the server restarted.
    if (!Request(SOC_ADB_MASTER_I, ADB_SERIAL_CMD, m_readyAtStart.join(' '))) {
        StepFailed(nullptr, QStringLiteral("MASTER : ADB_SERIAL_CMD Init Error"),
                   "FAIL :: DEVICE : [MSG : CMD ADB SERIAL INIT]");
        return 0;
    }
    Progress("SUCCESS :: DEVICE : [MSG : CMD ADB SERIAL INIT]");
    return 1;
}

// The slave's adb host channel, when a slave is listed.
int CDeviceLink::OpenSlaveHost(bool withLines)
{
    if (!Request(SOC_ADB_SLAVE_I, CHANNEL_CREATE_CMD, QByteArray(), adbhost::ServerPort())) {
        StepFailed(nullptr, withLines ? QStringLiteral("SLAVE : SOC_ADB_SLAVE_I Init Error") : QString(),
                   "FAIL :: SLAVE : 000 : [MSG : SOC ADB INIT]");
        return 0;
    }
    if (withLines)
        Progress("SUCCESS :: SLAVE : 000 : [MSG : SOC ADB INIT]");
    return 1;
}

int CDeviceLink::Connect()
{
    const ConnectScope scope(*this);
    m_worker.m_nSlaveLinked = 0;
    Line("SUCCESS :: DEVICE : [MSG : CONNECT START]");
    if (!HandsetAttached()) {
        Line("FAIL :: DEVICE : [MSG : ADB DRIVER NOT DETECT]");
        return 0;
    }
    NoteReadyHandsets();
    if (!RestartServerAndList())
        return 0;
    if (!LinkListedHandsets())
        return 0;
    Line("SUCCESS :: DEVICE : [MSG : CONNECTED]");
    return 1;
}

CDeviceLink::ConnectScope::ConnectScope(CDeviceLink& link) : m_link(link)
{
    link.m_connecting = true;
    link.m_lossSaid = false;
    link.m_lossMark = handsetloss::Mark();
    link.m_readyAtStart.clear();
}

CDeviceLink::ConnectScope::~ConnectScope() { m_link.m_connecting = false; }

void CDeviceLink::NoteReadyHandsets() { m_readyAtStart = AdbReadyHandsets(kReadyListMs); }

// Connect's steps after the device list.
int CDeviceLink::LinkListedHandsets()
{
    if (HasSerial(1)) {
        if (!OpenSlaveHost(true))
            return 0;
        m_worker.m_nSlaveLinked = 1;
    }
    for (int device = 0; device < 2; ++device)
        if (HasSerial(device) && !InstallAgent(device))
            return 0;
    // A handset that went after the last step that needed it: not linked.
    if (SayLostHandsets(false))
        return 0;

    DeviceState& master = g_DeviceState[0];
    DeviceState& slave = g_DeviceState[1];
    master.nPresent = 1;
    master.nChannelsUp = 1;
    if (HasSerial(1)) {
        slave.nPresent = 1;
        slave.nChannelsUp = 1;
    }
    master.nLogcatHold = 0;
    slave.nLogcatHold = 0;
    master.nLinked = 1;
    return 1;
}

// 0 for the master, 1 for the slave: by its device record, else by the
// saved assignment, else by its place in the list the procedure began with.
int CDeviceLink::RoleOfSerial(const QByteArray& serial) const
{
    for (int device = 0; device < 2; ++device)
        if (serial == g_DeviceState[device].szSerial)
            return device;
    if (serial == g_DeviceAssignment.szSlaveSerial)
        return 1;
    if (serial == g_DeviceAssignment.szMasterSerial)
        return 0;
    return m_readyAtStart.indexOf(serial) == 1 ? 1 : 0;
}

// Whether a handset went during this connect: the program saw it go
// since the procedure began, or (with askServer) the adb server no longer
// lists one the procedure uses or found ready. The first time, a line for
// each one that went says so at once, and the loss is recorded (which stops
// a run).
bool CDeviceLink::SayLostHandsets(bool askServer)
{
    if (!m_connecting)
        return false;
    if (m_lossSaid)
        return true;
    QList<QByteArray> lost = handsetloss::SerialsSince(m_lossMark);
    if (lost.isEmpty() && !askServer)
        return false;
    QList<QByteArray> used = m_readyAtStart;
    for (const DeviceState& d : g_DeviceState)
        if (d.szSerial[0] && !used.contains(QByteArray(d.szSerial)))
            used << QByteArray(d.szSerial);
    for (const QByteArray& serial : used)
        if (!lost.contains(serial) && AdbHandsetGone(serial, kLossSettleMs))
            lost << serial;
    if (lost.isEmpty())
        return false;
    m_lossSaid = true;
    std::stable_sort(lost.begin(), lost.end(),
                     [this](const QByteArray& a, const QByteArray& b) { return RoleOfSerial(a) < RoleOfSerial(b); });
    for (const QByteArray& serial : lost) {
        IfsAddLogLine(QStringLiteral("FAIL :: %1 : 000 : [MSG : HANDSET %2 DISCONNECTED DURING CONNECT]")
                          .arg(QLatin1String(RoleOf(RoleOfSerial(serial))), QString::fromUtf8(serial)));
        handsetloss::Seen(serial);
    }
    return true;
}

// A handset step failed. When a handset went meanwhile, the user reads that
// first, and no box asks about the step it took down; otherwise the step's
// box (when it has one). Then the step's own line. Steps that come before
// the adb server lists handsets again do not ask the server (its new list
// is not complete yet).
void CDeviceLink::StepFailed(const char* trace, const QString& box, const char* line, bool askServer)
{
    if (trace)
        ConsoleTrace("%s", trace);
    if (!SayLostHandsets(askServer) && !box.isEmpty())
        Box(box);
    Line(line);
}

// A step's success: not said once a handset is known to have gone.
void CDeviceLink::Progress(const char* text)
{
    if (!SayLostHandsets(false))
        Line(text);
}

// A fixed pause; it ends when a handset goes, and the loss is said then.
void CDeviceLink::Pause(int ms)
{
    if (SayLostHandsets(false))
        return;
    linktiming::Sleep(ms);
    SayLostHandsets(false);
}

// "ps qoragent", a kill for each agent process listed, the first "clear"
// line, and after a kill the wait for the old agent to end (its socket
// refuses), so that the agent started next takes the socket and answers
// in its place. 0 when the list or a kill fails.
int CDeviceLink::KillOldAgents(int device)
{
    const DeviceTexts& t = kTexts[device];
    if (!Shell(device, "ps qoragent")) {
        StepFailed(t.psTrace, QString::fromUtf8(t.psBox), t.psFail);
        return 0;
    }
    const QByteArray list = Reply();
    bool killed = false;
    if (agentprocess::Listed(list)) {
        for (int pid : agentprocess::ProcessIds(list)) {
            if (!Shell(device, "kill -9 " + QByteArray::number(pid))) {
                StepFailed(nullptr, QString(), t.killFail);
                return 0;
            }
            Progress(t.killOk);
            killed = true;
        }
    }
    Progress(t.clear);
    if (killed && !SayLostHandsets(false))
        AwaitAgentSocket(g_DeviceState[device].szSerial, false, kOldAgentEndMs);
    return 1;
}

// The agent's process id, and for the master the model name.
void CDeviceLink::ReadAgentDetails(int device)
{
    if (Agent(device, "getpid"))
        g_DeviceState[device].nAgentPid = std::atoi(Reply().constData());
    if (device == 0 && Request(SOC_ADB_MASTER_I, ADB_DEVICE_NAME_CMD)) {
        // The reply after the server's status word; its line end would
        // break the option file's line.
        const QByteArray model = FirstLine(Reply().mid(4));
        g_MFrameOption.SetOption(QStringLiteral("Model Name"), OPT_MODEL_NAME, QString::fromUtf8(model));
    }
}

int CDeviceLink::CaptureScreen(int device, bool withSuccessLine, bool withBox)
{
    const DeviceTexts& t = kTexts[device];
    HandsetRequest& req = m_worker.m_sAdbReq;
    req.bGetPixel = req.bSaveImage = req.bCompareImage = req.bCropImage = 0;
    req.nX = req.nY = req.nLeft = req.nTop = req.nWidth = req.nHeight = 0;
    std::memset(req.szImageName, 0, sizeof req.szImageName);
    if (!Request(HostSoc(device), ADB_SHELL_GET_SCREEN_CMD)) {
        StepFailed(t.screenTrace, withBox ? QString::fromUtf8(t.screenBox) : QString(), t.screenFail);
        return 0;
    }
    if (withSuccessLine)
        Progress(t.screenOk);
    return 1;
}

int CDeviceLink::InstallAgent(int device)
{
    const DeviceTexts& t = kTexts[device];
    const QString folder = CAppUtils::GetModuleFolder();
    if (!KillOldAgents(device))
        return 0;
    Shell(device, "rm /data/local/tmp/qoragent*");
    Progress(t.clear);
    Pause(1000);

    if (!Request(HostSoc(device), ADB_PUSH_CMD, (folder + QStringLiteral("/qoragent,/data/local/tmp/")).toUtf8())) {
        StepFailed(t.pushTrace, QString::fromUtf8(t.pushBox), t.pushFail);
        return 0;
    }
    Progress(t.pushOk);
    Pause(1000);

    if (device == 0) {
        if (!Shell(0, "getprop ro.build.version.release")) {
            StepFailed("MASTER : Android version check Error\n", QString(),
                       "FAIL :: MASTER : 000 : [MSG : ANDROID VERSION CHECK]");
            return 0;
        }
        Progress("SUCCESS :: MASTER : 000 : [MSG : ANDROID VERSION CHECK]");
        m_worker.m_strApiLevel = Reply().contains("4.2") ? QStringLiteral("API_17") : QStringLiteral("API_16");
    }

    Shell(device, "mount -o remount,rw /system");
    Pause(1000);
    const QString jar = folder + (m_worker.m_strApiLevel == QLatin1String("API_17") ? QStringLiteral("/qoragent_17")
                                                                                   : QStringLiteral("/qoragent"));
    const int jarPushed =
        Request(HostSoc(device), ADB_PUSH_CMD, (jar + QStringLiteral(".jar,/system/framework/qoragent.jar")).toUtf8());
    if (!jarPushed) {
        // /system goes back to read-only whatever the push did.
        Shell(device, "mount -o remount,ro /system");
        StepFailed(t.jarTrace, QString::fromUtf8(t.jarBox), t.jarFail);
        return 0;
    }
    Progress(t.jarOk);
    Pause(1000);
    Shell(device, "mount -o remount,ro /system");
    Pause(1000);
    // Owner-only write access is all the agent needs.
    Shell(device, "chmod 755 /data/local/tmp/qoragent");
    Pause(1000);
    ForgetServiceChannels(device);
    StartAgent(device);

    if (!Agent(device, "version")) {
        StepFailed(t.versionTrace, QString::fromUtf8(t.versionBox), t.versionFail);
        return 0;
    }
    if (device == 0 && !Reply().contains("4.2.2.0")) {
        StepFailed(nullptr, QStringLiteral("MASTER : QORAGENT VERSION Error : ") + QString::fromUtf8(Reply()),
                   t.versionFail);
        return 0;
    }
    Progress(t.versionOk);
    ReadAgentDetails(device);
    CaptureScreen(device, true, true);
    return 1;
}

// UsbConnect's agent step: the installed agent is started again.
int CDeviceLink::RestartAgent(int device)
{
    const DeviceTexts& t = kTexts[device];
    if (!KillOldAgents(device))
        return 0;
    ForgetServiceChannels(device);
    StartAgent(device);
    if (!Agent(device, "version")) {
        StepFailed(t.versionTrace, QString(), t.versionFail);
        return 0;
    }
    ReadAgentDetails(device);
    // A failed capture does not end the restart, unless the handset went.
    return CaptureScreen(device, false, false) || !SayLostHandsets(false) ? 1 : 0;
}

int CDeviceLink::UsbConnect()
{
    const ConnectScope scope(*this);
    if (!HandsetAttached())
        return 0;
    if (g_DeviceState[0].nLinked)
        return 1;
    NoteReadyHandsets();
    SlaveDisconnect();
    if (!RestartServerAndList())
        return 0;
    if (HasSerial(1)) {
        if (!OpenSlaveHost(false))
            return 0;
    } else if (m_worker.m_nSlaveLinked == 1) {
        return 0; // the slave that Connect linked is gone
    }
    for (int device = 0; device < 2; ++device)
        if (HasSerial(device) && !RestartAgent(device))
            return 0;
    // A handset that went after the last step that needed it: not linked.
    if (SayLostHandsets(false))
        return 0;
    g_DeviceState[0].nLogcatHold = 0;
    g_DeviceState[1].nLogcatHold = 0;
    g_DeviceState[0].nLinked = 1;
    return 1;
}

void CDeviceLink::HandsetLost()
{
    g_DeviceState[0].nLinked = 0;
    ForgetServiceChannels(0);
    ForgetServiceChannels(1);
}

// ---- disconnect ----

void CDeviceLink::ExitAgent(int socId)
{
    // The agent ends on "exit"; the request line adds the line end.
    Request(socId, AGENT_CMD, "exit");
}

void CDeviceLink::CloseChannels(int first, int last)
{
    m_worker.m_sAdbReq = HandsetRequest();
    for (int soc = first; soc <= last; ++soc)
        Request(soc, CHANNEL_CLOSE_CMD);
}

void CDeviceLink::StopAdbServer()
{
    IfsUsbRequest& usb = m_worker.m_sUsbReq;
    usb.on = 0;
    usb.result = 0;
    m_worker.CallCmd(IFS_USB, &usb, int(sizeof usb));
}

namespace {
bool AgentReachable(const DeviceState& d) { return d.nPresent && d.nChannelsUp; }

void ClearChannelFlags(DeviceState& d)
{
    d.nLogcatUp = 0;
    d.nAgentUp = 0;
    d.nVsrUp = 0;
    d.nLogcatHold = 0;
}
} // namespace

int CDeviceLink::Disconnect()
{
    g_DeviceState[0].nLogcatHold = 1;
    g_DeviceState[1].nLogcatHold = 1;
    if (AgentReachable(g_DeviceState[0]))
        ExitAgent(SOC_AGENT_MASTER_I);
    if (AgentReachable(g_DeviceState[1]))
        ExitAgent(SOC_AGENT_SLAVE_I);
    CloseChannels(SOC_ADB_MASTER_I, SOC_AGENT_SLAVE_I);
    StopAdbServer();

    CBaseFrame* const frame = g_DeviceState[0].pFrame;
    for (DeviceState& d : g_DeviceState) {
        const IfsLogCallback log = d.pfnLog;
        d.Clear();
        d.pfnLog = log;
        d.pFrame = frame;
    }
    Line("SUCCESS :: DEVICE : [MSG : DISCONNECT]");
    return 1;
}

int CDeviceLink::UsbDisconnect()
{
    DeviceState& master = g_DeviceState[0];
    if (!master.nLinked)
        return 1;
    master.nLogcatHold = 1;
    if (AgentReachable(master))
        ExitAgent(SOC_AGENT_MASTER_I);
    CloseChannels(SOC_ADB_MASTER_I, SOC_AGENT_MASTER_I);
    ClearChannelFlags(master);
    master.nLinked = 0;
    return 1;
}

int CDeviceLink::SlaveDisconnect()
{
    DeviceState& slave = g_DeviceState[1];
    slave.nLogcatHold = 1;
    if (AgentReachable(slave))
        ExitAgent(SOC_AGENT_SLAVE_I);
    CloseChannels(SOC_ADB_SLAVE_I, SOC_AGENT_SLAVE_I);
    StopAdbServer();
    ClearChannelFlags(slave);
    return 1;
}

// ---- screen size ----

QByteArray CDeviceLink::GetAgentScreenText()
{
    return Request(SOC_AGENT_MASTER_I, AGENT_DISPLAY_INFO_CMD) ? FirstLine(Reply()) : QByteArray();
}

int CDeviceLink::GetStatusBarHeight()
{
    if (!Request(SOC_VSR_MASTER_I, VSR_STATUSBAR_DUMP_CMD))
        return 0;
    int top = 0;
    int bottom = 0;
    for (const QByteArray& field : FirstLine(Reply()).split(',')) {
        const QByteArray trimmed = field.trimmed();
        if (trimmed.startsWith("top=")) {
            top = std::atoi(trimmed.constData() + 4);
        } else if (trimmed.startsWith("bottom=")) {
            bottom = std::atoi(trimmed.constData() + 7);
            break;
        }
    }
    return bottom - top;
}

void CDeviceLink::SetScreenSize()
{
    const QByteArray text = GetAgentScreenText();
    GetStatusBarHeight();
    const QList<QByteArray> fields = text.split(',');
    const int width = ValueAfterEquals(fields.value(0));
    const int height = ValueAfterEquals(fields.value(1));
    if (m_screenSink)
        m_screenSink(width, height);
    for (DeviceState& d : g_DeviceState) {
        d.nScreenW = width;
        d.nScreenH = height;
    }
}
