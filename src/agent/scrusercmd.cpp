// The script's handset commands: the request core every device command
// goes through (one request block to the device worker, its reply tested),
// and the handset information, adb, agent input, AT, log-dump, screen and
// focus commands built on it.
#include "agent/scrusercmd.h"
#include "agent/keycodes.h"
#include "common/apputils.h"
#include "common/comports.h"
#include "common/consoletrace.h"
#include "common/storedpath.h"
#include "common/winutils.h"
#include "iface/devicestate.h"
#include "iface/ifsdefs.h"
#include "iface/linkfault.h"
#include "output/outputwnd.h"

#include <QFile>
#include <QList>

#include <cstring>
#include <initializer_list>

namespace {

// Any nonzero device number reads the second state entry, so every device other than 0 is treated
// as the slave.
const DeviceState& StateOf(int device)
{
    return g_DeviceState[device ? 1 : 0];
}

// Texts that the agent and view-server line protocols cannot carry: a line
// end would start a second command, a NUL would cut the text short.
bool BreaksLine(const std::optional<QByteArray>& text)
{
    // No text at all counts as no line end; only a present text is searched.
    return text && (text->contains('\r') || text->contains('\n'));
}

bool HasNul(const std::optional<QByteArray>& text)
{
    return text && text->contains('\0');
}

// The pointer stays valid only while the caller's QByteArray lives, so Handset clears the block's
// pointers before it returns.
const char* PointerOf(const std::optional<QByteArray>& text)
{
    return text ? text->constData() : nullptr;
}

} // namespace

// The defaults pump messages while waiting and write to the output pane; SetWaitFunction and
// SetLogLineSink replace them.
CScrUserCmd::CScrUserCmd()
    : m_wait([](int ms) { CAppUtils::WaitWithMessagePump(unsigned(ms)); })
    , m_logLine([](int tab, const QString& line) { COutputWnd::AddLogLine(tab, line); })
{
}

CScrUserCmd::~CScrUserCmd() = default;

int CScrUserCmd::DeviceWidth(int device) const
{
    // Width comes from element 3 of the device's framebuffer header array, height from element 4.
    return StateOf(device).sFbHeader[3];
}

int CScrUserCmd::DeviceHeight(int device) const
{
    return StateOf(device).sFbHeader[4];
}

int CScrUserCmd::IsConnected(int device) const
{
    // Only a presence value of exactly 1 counts as connected; any other value answers 0.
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
    // Without a device link both USB calls answer 0 and send nothing.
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
    // A name missing from the key table gives -1; Keycode relies on this to press nothing.
    return it == table.end() ? -1 : it->second;
}

int CScrUserCmd::CallWorker(int type, void* block, int size)
{
    // A stopped script's request is refused by the worker (CIFSMain::CallCmd).
    if (!m_pLink) {
        // The fault note records why the command answered 0.
        linkfault::Note("no device link");
        return 0;
    }
    // The worker's return value becomes the caller's ok flag; the block's own fields carry the
    // reply.
    return m_pLink->CallCmd(type, block, size);
}

CScrUserCmd::HandsetReply CScrUserCmd::Handset(int device, const HandsetCall& call)
{
    // The reply starts with ok 0, so every early return below reports a failed request.
    HandsetReply out;
    const bool lineProtocol = call.link == LinkAgent || call.link == LinkViewServer;
    // Refused before anything is sent: the request failed, and says why.
    if (HasNul(call.param) || HasNul(call.view) || HasNul(call.window)) {
        linkfault::Note("the text holds a NUL character, not sent");
        return out;
    }
    if (lineProtocol && (BreaksLine(call.param) || BreaksLine(call.view))) {
        linkfault::Note("the text holds a line end, not sent");
        return out;
    }

    // The shared member block is reused. Fields not set below, such as the screen fields or nIndex
    // when no index is given, keep their values from the previous request.
    HandsetRequest& r = m_sHandsetReq;
    r.nSocId = SocketId(device, call.link);
    r.nCmd = call.code;
    // Every text pointer is set afresh: a text of an earlier command is gone.
    r.pszParam = PointerOf(call.param);
    r.pszWindow = PointerOf(call.window);
    r.pszView = PointerOf(call.view);
    if (call.index)
        r.nIndex = *call.index;
    // The reply fields are cleared so that a reply left from an earlier call is never read as this
    // call's answer.
    r.pszReply = nullptr;
    r.pszFocusName = nullptr;
    r.nReplyLen = 0;
    r.bSuccess = 0;

    out.ok = CallWorker(IFS_ADB, &r, int(sizeof r));
    if (r.pszReply) {
        // A positive nReplyLen is taken as the exact byte count, so the reply may hold NULs.
        // Otherwise the reply is read up to its first NUL. A reply "OK\0x" with nReplyLen 4 keeps
        // four bytes; with nReplyLen 0 it keeps "OK".
        const qsizetype length = r.nReplyLen > 0 ? r.nReplyLen : qsizetype(std::strlen(r.pszReply));
        out.reply = QByteArray(r.pszReply, length);
    }
    if (r.pszFocusName)
        out.focusName = QByteArray(r.pszFocusName);
    // The text pointers point into the caller's QByteArrays, which go away after this call;
    // clearing them stops a later request from reading freed memory.
    r.pszParam = r.pszWindow = r.pszView = nullptr;
    return out;
}

CScrUserCmd::HandsetReply CScrUserCmd::AgentReply(int device, const QByteArray& text)
{
    HandsetCall call;
    call.link = LinkAgent;
    call.code = AGENT_CMD;
    call.param = text;
    // The text goes out on the agent channel with the agent command code, one line per call.
    return Handset(device, call);
}

int CScrUserCmd::Agent(int device, const QByteArray& text, QByteArray* reply)
{
    const HandsetReply answer = AgentReply(device, text);
    if (reply)
        *reply = answer.reply;
    // A request is done only when the worker call succeeded and the reply holds "SUCCESS"; a
    // transport success with any other answer gives 0.
    return answer.ok && answer.reply.contains("SUCCESS") ? 1 : 0;
}

CScrUserCmd::HandsetReply CScrUserCmd::FocusName(int device)
{
    HandsetCall call;
    call.link = LinkViewServer;
    // The request carries no texts; the focused window's name comes back in focusName, which the
    // package and activity checks search.
    call.code = 26;
    return Handset(device, call);
}

CScrUserCmd::HandsetReply CScrUserCmd::ShellRequest(int device, int code, const QByteArray& command)
{
    HandsetCall call;
    call.link = LinkAdb;
    call.code = code;
    // Every adb request goes to channel 4 × device + 0 and carries the command as its one text.
    call.param = command;
    return Handset(device, call);
}

void CScrUserCmd::AddLogLine(const QString& line)
{
    // With no sink set, the line is dropped; tab 0 is always used.
    if (m_logLine)
        m_logLine(0, line);
}

QString CScrUserCmd::ReportComPortProblem(int comPort)
{
    const QString problem = ComPortProblem(comPort);
    // An unknown cause adds no log line but still answers the empty text.
    if (!problem.isEmpty())
        AddLogLine(QStringLiteral("FAIL :: PORT : XXX : [MSG : %1]").arg(problem));
    return problem;
}

void CScrUserCmd::SetVal(const QString& name, const QString& value)
{
    m_mapVal[name] = value;
}

QString CScrUserCmd::GetVal(const QString& name) const
{
    const auto it = m_mapVal.find(name);
    // A name never set reads as an empty QString, the same as a name set to an empty value.
    return it == m_mapVal.end() ? QString() : it->second;
}

int CScrUserCmd::FileWrite(const QString& path, const QString& text)
{
    QFile file(StoredPath::ToNative(path));
    // Append mode adds to an existing file and creates a missing one; nothing already in the file
    // is overwritten.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        ConsoleTrace("Can't open file %s, error = %u\n", path.toUtf8().constData(), unsigned(file.error()));
        return 0;
    }
    QByteArray lines;
    // Each '^' starts a new line, and every field ends with CRLF: "a^b" writes "a\r\nb\r\n", and
    // an empty text writes a lone "\r\n".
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

// Handset information, adb, agent input, AT, log-dump, screen and focus
// checks: one request (or a press pair) each.
namespace {

// The fixed text fields of the serial and screen blocks hold 260 bytes, counting the closing NUL.
constexpr int kFixedFieldBytes = 260;

QByteArray FirstLine(const QByteArray& text)
{
    const qsizetype nl = text.indexOf('\n');
    // Without a newline the whole text is the first line; a trailing '\r' stays in it.
    return nl < 0 ? text : text.left(nl);
}

QByteArray ShellWord(const QString& text)
{
    return QuoteForShell(text).toUtf8();
}

// The shell printed nothing beyond the adb server's "OKAY".
bool ShellSilent(const QByteArray& reply)
{
    // For example, "OKAY\r\n" passes because the rest trims to nothing, but "OKAYmkdir: File
    // exists" fails.
    return reply.startsWith("OKAY") && reply.mid(4).trimmed().isEmpty();
}

// The number on the first line after "<key>:" and one further character.
bool BatteryValue(const QByteArray& report, const char* key, int& value)
{
    const qsizetype at = report.indexOf(key);
    if (at < 0)
        return false;
    // For "level: 85\nscale: 100", the search finds "level:", skips its 6 bytes and the space, and
    // the first line " 85" trims to 85. Only the first occurrence of the key is read.
    const QByteArray line = FirstLine(report.mid(at + qsizetype(std::strlen(key)) + 1));
    bool ok = false;
    value = line.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// ---- Handset information and adb commands ----

QString CScrUserCmd::PhoneNumber(int device)
{
    // The command text is sent exactly as written, since the agent matches it as given.
    const HandsetReply answer = AgentReply(device, "telephoney line1number");
    if (!answer.ok)
        return {};
    // For a reply "line1number=12345\r\nSUCCESS", the second field "12345\r\nSUCCESS" is cut at
    // its CR, leaving "12345". Any later '=' fields are ignored.
    const QList<QByteArray> fields = answer.reply.split('=');
    if (fields.size() < 2)
        return {};
    QByteArray number = fields.at(1);
    const qsizetype cr = number.indexOf('\r');
    if (cr >= 0)
        number.truncate(cr);
    return QString::fromUtf8(number);
}

int CScrUserCmd::BatteryInfo(int device)
{
    HandsetCall call;
    // The default link is adb; this request sends no text.
    call.code = 15;
    const HandsetReply answer = Handset(device, call);
    if (!answer.ok)
        return -1;
    int level = 0, scale = 0;
    // A report without either value, or with a zero scale, gives no percentage.
    if (!BatteryValue(answer.reply, "level:", level) || !BatteryValue(answer.reply, "scale:", scale) || scale == 0)
        return -1;
    // With level 85 and scale 100 the answer is 85. The 64-bit product keeps level × 100 from
    // overflowing an int before the division.
    return int((long long)level * 100 / scale);
}

QString CScrUserCmd::DeviceName(int device)
{
    HandsetCall call;
    call.code = ADB_DEVICE_NAME_CMD;
    const HandsetReply answer = Handset(device, call);
    if (!answer.ok)
        return {};
    // The handset ends its answer with a line end (CRLF from some shells):
    // the name is one field of a one-line record.
    QByteArray name = answer.reply.mid(4);
    while (name.endsWith('\n') || name.endsWith('\r'))
        name.chop(1);
    // Every handset has a name: an empty answer is a shell that ended with
    // the handset (pulled while the command ran), not a name.
    if (name.isEmpty())
        linkfault::Note("the handset's shell ended without an answer");
    return QString::fromUtf8(name);
}

int CScrUserCmd::PathExist(int device, const QString& path)
{
    // The links quote the path as one word of "shell:ls %s".
    const HandsetReply answer = ShellRequest(device, 12, path.toUtf8());
    // Any answer that lacks the error text counts as existing, including an empty reply from a
    // successful request.
    return answer.ok && !answer.reply.contains("No such file or directory") ? 1 : 0;
}

int CScrUserCmd::CreateDirectory(int device, const QString& path)
{
    // A '/' is put in front of the path and the whole path is quoted as one shell word, so
    // "sdcard/a b" becomes one argument "/sdcard/a b".
    const HandsetReply answer = ShellRequest(device, ADB_SHELL_CMD, "mkdir " + ShellWord(QLatin1Char('/') + path));
    return answer.ok && ShellSilent(answer.reply) ? 1 : 0;
}

int CScrUserCmd::DeletePath(int device, const QString& path, int directory)
{
    // directory set removes with rmdir, which takes only an empty directory; zero removes a file
    // with rm.
    const QByteArray verb = directory ? "rmdir " : "rm ";
    const HandsetReply answer = ShellRequest(device, ADB_SHELL_CMD, verb + ShellWord(QLatin1Char('/') + path));
    return answer.ok && ShellSilent(answer.reply) ? 1 : 0;
}

namespace {

// A local file as a script names it, possibly written on Windows: "\"
// separators, relative to the program folder, any letter case.
QByteArray LocalFile(const QString& stored)
{
    // The script's path is resolved against the program's own folder before it is sent.
    return CAppUtils::GetAbsolutePath(CAppUtils::GetModuleFolder(), stored).toUtf8();
}

} // namespace

// File moves carry the source path in pszParam and the destination in
// pszView, so neither path is cut at a comma.
int CScrUserCmd::AdbPush(int device, const QString& localFile, const QString& handsetPath)
{
    HandsetCall call;
    call.code = ADB_PUSH_CMD;
    call.param = LocalFile(localFile);
    // The handset path is given a leading '/'; AdbPull below sends its handset path unchanged.
    call.view = (QLatin1Char('/') + handsetPath).toUtf8();
    return Handset(device, call).ok ? 1 : 0;
}

int CScrUserCmd::AdbPull(int device, const QString& handsetPath, const QString& localFile)
{
    HandsetCall call;
    call.code = 20;
    call.param = handsetPath.toUtf8();
    call.view = LocalFile(localFile);
    return Handset(device, call).ok ? 1 : 0;
}

int CScrUserCmd::AdbInstall(int device, const QString& packageFile)
{
    // The package file is resolved like the other local files; only the worker's ok flag is
    // tested, not the install's output.
    return ShellRequest(device, 21, LocalFile(packageFile)).ok ? 1 : 0;
}

int CScrUserCmd::AdbUninstall(int device, const QString& packageName)
{
    return ShellRequest(device, 22, packageName.toUtf8()).ok ? 1 : 0;
}

QString CScrUserCmd::AdbShell(int device, const QString& command)
{
    const HandsetReply answer = ShellRequest(device, ADB_SHELL_CMD, command.toUtf8());
    // A failed request gives an empty text, and so does a command that printed nothing.
    return answer.ok ? QString::fromUtf8(answer.reply.mid(4)) : QString();
}

int CScrUserCmd::AppLaunch(int device, const QString& component)
{
    // The -W flag makes am wait for the launch, so "Status: ok" in the reply marks a finished
    // start.
    const HandsetReply answer = ShellRequest(device, ADB_SHELL_CMD, "am start -W -n " + ShellWord(component));
    return answer.ok && answer.reply.contains("Status: ok") ? 1 : 0;
}

int CScrUserCmd::IsDeviceLocked(int device)
{
    const HandsetReply answer = FocusName(device);
    // The focus name must be exactly "Keyguard" followed by a newline; any longer window name does
    // not match.
    return answer.ok && answer.focusName == "Keyguard\n" ? 1 : 0;
}

namespace {

// A state reply's first line read word by word (letters only, so
// "WIFI_STATE_DISCONNECTED" holds "DISCONNECTED" but never "CONNECTED"): the
// answer of the first row that names one of its words, else 0.
struct StateWords {
    std::initializer_list<const char*> words;
    int answer;
};

// The rows are checked in order, and the first row that names a word of the line wins. For
// "WIFI_STATE_CONNECTED" the words are WIFI, STATE and CONNECTED; the first two rows name none of
// them, so the third row's 2 is the answer.
int AnswerOfStateLine(const QByteArray& line, std::initializer_list<StateWords> rows)
{
    QList<QByteArray> words;
    QByteArray word;
    // The extra space closes the last word, so a line ending in a letter still adds its final
    // word.
    for (const char c : line + ' ') {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    for (const StateWords& row : rows)
        for (const char* w : row.words)
            if (words.contains(QByteArray(w)))
                return row.answer;
    return 0;
}

} // namespace

int CScrUserCmd::IsPhoneRadioOn(int device)
{
    const HandsetReply answer = AgentReply(device, "radio status mobile");
    if (!answer.ok)
        return 0;
    // The row order matters only when the line holds words from both rows; the falling states are
    // tested first.
    return AnswerOfStateLine(FirstLine(answer.reply),
                             {{{"SUSPENDED", "DISCONNECTING", "DISCONNECTED", "UNKNOWN"}, 0}, {{"CONNECTING", "CONNECTED"}, 1}});
}

int CScrUserCmd::IsWifiStateConnected(int device)
{
    const HandsetReply answer = AgentReply(device, "wifi status");
    if (!answer.ok)
        return 0;
    // An enabled but unconnected Wi-Fi answers 1, and a connected one answers 2; a line with no
    // known word answers 0, the same as a failed request.
    return AnswerOfStateLine(FirstLine(answer.reply), {{{"DISABLING", "DISABLED", "UNKNOWN"}, 0},
                                                       {{"ENABLING", "ENABLED"}, 1},
                                                       {{"CONNECTED"}, 2}});
}

QString CScrUserCmd::GetMeminfo(int device)
{
    const HandsetReply answer = ShellRequest(device, ADB_SHELL_CMD, "cat /proc/meminfo");
    // Unlike AdbShell, the whole reply is returned, its first four bytes included.
    return answer.ok ? QString::fromUtf8(answer.reply) : QString();
}

void CScrUserCmd::GetBugreport(int device)
{
    // The reply is dropped, so a failed request cannot be seen by the caller.
    ShellRequest(device, 14, "bugreport");
}

// ---- Agent input and status commands ----

int CScrUserCmd::Touch(int device, int x, int y, int durationMs)
{
    return PushTo(device, x, y, durationMs);
}

int CScrUserCmd::PushTo(int device, int x, int y, int durationMs)
{
    // Any duration up to 70 ms, zero or negative included, sends one click line instead of a down
    // and up pair.
    if (durationMs <= kClickMs)
        return Agent(device, QStringLiteral("touch click %1 %2 0").arg(x).arg(y).toUtf8());
    const int down = Agent(device, QStringLiteral("touch down %1 %2").arg(x).arg(y).toUtf8());
    SetWait(durationMs);
    // The up goes out whatever the down gave, so no finger stays down.
    const int up = Agent(device, QStringLiteral("touch up %1 %2").arg(x).arg(y).toUtf8());
    return down && up ? 1 : 0;
}

int CScrUserCmd::TouchDownUp(int device, int x, int y, int down)
{
    // Only 1 means down; every other value sends an up.
    const QString verb = down == 1 ? QStringLiteral("down") : QStringLiteral("up");
    return Agent(device, QStringLiteral("touch %1 %2 %3").arg(verb).arg(x).arg(y).toUtf8());
}

int CScrUserCmd::Touchmove(int device, int x, int y, int dx, int dy, int n)
{
    return Agent(device, QStringLiteral("touch move %1 %2 %3 %4 %5").arg(x).arg(y).arg(dx).arg(dy).arg(n).toUtf8());
}

int CScrUserCmd::TouchmovePoint(int device, int x1, int y1, int x2, int y2, int n)
{
    // The end point becomes deltas: going from (100,200) to (300,250) sends dx 200 and dy 50.
    return Touchmove(device, x1, y1, x2 - x1, y2 - y1, n);
}

int CScrUserCmd::Keycode(int device, const QString& keyName, int durationMs)
{
    const int code = GetKeyCode(keyName);
    if (code < 0) // an unknown name presses nothing
        return 0;
    // The hold is SetWait's, so a duration of 0 or less sends the up right after the down.
    const int down = Agent(device, QStringLiteral("key down %1").arg(code).toUtf8());
    SetWait(durationMs);
    const int up = Agent(device, QStringLiteral("key up %1").arg(code).toUtf8());
    return down && up ? 1 : 0;
}

int CScrUserCmd::Type(int device, const QString& text)
{
    // The text is appended as raw UTF-8; Handset refuses it when it holds a line end or a NUL.
    return Agent(device, "type " + text.toUtf8());
}

int CScrUserCmd::IsSleep(int device)
{
    const HandsetReply answer = AgentReply(device, "power issleep");
    // Only the first line is searched for "TRUE", so a later line cannot change the answer.
    return answer.ok && FirstLine(answer.reply).contains("TRUE") ? 1 : 0;
}

void CScrUserCmd::Wake(int device)
{
    // The result is dropped; the caller cannot tell whether the wake was taken.
    Agent(device, "power wake");
}

int CScrUserCmd::ActivityMonitorPause(int device)
{
    return Agent(device, "monitor stop");
}

int CScrUserCmd::ActivityMonitorResume(int device)
{
    return Agent(device, "monitor start");
}

int CScrUserCmd::Rotate(int device, const QString& text)
{
    return Agent(device, "rotate " + text.toUtf8());
}

QString CScrUserCmd::GetFileNum(int device, const QString& text)
{
    QByteArray reply;
    // A reply without "SUCCESS" never gets this far, so the search below always finds the marker.
    if (!Agent(device, "files " + text.toUtf8(), &reply))
        return {};
    // Everything before the first "SUCCESS" is returned, including any line end in front of it.
    return QString::fromUtf8(reply.left(reply.indexOf("SUCCESS")));
}

int CScrUserCmd::SetEditText(int device, const QString& viewId, const QString& text)
{
    const QByteArray id = viewId.toUtf8();
    if (id.contains(',')) // the links split the parameter at its first comma
        return 0;
    HandsetCall call;
    call.link = LinkViewServer;
    call.code = 38;
    // Only the id must be free of commas; the text after the first comma may hold any number of
    // them.
    call.param = id + ',' + text.toUtf8();
    const HandsetReply answer = Handset(device, call);
    return answer.ok && !answer.reply.contains("NOT_EDITTEXT") && !answer.reply.contains("NOT_FOUND") ? 1 : 0;
}

// ---- AT command, error log dump and screen commands ----

int CScrUserCmd::AtCommand(int device, const QString& atText)
{
    const QByteArray line = atText.toUtf8() + "\r\n";
    // The line includes its CRLF, so an AT text of up to 257 bytes fits and still leaves room for
    // the closing NUL that the memset puts in.
    if (line.size() >= kFixedFieldBytes || atText.contains(QChar(0))) {
        // The request's text field holds no more.
        linkfault::Note("the text is longer than " + QByteArray::number(kFixedFieldBytes - 3)
                        + " bytes or holds a NUL character, not sent");
        return 0;
    }
    const int dev = device ? 1 : 0;
    // The block is zeroed so that no field from an earlier exchange goes out with the open.
    m_sSerialReq = SerialRequest {};
    m_sSerialReq.nOp = SERIAL_OPEN;
    m_sSerialReq.nDev = dev;
    m_sSerialReq.nComPortNo = g_DeviceState[dev].nComPort;
    int answer = 0;
    if (!CallWorker(IFS_DATA, &m_sSerialReq, int(sizeof m_sSerialReq)) || !m_sSerialReq.nResult) {
        AddLogLine(QStringLiteral("FAIL :: MASTER : XXX : [MSG : OPEN MASTER PORT]"));
        const QString problem = ReportComPortProblem(m_sSerialReq.nComPortNo);
        linkfault::Note("the modem port did not open"
                        + (problem.isEmpty() ? QByteArray() : QByteArray(": ") + problem.toUtf8()));
    } else {
        // The send reuses the open's block, so nComPortNo stays as the open set it.
        m_sSerialReq.nOp = SERIAL_SEND;
        m_sSerialReq.nDev = dev;
        std::memset(m_sSerialReq.szText, 0, sizeof m_sSerialReq.szText);
        std::memcpy(m_sSerialReq.szText, line.constData(), size_t(line.size()));
        if (CallWorker(IFS_DATA, &m_sSerialReq, int(sizeof m_sSerialReq)) && m_sSerialReq.nResult) {
            AddLogLine(QStringLiteral("SUCCESS :: MASTER : XXX : [MSG : AT COMMAND DATA]"));
            answer = 1;
        } else {
            AddLogLine(QStringLiteral("FAIL :: MASTER : XXX : [MSG : AT COMMAND SEND DATA]"));
            linkfault::Note("the modem did not take the command"); // unless the port said why
        }
    }
    // The close is sent after every open attempt, including one that failed, and its result is not
    // checked.
    m_sSerialReq.nOp = SERIAL_CLOSE;
    m_sSerialReq.nDev = dev;
    CallWorker(IFS_DATA, &m_sSerialReq, int(sizeof m_sSerialReq));
    return answer;
}

int CScrUserCmd::SetErrDump(int device)
{
    // This block is never zeroed, so its fields other than the socket and command keep values from
    // earlier calls.
    m_sErrDumpReq.nSocId = SocketId(device, LinkAdb);
    m_sErrDumpReq.nCmd = 18;
    const int result = CallWorker(IFS_ADB, &m_sErrDumpReq, int(sizeof m_sErrDumpReq));
    if (result && m_sErrDumpReq.bSuccess) {
        AddLogLine(QStringLiteral("SUCCESS :: SLAVE : XXX : [MSG : ADB GET_ERR_DUMP_CMD]"));
    } else {
        ConsoleTrace("GET_ERR_DUMP_CMD Error\n");
        AddLogLine(QStringLiteral("FAIL :: SLAVE : XXX : [MSG : ADB GET_ERR_DUMP_CMD]"));
    }
    // The worker's return value is answered even when bSuccess was 0; only the log line shows that
    // difference.
    return result;
}

namespace {
enum ScreenOption { kGetPixel, kSaveImage, kCompareImage, kCropImage };
}

// One framebuffer request with one option; answer receives the command's
// answer when the request succeeded. 0 when it failed or was refused.
int CScrUserCmd::ScreenRequest(
    int device, int option, int left, int top, int width, int height, const QString& fileName, int* answer)
{
    const QByteArray name = fileName.toUtf8();
    // A name that does not fit the fixed field, or one that holds a NUL, is refused before any
    // field of the shared block is changed.
    if (name.size() >= kFixedFieldBytes || name.contains('\0')) {
        ConsoleTrace("ADB_SHELL_GET_SCREEN_CMD Error\n");
        return 0;
    }
    HandsetRequest& r = m_sHandsetReq;
    r.nSocId = SocketId(device, LinkAdb);
    r.nCmd = ADB_SHELL_GET_SCREEN_CMD;
    // The block is shared with Handset, so every screen flag, coordinate and text field is reset;
    // otherwise an earlier request's option could go out again.
    r.bGetPixel = r.bSaveImage = r.bCompareImage = r.bCropImage = 0;
    r.nX = r.nY = r.nLeft = r.nTop = r.nWidth = r.nHeight = 0;
    std::memset(r.szImageName, 0, sizeof r.szImageName);
    r.pszParam = r.pszWindow = r.pszView = nullptr;
    r.pszReply = r.pszFocusName = nullptr;
    r.nReplyLen = r.bSuccess = 0;
    switch (option) {
    case kGetPixel:
        r.bGetPixel = 1;
        r.nX = left;
        r.nY = top;
        break;
    case kSaveImage:
        r.bSaveImage = 1;
        break;
    case kCompareImage:
        r.bCompareImage = 1;
        break;
    // Any option outside the first three, not just kCropImage, is sent as a crop.
    default:
        r.bCropImage = 1;
        break;
    }
    if (option != kGetPixel) {
        r.nLeft = left;
        r.nTop = top;
        r.nWidth = width;
        r.nHeight = height;
    }
    // Only save and compare send the file name; a pixel or crop request keeps the zeroed field.
    if (option == kSaveImage || option == kCompareImage)
        std::memcpy(r.szImageName, name.constData(), size_t(name.size()));
    const int result = CallWorker(IFS_ADB, &r, int(sizeof r));
    r.pszReply = r.pszFocusName = nullptr; // the reply buffer is the links'
    if (!result || !r.bSuccess) {
        ConsoleTrace("ADB_SHELL_GET_SCREEN_CMD Error\n");
        return 0;
    }
    switch (option) {
    case kGetPixel:
        *answer = r.byRed * 65536 + r.byGreen * 256 + r.byBlue;
        break;
    case kCompareImage:
        *answer = r.bImageSame;
        break;
    default:
        *answer = result;
        break;
    }
    return 1;
}

int CScrUserCmd::GetPixel(int device, int x, int y)
{
    int answer = 0;
    ScreenRequest(device, kGetPixel, x, y, 0, 0, QString(), &answer);
    // answer stays 0 on failure, so a failed request and a black pixel both read as 0.
    return answer;
}

int CScrUserCmd::SaveImage(int device, int left, int top, int width, int height, const QString& fileName)
{
    int answer = 0;
    ScreenRequest(device, kSaveImage, left, top, width, height, fileName, &answer);
    return answer;
}

int CScrUserCmd::ImageCompare(int device, int left, int top, int width, int height, const QString& fileName)
{
    int answer = 0;
    ScreenRequest(device, kCompareImage, left, top, width, height, fileName, &answer);
    // The answer is the worker's bImageSame flag, and a failed request also gives 0.
    return answer;
}

int CScrUserCmd::SubImage(int device, int left, int top, int width, int height)
{
    int answer = 0;
    ScreenRequest(device, kCropImage, left, top, width, height, QString(), &answer);
    return answer;
}

// ---- Package, activity and launch checks ----

int CScrUserCmd::IsPackage(int device, const QString& package)
{
    const HandsetReply answer = FocusName(device);
    // The match is a plain substring test, so a package that is a prefix of another package's name
    // also matches it.
    return answer.ok && answer.focusName.contains(package.toUtf8()) ? 1 : 0;
}

int CScrUserCmd::IsAppLaunched(int device, const QString& component)
{
    const HandsetReply answer = FocusName(device);
    if (!answer.ok)
        return 0;
    const QByteArray wanted = component.toUtf8();
    // When both texts hold "PopupWindow", any popup counts as launched, whatever the rest of the
    // component says.
    if (wanted.contains("PopupWindow") && answer.focusName.contains("PopupWindow"))
        return 1;
    return answer.focusName.contains(wanted) ? 1 : 0;
}

int CScrUserCmd::IsActivity(int device, const QString& package, const QString& activity)
{
    const HandsetReply answer = FocusName(device);
    if (!answer.ok)
        return 0;
    const QByteArray pkg = package.toUtf8();
    const QByteArray act = activity.toUtf8();
    const QByteArray& name = answer.focusName;
    if (pkg.contains("PopupWindow") && name.contains(pkg))
        return 1;
    // The "package/activity" form is tried first; the last test below accepts both names found
    // anywhere in the focus name.
    if (name.contains(pkg + '/' + act))
        return 1;
    return name.contains(pkg) && name.contains(act) ? 1 : 0;
}
