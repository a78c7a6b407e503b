// The view-server channel of the handset links: the forward to the
// handset's view server (started when it is not running), one request line
// per connection (codes 25 to 32), the recovery of the focus and dump
// requests, and the status bar's window for code 39.
#include "iface/channelreply.h"
#include "iface/devicestate.h"
#include "iface/ifsadb.h"
#include "iface/ifsexcept.h"
#include "iface/ifsvorrax.h"
#include "iface/linktiming.h"

#include "common/consoletrace.h"

#include <QElapsedTimer>

#include <cstring>

using channelreply::DeviceOf;

// How one operation sends: its trace name, the awaited code, the reply
// wait, whether it traces the elapsed time and its failure, whether an
// empty reply fails, and the private block of its one recovery.
struct CIFSAdb::VsrSend {
    const char* name;
    int code;
    int timeoutMs;
    bool timed;
    bool failTrace;
    bool needReply;
    HandsetRequest* recovery;
};

namespace {

constexpr int kShortMs = 10000;
constexpr int kLongMs = 300000;
// Request lines are built in a 260-byte buffer on the handset side's terms;
// a longer line would be cut before its line feed.
constexpr int kMaxLine = 259;
constexpr int kMaxEditText = 1024;

int HostChannel(int vsrSoc) { return DeviceOf(vsrSoc) * 4 + SOC_ADB_MASTER_I; }

bool HasLineBreak(const QByteArray& text) { return text.contains('\r') || text.contains('\n'); }

// A view id is one word of the request line: no comma, no line break.
bool ValidViewId(const char* view)
{
    if (!view || !*view)
        return false;
    const QByteArray id(view);
    return !id.contains(',') && !HasLineBreak(id);
}

// The focused window's title (from the last focus request) holds the name.
bool WindowMatches(const HandsetRequest& req)
{
    const DeviceState& d = g_DeviceState[DeviceOf(req.nSocId)];
    return std::strstr(d.szFocusTitle, req.pszWindow ? req.pszWindow : "") != nullptr;
}

QByteArray WindowId(const HandsetRequest& req) { return QByteArray(g_DeviceState[DeviceOf(req.nSocId)].szWindowId); }

bool ShortEnough(const QByteArray& line) { return line.size() <= kMaxLine; }

} // namespace

int CIFSAdb::VsrRequest(HandsetRequest& req)
{
    const int socId = req.nSocId;
    const int code = req.nCmd;
    DeviceState& d = g_DeviceState[DeviceOf(socId)];
    if (!SetUpOnFirstUse(req, d.nVsrUp, &CIFSAdb::PrepareVsrChannel))
        return 0;
    if (!Reopen(socId))
        return 0;
    int result = 0;
    switch (code) {
    case CHANNEL_READY_CMD:
        return 1;
    case VSR_GET_FOCUS_CMD:
        result = SetVServerGetFocus(req);
        if (!result && Reopen(socId))
            result = SetVServerGetFocus(req);
        req.pszReply = result ? d.szWindowId : nullptr;
        req.nReplyLen = result ? int(std::strlen(d.szWindowId)) : 0;
        req.pszFocusName = result ? d.szFocusTitle : nullptr;
        if (result)
            NoteFocusedWindow(channelreply::DeviceOf(socId));
        return result;
    case VSR_LIST_CMD:
        result = SetVServerGetList(req);
        break;
    case VSR_DUMP_CMD:
        result = SetVServerGetQorDump(req);
        break;
    case VSR_DUMPVIEW_CMD:
    case VSR_DUMPVIEW2_CMD:
        result = SetVServerGetQorObject(req);
        break;
    case VSR_FOCUSVIEW_CMD:
        result = SetVServerSetFocusView(req);
        break;
    case VSR_SETEDITTEXT_CMD:
        result = SetVServerSetEditText(req);
        break;
    case VSR_SCROLLVIEW_CMD:
        result = SetVServerQorScrollView(req);
        break;
    default:
        return 0;
    }
    return AttachReplyOnSuccess(req, socId, result);
}

int CIFSAdb::PrepareVsrChannel(HandsetRequest& req)
{
    const int vsrSoc = req.nSocId;
    const int hostSoc = HostChannel(vsrSoc);
    req.nSocId = hostSoc;
    // The forward requests complete with the server's answer; only the view
    // server's own start is given its time.
    req.nCmd = ADB_VSR_KILL_PORT_CMD;
    if (!Process(req))
        return 0;
    req.nCmd = ADB_SHELL_WIN3_CMD;
    if (!Process(req))
        return 0;
    if (!std::strstr(channelreply::BufferText(hostSoc), "Parcel(00000000 00000001")) {
        req.nCmd = ADB_SHELL_WIN1_CMD;
        if (!Process(req))
            return 0;
    }
    linktiming::Sleep(1000);
    req.nCmd = ADB_VSR_SERIAL_PORT_CMD;
    if (!Process(req))
        return 0;
    req.nSocId = vsrSoc;
    req.nCmd = CHANNEL_CREATE_CMD;
    req.nPort = vsrSoc == SOC_VSR_MASTER_I ? 4939 : 4940;
    return Process(req);
}

int CIFSAdb::SendVsr(HandsetRequest& req, const VsrSend& how, const QByteArray& text)
{
    const int socId = req.nSocId;
    const auto answered = [&](int waited) {
        return waited && (!how.needReply || channelreply::BufferLength(socId) > 0) ? 1 : 0;
    };
    ConsoleTrace("%s Send \n", how.name);
    QElapsedTimer elapsed;
    elapsed.start();
    int result = answered(SendAndWait(socId, how.code, text, how.timeoutMs));
    if (!result && how.recovery) {
        how.recovery->nSocId = socId;
        if (!PrepareVsrChannel(*how.recovery) || !Reopen(socId))
            return 0;
        result = answered(SendAndWait(socId, how.code, text, kShortMs));
    }
    if (!result && how.failTrace)
        ConsoleTrace("%s Send Fail\n", how.name);
    if (how.timed)
        ConsoleTrace("%s Success IO Time %d\n", how.name, int(elapsed.elapsed()));
    CloseLink(socId);
    return result;
}

int CIFSAdb::SetVServerGetList(HandsetRequest& req)
{
    const VsrSend how{"SetVServerGetList", VSR_LIST_CMD, kShortMs, false, true, true, nullptr};
    return SendVsr(req, how, "LIST\n");
}

int CIFSAdb::SetVServerGetFocus(HandsetRequest& req)
{
    const VsrSend how{"SetVServerGetFocus", VSR_GET_FOCUS_CMD, kShortMs, false, true, true, &m_sFocusReq};
    return SendVsr(req, how, "GET_FOCUS\n");
}

int CIFSAdb::SetVServerGetQorDump(HandsetRequest& req)
{
    const QByteArray line = "QOR_DUMP " + WindowId(req) + '\n';
    if (!ShortEnough(line))
        return 0;
    const VsrSend how{"SetVServerGetQorDump", VSR_DUMP_CMD, kLongMs, true, true, true, &m_sDumpReq};
    return SendVsr(req, how, line);
}

int CIFSAdb::SetVServerGetQorObject(HandsetRequest& req)
{
    if (!ValidViewId(req.pszView) || !WindowMatches(req))
        return 0;
    const QByteArray line = "QOR_DUMPVIEW " + WindowId(req) + ' ' + req.pszView + '\n';
    if (!ShortEnough(line))
        return 0;
    const VsrSend how{"SetVServerGetQorObject", req.nCmd, kLongMs, true, true, true, nullptr};
    return SendVsr(req, how, line);
}

int CIFSAdb::SetVServerSetFocusView(HandsetRequest& req)
{
    if (!ValidViewId(req.pszView) || !WindowMatches(req))
        return 0;
    const QByteArray line = "QOR_FOCUSVIEW " + WindowId(req) + ' ' + req.pszView + '\n';
    if (!ShortEnough(line))
        return 0;
    // The view server answers a focus change by closing the connection.
    const VsrSend how{"SetVServerSetFocusView", VSR_FOCUSVIEW_CMD, kShortMs, false, false, false, nullptr};
    return SendVsr(req, how, line);
}

int CIFSAdb::SetVServerSetEditText(HandsetRequest& req)
{
    // "view id,text": the text is everything after the first comma.
    const QByteArray param = req.pszParam ? QByteArray(req.pszParam) : QByteArray();
    const qsizetype comma = param.indexOf(',');
    if (comma <= 0)
        return 0;
    const QByteArray view = param.left(comma);
    QByteArray text = param.mid(comma + 1);
    if (HasLineBreak(view) || HasLineBreak(text))
        return 0;
    text += "\r\n";
    if (text.size() > kMaxEditText)
        return 0;
    const QByteArray line = "QOR_SETEDITTEXT " + WindowId(req) + ' ' + view + ' ' + text + '\n';
    const VsrSend how{"SetVServerSetEditText", VSR_SETEDITTEXT_CMD, kLongMs, true, true, true, nullptr};
    return SendVsr(req, how, line);
}

int CIFSAdb::SetVServerQorScrollView(HandsetRequest& req)
{
    if (!ValidViewId(req.pszView) || !WindowMatches(req))
        return 0;
    QByteArray line = "QOR_SCROLLVIEW " + WindowId(req) + ' ' + req.pszView + ' ';
    if (req.nIndex >= 0)
        line += QByteArray::number(req.nIndex);
    else
        line += QByteArray::number(req.nScrollA) + ' ' + QByteArray::number(req.nScrollB);
    line += '\n';
    if (!ShortEnough(line))
        return 0;
    const VsrSend how{"SetVServerQorScrollView", VSR_SCROLLVIEW_CMD, kLongMs, true, true, true, nullptr};
    return SendVsr(req, how, line);
}

int CIFSAdb::SetVServerGetQorOneObject(HandsetRequest& req)
{
    if (!ValidViewId(req.pszView) || !WindowMatches(req))
        return 0;
    const QByteArray line = "QOR_REQEUSTVIEW " + WindowId(req) + ' ' + req.pszView + '\n';
    if (!ShortEnough(line))
        return 0;
    const VsrSend how{"SetVServerGetQorOneObject", VSR_DUMPVIEW_CMD, kLongMs, true, true, true, nullptr};
    return SendVsr(req, how, line);
}

int CIFSAdb::SelectStatusBarWindow(HandsetRequest& req)
{
    // The window list that code 25 left in the reply fields: the first line
    // whose title is "StatusBar" names the window.
    if (!req.pszReply || req.nReplyLen <= 0)
        return 0;
    const QByteArray list(req.pszReply, req.nReplyLen);
    qsizetype start = 0;
    while (start < list.size()) {
        const qsizetype end = list.indexOf('\n', start);
        if (end < 0)
            break;
        const QByteArray line = list.mid(start, end - start + 1);
        if (line.indexOf("StatusBar\n") > 0) {
            const qsizetype blank = line.indexOf(' ');
            const QByteArray id = line.left(blank < 0 ? line.size() - 1 : blank);
            DeviceState& d = g_DeviceState[DeviceOf(req.nSocId)];
            CopyTextField(d.szWindowId, sizeof d.szWindowId, id.constData());
            return id.isEmpty() ? 0 : 1;
        }
        start = end + 1;
    }
    return 0;
}
