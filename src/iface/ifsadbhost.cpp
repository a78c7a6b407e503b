// The adb host client: the requests of the adb host channels to the local
// adb server, and the file and package commands that run the adb tool.
#include "iface/adbhostproto.h"
#include "iface/agentprocess.h"
#include "iface/channelreply.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "iface/handsetloss.h"
#include "iface/ifsadb.h"
#include "iface/ifslog.h"
#include "iface/ifsvorrax.h"
#include "iface/linkfault.h"
#include "output/outputwnd.h"

#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/processlauncher.h"
#include "common/winutils.h"

#include <cstring>

using channelreply::KindOf;
using channelreply::LinkKind;

namespace {

// One text request of codes 6 to 16: its trace name, whether the "Send"
// trace shows the framed text, and the text.
struct HostTextRow {
    int code;
    const char* name;
    bool traceFrame;
};

constexpr HostTextRow kHostTextRows[] = {
    {ADB_VSR_SERIAL_PORT_CMD, "SetAdbSerialVsrPort", true},
    {ADB_AGENT_SERIAL_PORT_CMD, "SetAdbAgentSerialPort", false},
    {ADB_VSR_KILL_PORT_CMD, "SetAdbSerialVsrKillPort", true},
    {ADB_AGENT_KILL_PORT_CMD, "SetAdbAgentSerialKillPort", false},
    {ADB_SHELL_WIN1_CMD, "SetAdbShellServceCallWin1", false},
    {ADB_SHELL_WIN3_CMD, "SetAdbShellServceCallWin3", false},
    {ADB_SHELL_LS_CMD, "SetAdbShellDirectoryCommand", false},
    {ADB_SHELL_CMD, "SetShellCmd", false},
    {ADB_SHELL_LONG_CMD, "SetShellCmd", false},
    {ADB_BATTERY_CMD, "GetAdbBattery", false},
    {ADB_DEVICE_NAME_CMD, "GetAdbDeviceName", false},
};

const HostTextRow* HostTextRowOf(int code)
{
    for (const HostTextRow& row : kHostTextRows)
        if (row.code == code)
            return &row;
    return nullptr;
}

// The request text of codes 6 to 16; empty when it cannot be built.
QByteArray HostText(int code, int device, const QByteArray& serial, const char* param)
{
    using adbhost::ForwardKind;
    const QByteArray text = param ? QByteArray(param) : QByteArray();
    switch (code) {
    case ADB_VSR_SERIAL_PORT_CMD:
        return adbhost::ForwardRequest(ForwardKind::ViewServer, device, serial, false);
    case ADB_AGENT_SERIAL_PORT_CMD:
        return adbhost::ForwardRequest(ForwardKind::Agent, device, serial, false);
    case ADB_VSR_KILL_PORT_CMD:
        return adbhost::ForwardRequest(ForwardKind::ViewServer, device, serial, true);
    case ADB_AGENT_KILL_PORT_CMD:
        return adbhost::ForwardRequest(ForwardKind::Agent, device, serial, true);
    case ADB_SHELL_WIN1_CMD:
        return "shell:service call window 1 i32 4939";
    case ADB_SHELL_WIN3_CMD:
        return "shell:service call window 3";
    case ADB_SHELL_LS_CMD:
        // The path is one word for the handset's shell, whatever it holds.
        return text.isEmpty() ? QByteArray("shell:ls") : "shell:ls " + QuoteForShell(QString::fromUtf8(text)).toUtf8();
    case ADB_SHELL_CMD:
    case ADB_SHELL_LONG_CMD:
        return text.isEmpty() ? QByteArray() : "shell:" + text;
    case ADB_BATTERY_CMD:
        return "shell:dumpsys battery";
    case ADB_DEVICE_NAME_CMD:
        return "shell:getprop ro.product.model";
    default:
        return {};
    }
}

} // namespace

int CIFSAdb::AdbHostRequest(HandsetRequest& req)
{
    const int socId = req.nSocId;
    const int code = req.nCmd;
    if (code < CHANNEL_READY_CMD || code > ADB_UNINSTALL_CMD)
        return 0; // not a request of this channel: nothing is sent
    if (!Reopen(socId))
        return 0;
    if (code == ADB_SERIAL_CMD)
        return TrackDevices(socId, QByteArray(req.pszParam).split(' '));
    const bool forward = code >= ADB_VSR_SERIAL_PORT_CMD && code <= ADB_AGENT_KILL_PORT_CMD;
    if (!forward && !SetAdbTransport(socId)) {
        ConsoleTrace("SetAdbTransport Fail Socket id = %d\n", socId);
        return 0;
    }
    int result = 0;
    switch (code) {
    case CHANNEL_READY_CMD:
        result = 1;
        break;
    case ADB_SHELL_GET_SCREEN_CMD:
        result = SetAdbGetScreen(req);
        break;
    case GET_ERR_DUMP_CMD:
        result = DumpDeviceLogs(req);
        break;
    case ADB_PUSH_CMD:
        result = RunAdbPush(req);
        break;
    case ADB_PULL_CMD:
        result = RunAdbPull(req);
        break;
    case ADB_INSTALL_CMD:
        result = RunAdbInstall(req);
        break;
    case ADB_UNINSTALL_CMD:
        result = RunAdbUninstall(req);
        break;
    default:
        result = HostTextRowOf(code) ? HostTextRequest(req) : 0;
        break;
    }
    if (result && code >= ADB_SHELL_LS_CMD && code <= ADB_DEVICE_NAME_CMD)
        req.pszReply = channelreply::BufferText(socId);
    return result;
}

int CIFSAdb::HostTextRequest(HandsetRequest& req)
{
    const int socId = req.nSocId;
    const HostTextRow& row = *HostTextRowOf(req.nCmd);
    const QByteArray framed =
        adbhost::FrameRequest(HostText(req.nCmd, channelreply::DeviceOf(socId), Serial(socId), req.pszParam));
    if (framed.isEmpty()) {
        ConsoleTrace("%s Send Fail\n", row.name);
        CloseLink(socId);
        return 0;
    }
    if (row.traceFrame)
        ConsoleTrace("%s Send %s\n", row.name, framed.constData());
    else if (req.nCmd == ADB_AGENT_SERIAL_PORT_CMD || req.nCmd == ADB_AGENT_KILL_PORT_CMD)
        ConsoleTrace("%s Send\n", row.name);
    else
        ConsoleTrace("%s Send \n", row.name);
    // The agent keeps its starting shell open: it is started once the server
    // accepted the command.
    const bool agentStart = req.nCmd == ADB_SHELL_CMD && req.pszParam
                            && QByteArray(req.pszParam) == agentprocess::kStartCommand;
    int result = SendAndWait(socId, req.nCmd, framed, ReplyTimeout(req.nCmd), agentStart);
    // A command whose output goes on beyond the wait still counts as started
    // once the server accepted it.
    if (!result && req.nCmd == ADB_SHELL_CMD && channelreply::BufferOkay(socId))
        result = 1;
    if (!result)
        ConsoleTrace("%s Send Fail\n", row.name);
    CloseLink(socId);
    return result;
}

int CIFSAdb::SetAdbTransport(int socId)
{
    const QByteArray framed = adbhost::FrameRequest("host:transport:" + Serial(socId));
    if (KindOf(socId) == LinkKind::Logcat)
        g_DeviceState[channelreply::DeviceOf(socId)].nLogcatTransport = 1;
    ConsoleTrace("SetAdbTransport Send\n");
    const int result = SendAndWait(socId, ADB_TRANSPORT_CMD, framed, ReplyTimeout(ADB_TRANSPORT_CMD));
    if (!result) {
        ConsoleTrace("SetAdbTransport Send Fail\n");
        CloseLink(socId);
    }
    return result;
}

namespace {

// The handsets the saved assignment names, with their roles: a restarted
// adb server registers them one by one, so the list waits for these.
struct AwaitedHandset {
    const char* role;
    QByteArray serial;
};

QList<AwaitedHandset> AssignedHandsets()
{
    QList<AwaitedHandset> handsets;
    if (g_DeviceAssignment.nCount == 0)
        return handsets;
    if (g_DeviceAssignment.szMasterSerial[0])
        handsets.append({"MASTER", QByteArray(g_DeviceAssignment.szMasterSerial)});
    if (g_DeviceAssignment.szSlaveSerial[0])
        handsets.append({"SLAVE", QByteArray(g_DeviceAssignment.szSlaveSerial)});
    return handsets;
}

// Names each assigned handset that the list does not show ready.
void ReportMissingHandsets(const QList<AwaitedHandset>& handsets, const QList<adbhost::ListedDevice>& devices)
{
    for (const AwaitedHandset& h : handsets) {
        const QByteArray state = adbhost::StateOf(devices, h.serial);
        if (state == "device")
            continue;
        const QByteArray why = state.isEmpty() ? QByteArray("NOT LISTED") : "NOT READY (" + state + ")";
        ConsoleTrace("TrackDevices : %s %s %s\n", h.role, h.serial.constData(), why.constData());
        IfsAddLogLine(QStringLiteral("FAIL :: %1 : 000 : [MSG : HANDSET %2 %3]")
                          .arg(QLatin1String(h.role), QString::fromUtf8(h.serial), QString::fromUtf8(why)));
    }
}

} // namespace

int CIFSAdb::TrackDevices(int socId, const QList<QByteArray>& readyBefore)
{
    for (DeviceState& d : g_DeviceState)
        d.nPresent = 0;
    const QList<AwaitedHandset> assigned = AssignedHandsets();
    QList<QByteArray> awaited;
    for (const AwaitedHandset& h : assigned)
        awaited << h.serial;
    for (const QByteArray& serial : readyBefore)
        if (!serial.isEmpty() && !awaited.contains(serial))
            awaited << serial;
    channelreply::AwaitHandsets(socId, awaited);
    // The list is judged by what it shows, not by how its wait ended.
    const QByteArray faultBefore = linkfault::Cause();
    SendAndWait(socId, ADB_SERIAL_CMD, adbhost::FrameRequest("host:track-devices"), ReplyTimeout(ADB_SERIAL_CMD));
    linkfault::Restore(faultBefore);
    CloseLink(socId);
    const QByteArray reply(channelreply::BufferText(socId), channelreply::BufferLength(socId));
    const adbhost::DeviceList list = adbhost::ReadDeviceList(reply, awaited);
    if (!list.settled && !list.refused)
        ReportMissingHandsets(assigned, list.devices);
    const QList<QByteArray> serials = adbhost::ReadySerials(list.devices);
    int count = 0;
    for (int device = 0; device < 2; ++device) {
        DeviceState& d = g_DeviceState[device];
        std::memset(d.szSerial, 0, sizeof d.szSerial);
        if (device >= serials.size())
            continue;
        CopyTextField(d.szSerial, sizeof d.szSerial, serials[device].constData());
        handsetloss::Listed(serials[device]);
        ConsoleTrace("DEVICE SERIAL NUMBER : %s\n", d.szSerial);
        d.nPresent = 1;
        ++count;
    }
    SetDevAdbSetting(count);
    COutputWnd::SlavePresenceChanged();
    if (count == 0)
        linkfault::Note(list.refused ? "the adb server refused the device list" : "the adb server lists no handset ready");
    return count > 0 ? 1 : 0;
}

int CIFSAdb::RunAdbTool(HandsetRequest& req, const char* verb, const QStringList& args)
{
    Q_UNUSED(req);
    ProcessOptions options;
    options.timeoutMs = ReplyTimeout(ADB_PUSH_CMD);
    options.captureOutput = true;
    const ProcessResult run = RunProgram(CAppUtils::AdbProgram(), args, options);
    // adb reports a failed copy or install through its exit status.
    const bool ok = run.started && run.finished && run.exitCode == 0;
    ConsoleTrace("%s EXEC %s\n", verb, ok ? "SUCCESS" : "FALSE");
    return ok ? 1 : 0;
}

namespace {

// "first,second" split at the first comma; false without a comma or a part.
bool SplitPair(const char* param, QString* first, QString* second)
{
    const QString text = param ? QString::fromUtf8(param) : QString();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma <= 0 || comma + 1 >= text.size())
        return false;
    *first = text.left(comma);
    *second = text.mid(comma + 1);
    return true;
}

QString Param(const char* param) { return param ? QString::fromUtf8(param) : QString(); }

// The two paths of a file move: the script commands carry the source in
// pszParam and the destination in pszView, so a comma in either path stays
// in it; the link procedures send "source,destination" in pszParam alone.
bool FilePair(const HandsetRequest& req, QString* source, QString* destination)
{
    if (!req.pszView || !*req.pszView)
        return SplitPair(req.pszParam, source, destination);
    *source = Param(req.pszParam);
    *destination = Param(req.pszView);
    return !source->isEmpty();
}

} // namespace

int CIFSAdb::RunAdbPush(HandsetRequest& req)
{
    QString local, remote;
    if (!FilePair(req, &local, &remote))
        return 0;
    return RunAdbTool(req, "PUSH", {"-s", QString::fromUtf8(Serial(req.nSocId)), "push", FileOperand(local), FileOperand(remote)});
}

int CIFSAdb::RunAdbPull(HandsetRequest& req)
{
    QString remote, local;
    if (!FilePair(req, &remote, &local))
        return 0;
    return RunAdbTool(req, "PULL", {"-s", QString::fromUtf8(Serial(req.nSocId)), "pull", FileOperand(remote), FileOperand(local)});
}

int CIFSAdb::RunAdbInstall(HandsetRequest& req)
{
    if (Param(req.pszParam).isEmpty())
        return 0;
    return RunAdbTool(req, "INSTALL", {"-s", QString::fromUtf8(Serial(req.nSocId)), "install", FileOperand(Param(req.pszParam))});
}

int CIFSAdb::RunAdbUninstall(HandsetRequest& req)
{
    // A package name never starts with "-": such a text would be an option.
    if (Param(req.pszParam).isEmpty() || Param(req.pszParam).startsWith(QLatin1Char('-')))
        return 0;
    return RunAdbTool(req, "UNINSTALL",
                      {"-s", QString::fromUtf8(Serial(req.nSocId)), "uninstall", Param(req.pszParam)});
}

int CIFSAdb::QueryDeviceName(HandsetRequest& req)
{
    req.nCmd = ADB_DEVICE_NAME_CMD;
    const int result = Process(req);
    CloseLink(req.nSocId);
    return result ? 1 : 0;
}
