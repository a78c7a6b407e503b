// The agent channel of the handset links: the forward to the on-device
// agent, its request lines (codes 40 and 41), the restart of an agent that
// does not answer, and the pop-up's "OK" press of code 43.
#include "iface/agentprocess.h"
#include "iface/channelreply.h"
#include "iface/devicestate.h"
#include "iface/ifsadb.h"
#include "iface/ifsvorrax.h"
#include "iface/linktiming.h"

#include "iface/dumpline.h"
#include "common/consoletrace.h"

#include <cstdlib>

using channelreply::DeviceOf;

namespace {

constexpr int kAgentReplyMs = 10000;
constexpr int kTraceableLine = 1024;

int AgentChannelOf(int device) { return device * 4 + SOC_AGENT_MASTER_I; }
int HostChannelOf(int device) { return device * 4 + SOC_ADB_MASTER_I; }

// A CR, LF or NUL would end the line early and start a second command.
bool SingleLine(const char* text)
{
    if (!text)
        return false;
    for (const char* c = text; *c; ++c)
        if (*c == '\r' || *c == '\n')
            return false;
    return true;
}

QByteArray ReplyOf(const HandsetRequest& req) { return req.pszReply ? QByteArray(req.pszReply) : QByteArray(); }

} // namespace

int CIFSAdb::AgentRequest(HandsetRequest& req)
{
    if (req.nCmd == AGENT_CMD && !SingleLine(req.pszParam))
        return 0;
    const int socId = req.nSocId;
    const int code = req.nCmd;
    DeviceState& d = g_DeviceState[DeviceOf(socId)];
    if (!d.nAgentUp) {
        if (!PrepareAgentChannel(req))
            return 0;
        d.nAgentUp = 1;
        req.nSocId = socId;
        req.nCmd = code;
    }
    if (!m_pVorrax->TcpCheck(socId) && !Reopen(socId))
        return 0;
    int result = 0;
    switch (code) {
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
    if (result)
        channelreply::AttachReply(req, socId);
    return result;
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
    req.nPort = agentSoc == SOC_AGENT_MASTER_I ? 9062 : 9070;
    return Process(req);
}

int CIFSAdb::SendAgentCommand(HandsetRequest& req)
{
    QByteArray line(req.pszParam);
    line.append('\n');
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
    CloseLink(socId);
    return result;
}

int CIFSAdb::SetAgentReCommand(HandsetRequest& req)
{
    const int device = DeviceOf(req.nSocId);
    const int agentSoc = AgentChannelOf(device);
    CloseLink(agentSoc);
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
    if (agentprocess::Listed(list)) {
        for (int pid : agentprocess::ProcessIds(list)) {
            if (!shell("kill -9 " + QByteArray::number(pid))) {
                ConsoleTrace("Kill qoragent fail : %d\n", pid);
                return 0;
            }
            ConsoleTrace("Kill qoragent success : %d\n", pid);
        }
    } else {
        ConsoleTrace("There is no qoragent\n");
    }
    if (!shell("ps qoragent")) {
        ConsoleTrace("MASTER : ADB ps qoragent Error\n");
        return 0;
    }
    if (agentprocess::Listed(ReplyOf(m_sAgentReq))) {
        ConsoleTrace("error : Kill qoragent fail\n");
        return 0;
    }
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
    g_DeviceState[device].nAgentPid = std::atoi(ReplyOf(m_sAgentReq).constData());
    return 1;
}

int CIFSAdb::PressDumpLine(HandsetRequest& req, const QByteArray& line)
{
    int x = 0;
    int y = 0;
    DumpLine::GetLineCenter(line, x, y);
    m_pressText = "touch click " + QByteArray::number(x) + ' ' + QByteArray::number(y) + " 70";
    req.nSocId = AgentChannelOf(DeviceOf(req.nSocId));
    req.nCmd = AGENT_CMD;
    req.pszParam = m_pressText.constData();
    return Process(req);
}
