// The script host: composes a script's run page, writes it and has the
// engine's thread load it; runs the page there and answers each command
// click through the command table.
#include "run/jsparserdlg.h"
#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/interruptiblewait.h"
#include "common/messagebox.h"
#include "common/savefile.h"
#include "common/textcodec.h"
#include "iface/handsetloss.h"
#include "run/ft232switch.h"
#include "run/gpibdevice.h"
#include "run/runinterfaces.h"
#include "run/scriptmessages.h"
#include "run/scriptenginemodule.h"
#include "run/scriptpageview.h"
#include "run/storedobjects.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace ScriptPage {

namespace {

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

} // namespace

QString Head()
{
    return QStringLiteral("<html> <head> <meta name=\"viewport\" content=\"initial-scale=1.0, user-scalable=no\"/> "
                          "<script type=\"text/javascript\">");
}

const QStringList& TailInputIds()
{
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
    static const QString tail = [] {
        QString text = QStringLiteral("</script>\n");
        for (const QString& id : TailInputIds()) {
            text += QStringLiteral("<input type=\"hidden\" name=\"%1\" ID=\"%1\"").arg(id);
            if (id == QLatin1String("Exception"))
                text += QStringLiteral(" VALUE=\"0\"");
            text += QStringLiteral(">\n");
        }
        text += QStringLiteral("</head>\n<body onload=\"main()\">\n</body>\n</html>");
        return text;
    }();
    return tail;
}

QString Compose(const QString& prefix, const QString& body)
{
    return Head() + prefix + body + Tail();
}

} // namespace ScriptPage

PageLineTable::PageLineTable(const QString& prefix, QList<int> bodyLines, QList<int> statementLines, int deepestLine)
    : m_firstBodyLine(int(ScriptPage::Head().count(QLatin1Char('\n')) + prefix.count(QLatin1Char('\n'))) + 1),
      m_bodyLines(std::move(bodyLines)),
      m_statementLines(std::move(statementLines)), m_deepestLine(deepestLine)
{
}

int PageLineTable::StatementLine(int pageLine) const
{
    return m_statementLines.value(pageLine - m_firstBodyLine);
}

int PageLineTable::ScriptLine(int pageLine) const
{
    return m_bodyLines.value(pageLine - m_firstBodyLine);
}

RunPage RunPage::Build(const QString& prefix, const QStringList& scriptLines, QString room)
{
    // The body goes straight into the page, after its head and the header,
    // in room made for it with its reports (room it does not need is left
    // untouched).
    qsizetype scriptSize = 0;
    for (const QString& line : scriptLines)
        scriptSize += line.size() + 20;
    QString html = std::move(room);
    html.resize(0); // keeps its memory
    html.reserve(ScriptPage::Head().size() + prefix.size() + ScriptPage::Tail().size() + 2 * scriptSize + 8192);
    html += ScriptPage::Head();
    html += prefix;
    ScriptPage::Body body = ScriptPage::Build(scriptLines, &html);
    html += ScriptPage::Tail();
    return {std::move(html), PageLineTable(prefix, std::move(body.lines), std::move(body.statements), body.deepestLine),
            std::move(body.lineStatements)};
}

CScrRun::CScrRun(CJSParserDlg* host, IScriptEditor* editor, const QString& prefix)
    : m_host(host), m_editor(editor), m_strPrefix(prefix)
{
}

void CScrRun::SetHeader(const QString& header)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strPrefix = header;
}

QString CScrRun::PagePath()
{
    return CAppUtils::GetModuleFolder() + QLatin1Char('/') + QLatin1String(kRunPageFile);
}

QString CScrRun::WritePage(const RunPage& page)
{
    const QString path = PagePath();
    CAtomicFileWriter file(path);
    if (!file.Open() || !file.SetOwnerOnly() || !file.Write(page.html.toUtf8()) || !file.Commit())
        return QString();
    return path;
}

int CScrRun::Start(const QStringList& lines)
{
    if (m_editor && m_editor->GetStepFlag()) {
        m_editor->SetStepFlag(false); // paused at a line: run on
        return 1;
    }
    CJSParserDlg* host = m_host.data();
    if (!host)
        return 0;
    QString prefix;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        prefix = m_strPrefix;
    }
    RunPage page = RunPage::Build(prefix, lines, std::move(m_pageRoom));
    if (m_editor)
        m_editor->SetRunStatements(std::move(page.lineStatements));
    const QString path = WritePage(page);
    m_pageRoom = std::move(page.html);
    if (path.isEmpty())
        host->PostBuildFailure(QStringLiteral("the run page cannot be written: %1").arg(PagePath()));
    else
        host->OnRunPage(path, page.lines);
    return 1;
}

int CScrRun::Stop()
{
    if (m_editor)
        m_editor->SetStepFlag(false);
    if (CJSParserDlg* host = m_host.data())
        host->RequestStop();
    return 1;
}

CJSParserDlg::CJSParserDlg(Parts parts, QObject* parent)
    : QObject(parent),
      m_bridge(this, parts.frame, parts.messageBox)
{
    m_services.cmd = parts.cmd;
    m_services.frame = &m_bridge;
    m_services.editor = parts.editor;
    m_services.output = parts.output;
    if (!m_services.output) {
        m_ownOutput = std::make_unique<COutputWndRunOutput>();
        m_services.output = m_ownOutput.get();
    }
    // The program's box is asked for on the engine's thread: it waits
    // there, and a stop or the program's end lets it go.
    if (parts.messageBox)
        m_services.messageBox = [this](const QString& text) { m_bridge.MessageBox(text); };
    else
        m_services.messageBox = [](const QString& text) { ShowMessageBox(text, QString(), MB_OK_KIND); };
    m_services.endScript = [this](int code) { AskEnd(code); };
    m_services.stopRequested = [this] { return m_page && m_page->IsUnloaded(); };
    m_services.tickCount = parts.tickCount;
    m_services.repository = parts.repository;
    if (!m_services.repository) {
        m_ownRepository = std::make_unique<CObjectDbStoredObjects>();
        m_services.repository = m_ownRepository.get();
    }
    m_services.gpib = parts.gpib;
    if (!m_services.gpib) {
        m_ownGpib = std::make_unique<CGpibDevice>();
        m_services.gpib = m_ownGpib.get();
    }
    m_services.ft232 = parts.ft232;
    if (!m_services.ft232) {
        m_ownFt232 = std::make_unique<CFt232Switch>(nullptr, m_services.messageBox);
        m_services.ft232 = m_ownFt232.get();
    }

    m_thread.setObjectName(QStringLiteral("script engine"));
    m_engineContext = new QObject;
    m_engineContext->moveToThread(&m_thread);
    // The last page goes with the thread, on the thread that made it.
    connect(&m_thread, &QThread::finished, m_engineContext, [this] {
        std::unique_ptr<CScriptPageView> last;
        std::lock_guard<std::mutex> lock(m_pageLock);
        last = std::move(m_page);
    }, Qt::DirectConnection);
    m_thread.start();
    // The engine's libraries are loaded now, on the engine's thread, so the
    // first run does not wait for them (a failure is said when a page runs).
    QMetaObject::invokeMethod(m_engineContext, [] { CScriptEngineModule::Program().Load(nullptr); });
}

CJSParserDlg::~CJSParserDlg()
{
    {
        std::lock_guard<std::mutex> lock(m_pageLock);
        m_closing = true;
        m_hasPending = false;
        if (m_page)
            m_page->Unload();
    }
    m_thread.quit();
    m_thread.wait();
    delete m_engineContext;
}

void CJSParserDlg::PostToEngine(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_engineContext, std::move(call), Qt::QueuedConnection);
}

void CJSParserDlg::OnStopPage()
{
    OnRunPage(CAppUtils::GetModuleFolder() + QLatin1Char('/') + QLatin1String(kStopPageFile), PageLineTable());
}

void CJSParserDlg::RequestStop()
{
    // The page takes no more commands before a held line is let go, so the
    // line it was held at never runs.
    {
        std::lock_guard<std::mutex> lock(m_pageLock);
        if (m_page)
            m_page->Unload();
    }
    if (m_services.editor)
        m_services.editor->SetStepFlag(false);
    OnStopPage();
}

void CJSParserDlg::PostBuildFailure(const QString& reason)
{
    PostToEngine([this, reason] {
        ReportScriptError(reason, 0);
        CommandTable::ReportScriptEnd(m_services);
        m_bridge.OnScriptEnd(0);
    });
}

void CJSParserDlg::ClerVal()
{
    if (m_services.cmd)
        PostToEngine([this] { m_services.cmd->ClerVal(); });
}

void CJSParserDlg::OnRunPage(const QString& path, const PageLineTable& lines)
{
    bool queue = false;
    {
        std::lock_guard<std::mutex> lock(m_pageLock);
        if (m_closing)
            return;
        m_pendingPath = path;
        m_pendingLines = lines;
        m_hasPending = true;
        if (m_page)
            m_page->Unload();
        queue = !std::exchange(m_processQueued, true);
    }
    if (queue)
        PostToEngine([this] { ProcessPending(); });
}

void CJSParserDlg::ProcessPending()
{
    QString path;
    PageLineTable lines;
    {
        std::lock_guard<std::mutex> lock(m_pageLock);
        m_processQueued = false;
        if (m_callDepth > 0 || !m_hasPending)
            return; // the call in progress queues it again when it returns
        m_hasPending = false;
        path = m_pendingPath;
        lines = m_pendingLines;
    }
    LoadPage(path, lines);
}

namespace {

// A page while its script runs: the thread's waits are the page's, which
// a stop ends, and a handset's loss seen on any thread stops it as a stop
// does.
struct RunningPage {
    explicit RunningPage(CScriptPageView& page) : waits(page.RunWait()), loss([&page] { page.Unload(); }) {}
    CInterruptibleWait::ThreadScope waits;
    handsetloss::ScriptStopScope loss;
};

} // namespace

void CJSParserDlg::LoadPage(const QString& path, const PageLineTable& lines)
{
    std::unique_ptr<CScriptPageView> old;
    {
        std::lock_guard<std::mutex> lock(m_pageLock);
        old = std::move(m_page);
    }
    old.reset(); // no script call of it is active any more

    // The run page is the program's own, written as UTF-8, and read so;
    // any other page is a stored text like the rest.
    QString html;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        html = path == CScrRun::PagePath() ? QString::fromUtf8(file.readAll()) : DecodeStoredText(file.readAll());
    PageDocument document = PageParser::Parse(html);

    CScriptPageView::Callbacks callbacks;
    callbacks.click = [this](const QString& id, const std::function<QList<int>()>& pageLines) { OnClick(id, pageLines); };
    callbacks.alert = [this](const QString& text) { m_services.messageBox(text); };
    callbacks.error = [this](const CScriptPageView::Error& error) {
        if (IsEndThrow(error.message))
            return;
        // A script the engine refuses for its nesting: the error names no
        // line, and the script nests too deep where it nests deepest.
        const bool placeless = error.pageLines.isEmpty() && error.message.startsWith(QLatin1String("SyntaxError"));
        ReportScriptError(error.message, placeless && m_pageLines.DeepestLine() > 0 ? m_pageLines.DeepestLine()
                                                                                    : ScriptLineOf(error.pageLines));
    };
    callbacks.callGuard = [this](bool entering) {
        m_callDepth += entering ? 1 : -1;
        m_activeCalls.store(m_callDepth);
        if (entering || m_callDepth > 0)
            return;
        bool queue = false;
        {
            std::lock_guard<std::mutex> lock(m_pageLock);
            queue = m_hasPending && !std::exchange(m_processQueued, true);
        }
        if (queue)
            PostToEngine([this] { ProcessPending(); });
    };
    auto page = std::make_unique<CScriptPageView>(std::move(document), QFileInfo(path).absolutePath(), std::move(callbacks));
    CScriptPageView* running = page.get();
    {
        std::lock_guard<std::mutex> lock(m_pageLock);
        // A newer navigation (a stop) arrived while the page was being made:
        // that one loads next, this one never runs.
        if (m_hasPending || m_closing)
            running = nullptr;
        else
            m_page = std::move(page);
    }
    if (!running)
        return;

    m_pageLines = lines;
    m_endCode.reset();
    m_pageError = false;
    m_services.curLine = 0; // a line of the previous page says nothing about this one
    m_services.endReported = false;
    {
        RunningPage runs(*running);
        running->Run();
    }

    // The page has returned: its step ends here, with its records, however
    // it ended. A page whose main never reached End_Execute (a script
    // error, or a script the quit could not be placed in) would leave the run waiting
    // for ever; one that asked for its end and went on may have failed
    // after it. When the page's script already failed (a syntax error),
    // main's failure is only its consequence and is not reported again.
    if (!running->IsUnloaded() && (running->HasOnload() || m_endCode)) {
        const CScriptPageView::Error& error = running->OnloadError();
        if (!m_pageError && !error.message.isEmpty() && !IsEndThrow(error.message))
            ReportScriptError(error.message, ScriptLineOf(error.pageLines));
        else if (!m_pageError && error.message.isEmpty() && !m_endCode) {
            // main returned before its last statement (a `return` in main):
            // the quit that statement holds ends the script as it would.
            {
                RunningPage runs(*running);
                running->Evaluate(QStringLiteral("ToolQuit();"), QStringLiteral("onload"));
            }
            if (!m_endCode && !running->IsUnloaded())
                ReportScriptError(QStringLiteral("the script ended without End_Execute"), ScriptLineOf(error.pageLines));
        }
        // A stop asked for by the script is on its way and ends the step.
        if (m_endCode.value_or(0) == 0) {
            if (!m_services.endReported)
                CommandTable::ReportScriptEnd(m_services);
            m_bridge.OnScriptEnd(0);
        }
    }
    QMetaObject::invokeMethod(this, [this, path] { emit pageFinished(path); }, Qt::QueuedConnection);
}

void CJSParserDlg::OnClick(const QString& id, const std::function<QList<int>()>& pageLines)
{
    const CommandRow* row = CommandTable::Find(id);
    if (!row || !m_page)
        return;
    // A command's records carry the line of the statement whose call made
    // it, however the script came to it (a loop's head, a function's
    // return); a line report only says where the script is.
    if (id != QLatin1String("LINE")) {
        for (const int pageLine : pageLines()) {
            if (m_pageLines.ScriptLine(pageLine) <= 0)
                continue; // the library's code: the script's call is further out
            if (const int line = m_pageLines.StatementLine(pageLine); line > 0)
                m_services.curLine = line;
            break;
        }
    }
    CommandTable::Run(*row, m_services, *m_page);
}

void CJSParserDlg::AskEnd(int code)
{
    // The first stop goes to the window at once; a normal end waits for the
    // page to return, so what the script does after End_Execute is still
    // its step's and the next step never starts under it.
    if (code != 0 && m_endCode.value_or(0) == 0)
        m_bridge.OnScriptEnd(code);
    if (!m_endCode || code != 0)
        m_endCode = code;
}

bool CJSParserDlg::IsEndThrow(const QString& thrown) const
{
    return m_endCode && thrown == QLatin1String(kScriptEndedThrow);
}

int CJSParserDlg::ScriptLineOf(const QList<int>& pageLines) const
{
    for (int pageLine : pageLines)
        if (const int line = m_pageLines.ScriptLine(pageLine); line > 0)
            return line;
    return m_services.curLine;
}

void CJSParserDlg::ReportScriptError(const QString& message, int scriptLine)
{
    const QString line = QStringLiteral("[[RED]]SCRIPT ERROR :: Line(%1) : %2")
                             .arg(scriptLine, 4, 10, QLatin1Char('0'))
                             .arg(message);
    ConsoleTrace("%s\n", line.toUtf8().constData());
    m_services.output->AddLogLine(TAB_LOG_REPORT, line);
    CommandTable::ReportScriptError(m_services, message, scriptLine);
    m_pageError = true;
}
