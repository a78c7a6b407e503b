#include "agent/scrusercmd.h"
#include "common/comports.h"

#include "agent/keycodes.h"
#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/interruptiblewait.h"
#include "common/storedpath.h"
#include "iface/devicestate.h"
#include "iface/ifsdefs.h"
#include "iface/linkfault.h"
#include "output/outputwnd.h"

#include <QFile>

#include <cstring>

namespace {

const DeviceState& StateOf(int device)
{
    return g_DeviceState[device ? 1 : 0];
}

// Texts that the agent and view-server line protocols cannot carry: a line
// end would start a second command, a NUL would cut the text short.
bool BreaksLine(const std::optional<QByteArray>& text)
{
    return text && (text->contains('\r') || text->contains('\n') || text->contains('\0'));
}

bool HasNul(const std::optional<QByteArray>& text)
{
    return text && text->contains('\0');
}

const char* PointerOf(const std::optional<QByteArray>& text)
{
    return text ? text->constData() : nullptr;
}

} // namespace

CScrUserCmd::CScrUserCmd()
    : m_wait([](int ms) { CAppUtils::WaitWithMessagePump(unsigned(ms)); })
    , m_logLine([](int tab, const QString& line) { COutputWnd::AddLogLine(tab, line); })
{
}

CScrUserCmd::~CScrUserCmd() = default;

int CScrUserCmd::DeviceWidth(int device) const
{
    return StateOf(device).sFbHeader[3];
}

int CScrUserCmd::DeviceHeight(int device) const
{
    return StateOf(device).sFbHeader[4];
}

int CScrUserCmd::IsConnected(int device) const
{
    return StateOf(device).nPresent == 1 ? 1 : 0;
}

void CScrUserCmd::SetWait(int milliseconds)
{
    if (milliseconds <= 0) // a negative count must not become a 49-day wait
        return;
    m_wait(milliseconds);
}

int CScrUserCmd::UsbConnect()
{
    return m_pLink ? m_pLink->UsbConnect() : 0;
}

int CScrUserCmd::UsbDisconnect()
{
    return m_pLink ? m_pLink->UsbDisconnect() : 0;
}

int CScrUserCmd::GetKeyCode(const QString& name) const
{
    const auto& table = KeyCodeTable();
    const auto it = table.find(name);
    return it == table.end() ? -1 : it->second;
}

int CScrUserCmd::CallWorker(int type, void* block, int size)
{
    // A stopped script sends nothing more, also from inside a command's own
    // loop; the command then failed, it did not get an empty answer.
    if (const std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current(); wait && wait->IsInterrupted()) {
        linkfault::Note("the run was stopped, nothing was sent");
        return 0;
    }
    if (!m_pLink) {
        linkfault::Note("no device link");
        return 0;
    }
    return m_pLink->CallCmd(type, block, size);
}

CScrUserCmd::HandsetReply CScrUserCmd::Handset(int device, const HandsetCall& call)
{
    HandsetReply out;
    const bool lineProtocol = call.link == LinkAgent || call.link == LinkViewServer;
    if (lineProtocol && (BreaksLine(call.param) || BreaksLine(call.view)))
        return out;
    if (HasNul(call.param) || HasNul(call.view) || HasNul(call.window))
        return out;

    HandsetRequest& r = m_sHandsetReq;
    r.nSocId = SocketId(device, call.link);
    r.nCmd = call.code;
    // Every text pointer is set afresh: a text of an earlier command is gone.
    r.pszParam = PointerOf(call.param);
    r.pszWindow = PointerOf(call.window);
    r.pszView = PointerOf(call.view);
    if (call.index)
        r.nIndex = *call.index;
    r.pszReply = nullptr;
    r.pszFocusName = nullptr;
    r.nReplyLen = 0;
    r.bSuccess = 0;

    out.ok = CallWorker(IFS_ADB, &r, int(sizeof r));
    if (r.pszReply) {
        const qsizetype length = r.nReplyLen > 0 ? r.nReplyLen : qsizetype(std::strlen(r.pszReply));
        out.reply = QByteArray(r.pszReply, length);
    }
    if (r.pszFocusName)
        out.focusName = QByteArray(r.pszFocusName);
    r.pszParam = r.pszWindow = r.pszView = nullptr;
    return out;
}

int CScrUserCmd::Agent(int device, const QByteArray& text, QByteArray* reply)
{
    HandsetCall call;
    call.link = LinkAgent;
    call.code = AGENT_CMD;
    call.param = text;
    const HandsetReply answer = Handset(device, call);
    if (reply)
        *reply = answer.reply;
    return answer.ok && answer.reply.contains("SUCCESS") ? 1 : 0;
}

CScrUserCmd::HandsetReply CScrUserCmd::FocusName(int device)
{
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = 26;
    return Handset(device, call);
}

CScrUserCmd::HandsetReply CScrUserCmd::ShellRequest(int device, int code, const QByteArray& command)
{
    HandsetCall call;
    call.link = LinkAdb;
    call.code = code;
    call.param = command;
    return Handset(device, call);
}

void CScrUserCmd::AddLogLine(const QString& line)
{
    if (m_logLine)
        m_logLine(0, line);
}

void CScrUserCmd::ReportComPortProblem(int comPort)
{
    const QString problem = ComPortProblem(comPort);
    if (!problem.isEmpty())
        AddLogLine(QStringLiteral("FAIL :: PORT : XXX : [MSG : %1]").arg(problem));
}

void CScrUserCmd::SetVal(const QString& name, const QString& value)
{
    m_mapVal[name] = value;
}

QString CScrUserCmd::GetVal(const QString& name) const
{
    const auto it = m_mapVal.find(name);
    return it == m_mapVal.end() ? QString() : it->second;
}

int CScrUserCmd::FileWrite(const QString& path, const QString& text)
{
    QFile file(StoredPath::ToNative(path));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        ConsoleTrace("Can't open file %s, error = %u\n", path.toUtf8().constData(), unsigned(file.error()));
        return 0;
    }
    QByteArray lines;
    for (const QString& field : text.split(QLatin1Char('^')))
        lines += field.toUtf8() + "\r\n";
    // A full disk or a failing device shows in the write or in the close.
    const bool written = file.write(lines) == lines.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        ConsoleTrace("Can't write file %s, error = %u\n", path.toUtf8().constData(), unsigned(file.error()));
        return 0;
    }
    return 1;
}
