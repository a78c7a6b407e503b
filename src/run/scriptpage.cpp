/*
 * Turns script lines into a run page and hands it to the script host. The body gets a line report
 * before each plain statement, alert rewritten as AlertCommand, and a call of ToolQuit before its
 * last closing brace. Compose wraps the body in the fixed head, the caller's prefix and the tail
 * of hidden inputs. CScrRun writes the page through a save file into the program folder, readable
 * by the owner only, then passes its path to the host or reports that it could not be written; its
 * prefix is shared between threads under a mutex.
 */
#include "run/scriptpage.h"

#include "common/apputils.h"
#include "run/jsparserdlg.h"
#include "run/runinterfaces.h"
#include "run/scriptmessages.h"

#include <QFile>
#include <QSaveFile>

namespace ScriptPage {

namespace {

// The tail's hidden inputs, in page order; Tail gives only Exception a starting value, so the page
// reads every other one as unset until a script sets it.
const char* const kTailIds[] = {
    "LINE", "SetWait", "LoopCountMsg", "Exception", "SendToLog", "SendSuccessRate", "SendToReport", "End_Execute",
    "TestStop", "retTestStop", "FileWrite", "retFileWrite", "SrvOn", "retSrvOn", "SrvOff", "retSrvOff", "SrvTxOn",
    "retSrvTxOn", "SrvTxOff", "retSrvTxOff", "SrvSetConfirmed", "retSrvSetConfirmed", "SrvSetMacData",
    "retSrvSetMacData", "SrvSetAppData", "retSrvSetAppData", "SrvSetParam", "retSrvSetParam", "LoraMaxQueueCount",
    "retLoraMaxQueueCount", "LoraPopQueueClear", "retLoraPopQueueClear", "LoraPopQueueMove", "retLoraPopQueueMove",
    "LoraPopQueueCount", "retLoraPopQueueCount", "LoraMHTType", "retLoraMHTType", "LoraMic", "retLoraMic",
    "LoraRxJoin", "retLoraRxJoin", "LoraRxFrmHD", "retLoraRxFrmHD", "LoraRxMac", "retLoraRxMac", "LoraRxApp",
    "retLoraRxApp", "SrvGetParam", "retSrvGetParam", "SrvGetState", "retSrvGetState", "GateOn", "retGateOn", "GateOff",
    "retGateOff", "GateRestart", "retGateRestart", "GateSetParam", "retGateSetParam", "GateGetParam",
    "retGateGetParam", "DevOpen", "retDevOpen", "DevClose", "retDevClose", "DevSetATCmd", "retDevSetATCmd",
    "DevGetATCmd", "retDevGetATCmd"};

// Lines holding one of these are copied without a line report (substring
// tests, so "Wifi" or "format" count too: scripts rely on it).
const char* const kControlWords[] = {"for", "if", "else", "var", "FOR", "IF", "ELSE", "VAR"};

// Characters that continue a name, so ReplaceAlert leaves myalert, alert_1 and $alert as they are.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

QString Head()
{
    return QStringLiteral("<html> <head> <meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\"/> "
                          "<script type=\"text/javascript\">");
}

const QStringList& TailInputIds()
{
    // Built once on first use; initialization of a local static is thread-safe, and Start reaches
    // this through WritePage on the execution manager's thread.
    static const QStringList ids = [] {
        QStringList list;
        for (const char* id : kTailIds)
            list << QLatin1String(id);
        return list;
    }();
    return ids;
}

QString Tail()
{
    QString tail = QStringLiteral("</script>\n");
    for (const QString& id : TailInputIds()) {
        tail += QStringLiteral("<input type=\"hidden\" name=\"%1\" ID=\"%1\"").arg(id);
        if (id == QLatin1String("Exception"))
            tail += QStringLiteral(" VALUE=\"0\"");
        tail += QStringLiteral(">\n");
    }
    tail += QStringLiteral("</head>\n<body onload=\"main()\">\n</body>\n</html>");
    return tail;
}

QString ReplaceAlert(const QString& line)
{
    static const QString word = QStringLiteral("alert");
    QString out;
    out.reserve(line.size() + 16);
    QChar quote;
    // Copies the line one character at a time; quote holds the open literal's delimiter, and
    // nothing inside a literal is replaced.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            out += c;
            // A backslash carries the next character along, so an escaped quote does not end the
            // literal.
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                out += line.at(++i);
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            quote = c;
            out += c;
            continue;
        }
        // A preceding dot also blocks the match, so window.alert(x) keeps its name; at the start
        // of the line a match may always begin.
        const bool startsWord = i == 0 || (!IsWordChar(line.at(i - 1)) && line.at(i - 1) != QLatin1Char('.'));
        const qsizetype end = i + word.size();
        if (startsWord && QStringView(line).mid(i).startsWith(word) && (end >= line.size() || !IsWordChar(line.at(end)))) {
            out += QStringLiteral("AlertCommand");
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QString BuildBody(const QStringList& lines)
{
    QString body;
    // Report numbers are i + 1 and empty lines still count. For the lines "function main() {", "",
    // "x=1;", "}" the third becomes "LineCommand(3);x=1;" and the body ends
    // "x=1;\nToolQuit();\n}\n".
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.isEmpty())
            continue;
        QString compact = line;
        // Spaces and tabs are dropped only for this test, so an indented function header is still
        // found.
        compact.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
        bool plain = !line.contains(QLatin1String("//")) && !compact.startsWith(QLatin1String("function"));
        for (const char* word : kControlWords)
            plain = plain && !line.contains(QLatin1String(word));
        if (plain) {
            // A line that names alertTitle is never rewritten, even where it also calls alert.
            if (line.contains(QLatin1String("alert")) && !line.contains(QLatin1String("alertTitle")))
                line = ReplaceAlert(line);
            // Lines with any brace are copied but get no report.
            if (!line.contains(QLatin1Char('{')) && !line.contains(QLatin1Char('}')))
                body += QStringLiteral("LineCommand(%1);").arg(i + 1);
        }
        body += line + QLatin1Char('\n');
    }
    // ToolQuit goes in front of the last closing brace; only the white space
    // before that brace is dropped.
    const qsizetype last = body.lastIndexOf(QLatin1Char('}'));
    // Without any closing brace nothing of the script is kept: the body becomes only the quit and
    // a brace.
    if (last < 0)
        body.clear();
    else
        body = body.left(last);
    while (!body.isEmpty() && body.back().isSpace())
        body.chop(1);
    return body + QStringLiteral("\nToolQuit();\n}\n");
}

QString Compose(const QString& prefix, const QString& body)
{
    return Head() + prefix + body + Tail();
}

} // namespace ScriptPage

namespace {
// Read and write for the owner only, applied to the save file before writing and to the final path
// after the commit.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

CScrRun::CScrRun(CJSParserDlg* host, IScriptEditor* editor, const QString& prefix)
    : m_host(host), m_editor(editor), m_strPrefix(prefix)
{
}

void CScrRun::SetHeader(const QString& header)
{
    // Guarded because Start reads the prefix on the execution manager's thread.
    std::lock_guard<std::mutex> lock(m_lock);
    m_strPrefix = header;
}

QString CScrRun::PagePath()
{
    return CAppUtils::GetModuleFolder() + QLatin1Char('/') + QLatin1String(kRunPageFile);
}

QString CScrRun::WritePage(const QString& prefix, const QStringList& lines)
{
    const QString page = ScriptPage::Compose(prefix, ScriptPage::BuildBody(lines));
    const QString path = PagePath();
    QSaveFile file(path);
    // An empty path stands for any failure to open or commit; since QSaveFile renames only on
    // commit, a failed write leaves the previous page whole.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.setPermissions(kOwnerOnly);
    file.write(page.toUtf8());
    if (!file.commit())
        return QString();
    QFile::setPermissions(path, kOwnerOnly);
    return path;
}

int CScrRun::Start(const QStringList& lines)
{
    // While the run is paused at a line, Start builds no page; clearing the step flag is what lets
    // it continue.
    if (m_editor && m_editor->GetStepFlag()) {
        m_editor->SetStepFlag(false); // paused at a line: run on
        return 1;
    }
    CJSParserDlg* host = m_host.data();
    // A host that is gone, which the QPointer turns into null, is the only case that returns 0.
    if (!host)
        return 0;
    QString prefix;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        prefix = m_strPrefix;
    }
    const QString path = WritePage(prefix, lines);
    // A page that cannot be written still returns 1; the failure goes to the host as a build
    // failure.
    if (path.isEmpty())
        host->PostBuildFailure(QStringLiteral("the run page cannot be written: %1").arg(PagePath()));
    else
        host->OnRunPage(path);
    return 1;
}

int CScrRun::Stop()
{
    // The step flag is cleared first, so a later Start is not taken as the resume of a paused
    // line; Stop always returns 1.
    if (m_editor)
        m_editor->SetStepFlag(false);
    if (CJSParserDlg* host = m_host.data())
        host->RequestStop();
    return 1;
}
