// Runs scripts and plans on the device worker's thread: the run-state
// machine takes each run command from the worker's mailbox and drives the
// execution manager, which schedules the steps and starts the script runner.
#include "plan/srcexecutemgr.h"
#include "common/apputils.h"
#include "common/commonfunction.h"
#include "common/consoletrace.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/processlauncher.h"
#include "common/programend.h"
#include "common/storedpath.h"
#include "common/termsignals.h"
#include "common/textcodec.h"
#include "editor/mframedoc.h"
#include "iface/devicestate.h"
#include "iface/ifsexcept.h"
#include "iface/ifsmain.h"
#include "output/outputwnd.h"
#include "output/recordkinds.h"
#include "plan/planfile.h"
#include "plan/scriptlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// Claims the command-line run of one kind: true once, flags cleared.
bool TakeAutoRun(std::atomic<int>& kind)
{
    if (!g_CommandLineRun.bAutoRun.load() || !kind.load())
        return false;
    g_CommandLineRun.bAutoRun = 0;
    kind = 0;
    return true;
}

// A box in a run nobody attends: its text goes to the output pane and the
// run log, and the run goes on.
void ReportUnattendedBox(const QString& text)
{
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]") + text);
    ReportRecord record = RecordKinds::Make(RecordKind::MessageBox);
    record.name = text;
    COutputWnd::Report(0, record);
}

bool ExceptionScriptEnabled()
{
    return g_MFrameOption.Get(OPT_EXCEPTION_PROCESS) == QLatin1String("2");
}

// What differs between a script run from the editor and a plan run.
struct RunKind {
    const char* name;     // in the trace lines
    const char* finished; // traced when the manager has no next step
    const char* more;     // traced when it has one
    int moreCmd;          // and the command and state that follow it
    int moreState;
    int afterException; // state after the exception script; 0 stays
};

constexpr RunKind kScriptRun{"Script Edit Run Process", "Success Script Edit Run Process", "ERROR ScrExePlanNext",
                             UI_CMD_NONE, UI_STATE_READY, UI_STATE_READY};
constexpr RunKind kPlanRun{"Script Plan Run Process", "Finish Script Plan Run Process",
                           "Next Script Plan Run Process", UI_CMD_PLAN_STEP, UI_STATE_PLAN_RUN, 0};

const RunKind& RunOf(int state)
{
    return state == UI_STATE_PLAN_RUN ? kPlanRun : kScriptRun;
}

constexpr int kEveryCmd = -1; // runs first whatever the command; the walk goes on
constexpr int kOtherCmd = -2; // any command no earlier row of the state took

struct StateRow {
    int state;
    int cmd;
    void (CRunState::*handler)(int& cmd);
};

} // namespace

CRunState::CRunState(CIFSMain& worker, IExecuteManager* manager)
    : m_worker(worker), m_pExecMgr(manager), m_nState(UI_STATE_INIT)
{
}

void CRunState::Serve()
{
    int cmd = UI_CMD_NONE;
    if (m_worker.OpenWorker())
        while (m_worker.NextRunCommand(cmd))
            SetUIDispatcher(cmd);
    m_worker.CloseWorker();
}

void CRunState::Trace(const QByteArray& phrase)
{
    ConsoleTrace("====================> %s <====================\n", phrase.constData());
}

void CRunState::TraceRun(const char* verb)
{
    Trace(QByteArray(verb) + ' ' + RunOf(m_nState).name);
}

int CRunState::SetUIDispatcher(int cmd)
{
    bool changed = false;
    m_nNextState = m_nState;
    while (m_nNextState != 0) {
        if (m_nState != m_nNextState)
            changed = true;
        m_nState = m_nNextState;
        m_nNextState = 0;
        DivertBoxesWhenUnattended();
        for (DeviceState& d : g_DeviceState)
            d.nRunState = m_nState.load();
        ConsoleTrace("SetUIDispatcher::State::%d\n", m_nState.load());
        RunStateStep(cmd);
        if (changed)
            emit stateReported(m_nState);
    }
    return 1;
}

// Nobody attends a plan run, a run named on the command line or the
// connect that comes before it.
void CRunState::DivertBoxesWhenUnattended()
{
    const int state = m_nState.load();
    const bool unattended = state == UI_STATE_PLAN_RUN || (state == UI_STATE_SCRIPT_RUN && m_commandLineRun)
                            || (state == UI_STATE_DEVICE && g_CommandLineRun.bAutoRun.load());
    if (unattended == m_boxesDiverted)
        return;
    m_boxesDiverted = unattended;
    SetMessageBoxDivert(unattended ? std::function<void(const QString&)>(ReportUnattendedBox) : nullptr);
}

int CRunState::RunStateStep(int& cmd)
{
    static constexpr StateRow kTable[] = {
        {UI_STATE_INIT, kOtherCmd, &CRunState::GoTo<UI_STATE_READY>},

        {UI_STATE_DEVICE, UI_CMD_CONNECT, &CRunState::ConnectDevice},
        {UI_STATE_DEVICE, UI_CMD_DISCONNECT, &CRunState::DisconnectDevice},
        {UI_STATE_DEVICE, kOtherCmd, &CRunState::DropCmd},

        {UI_STATE_READY, kEveryCmd, &CRunState::EnterReady},
        // The window's Connect and Disconnect both go through the device state.
        {UI_STATE_READY, UI_CMD_CONNECT, &CRunState::GoTo<UI_STATE_DEVICE>},
        {UI_STATE_READY, UI_CMD_DISCONNECT, &CRunState::GoTo<UI_STATE_DEVICE>},
        {UI_STATE_READY, UI_CMD_SCRIPT_RUN, &CRunState::GoTo<UI_STATE_SCRIPT_RUN>},
        {UI_STATE_READY, UI_CMD_PLAN_RUN, &CRunState::GoTo<UI_STATE_PLAN_RUN>},

        // A disconnect during a run: ready passes it on.
        {UI_STATE_SCRIPT_RUN, UI_CMD_DISCONNECT, &CRunState::GoTo<UI_STATE_READY>},
        {UI_STATE_SCRIPT_RUN, UI_CMD_STOP, &CRunState::StopRun},
        {UI_STATE_SCRIPT_RUN, UI_CMD_SCRIPT_RUN, &CRunState::StartScript},
        {UI_STATE_SCRIPT_RUN, UI_CMD_SCRIPT_END, &CRunState::EndScript},
        {UI_STATE_SCRIPT_RUN, UI_CMD_PAUSE, &CRunState::PauseRun},

        {UI_STATE_PLAN_RUN, UI_CMD_DISCONNECT, &CRunState::GoTo<UI_STATE_READY>},
        {UI_STATE_PLAN_RUN, UI_CMD_STOP, &CRunState::StopRun},
        {UI_STATE_PLAN_RUN, UI_CMD_PLAN_RUN, &CRunState::StartPlan},
        {UI_STATE_PLAN_RUN, UI_CMD_SCRIPT_END, &CRunState::EndScript},
        {UI_STATE_PLAN_RUN, UI_CMD_PLAN_STEP, &CRunState::StepPlan},
        {UI_STATE_PLAN_RUN, UI_CMD_PAUSE, &CRunState::PauseRun},
    };
    const int state = m_nState.load();
    for (const StateRow& row : kTable) {
        if (row.state != state)
            continue;
        if (row.cmd == kEveryCmd) {
            (this->*row.handler)(cmd);
        } else if (row.cmd == cmd || row.cmd == kOtherCmd) {
            (this->*row.handler)(cmd);
            break;
        }
    }
    return 1;
}

void CRunState::ConnectDevice(int& cmd)
{
    if (m_worker.Connect() != 1) {
        // Through init and ready back here with a disconnect.
        cmd = UI_CMD_DISCONNECT;
        m_nNextState = UI_STATE_INIT;
        return;
    }
    emit stateReported(UI_STATE_CONNECTED);
    m_nNextState = UI_STATE_READY;
    cmd = UI_CMD_NONE;
}

void CRunState::DisconnectDevice(int& cmd)
{
    m_worker.Disconnect();
    emit stateReported(UI_STATE_DISCONNECTED);
    m_nNextState = UI_STATE_INIT;
    cmd = UI_CMD_NONE;
}

void CRunState::DropCmd(int& cmd)
{
    cmd = UI_CMD_NONE;
}

// Clears the exceptions; a run named on the command line replaces cmd.
void CRunState::EnterReady(int& cmd)
{
    SetExceptionClear();
    m_commandLineRun = false;
    if (TakeAutoRun(g_CommandLineRun.bScript)) {
        m_commandLineRun = true;
        cmd = UI_CMD_SCRIPT_RUN;
    }
    else if (TakeAutoRun(g_CommandLineRun.bPlan))
        cmd = UI_CMD_PLAN_RUN;
}

void CRunState::StartScript(int& cmd)
{
    if (!m_pExecMgr || m_pExecMgr->RunScript() == 0) {
        if (m_pExecMgr)
            m_pExecMgr->Stop(1);
        m_nNextState = UI_STATE_READY;
    }
    cmd = UI_CMD_NONE;
}

void CRunState::StartPlan(int& cmd)
{
    TraceRun("Started");
    if (m_pExecMgr)
        m_pExecMgr->StartPlan();
    cmd = UI_CMD_SCRIPT_END;
    m_nNextState = UI_STATE_PLAN_RUN;
}

void CRunState::StepPlan(int& cmd)
{
    if (m_pExecMgr)
        m_pExecMgr->RunCurrent();
    cmd = UI_CMD_NONE;
}

void CRunState::StopRun(int& cmd)
{
    if (m_pExecMgr)
        m_pExecMgr->Stop(1);
    m_nNextState = UI_STATE_READY;
    TraceRun("Stopped");
    cmd = UI_CMD_NONE;
}

void CRunState::PauseRun(int& cmd)
{
    if (m_pExecMgr)
        m_pExecMgr->TogglePause();
    TraceRun("Pause");
    cmd = UI_CMD_NONE;
}

// A script ended: the exception script or a stop after a device exception,
// else the manager's next step.
void CRunState::EndScript(int& cmd)
{
    const RunKind& run = RunOf(m_nState);
    m_worker.CheckDeviceExceptions();
    if (GetExceptionActive()) {
        if (!ExceptionScriptEnabled()) {
            cmd = UI_CMD_STOP;
            m_nNextState = m_nState.load();
            return;
        }
        m_worker.SetExceptPopupClose();
        if (m_pExecMgr)
            m_pExecMgr->RunException();
        TraceRun("ScrExceptionRun");
        m_nNextState = run.afterException;
        cmd = UI_CMD_NONE;
        return;
    }
    if (!m_pExecMgr || m_pExecMgr->NextStep() == 0) {
        Trace(run.finished);
        m_nNextState = UI_STATE_READY;
        cmd = UI_CMD_NONE;
    } else {
        Trace(run.more);
        m_nNextState = run.moreState;
        cmd = run.moreCmd;
    }
}

namespace {

// A text file's lines as a line reader gives them (no line ends, no empty
// line after the last line end), decoded as UTF-8, else as CP949.
QStringList TextLines(const QByteArray& bytes)
{
    QString text = DecodeStoredText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

constexpr const char* kUnsavedMarker = "*.KX";

QString TitleOf(const QString& path)
{
    return GetFileNameFromPath(path);
}

bool IsUnsaved(const QString& path)
{
    return path.isEmpty() || path.contains(QLatin1String(kUnsavedMarker));
}

// A user-function entry becomes the source of a script element: only a local
// file, and nothing that could close the attribute or the element.
bool IsSafeScriptSource(const QString& source)
{
    return !source.contains(QLatin1Char('"')) && !source.contains(QLatin1Char('<')) && !source.contains(QLatin1Char('>')) &&
           !source.contains(QLatin1String("://"));
}

QString ScriptSourceLine(const QString& source)
{
    return QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>\n").arg(source);
}

} // namespace

CSrcExecuteMgr::CSrcExecuteMgr(IExecuteHost& host, RunnerFactory makeRunner)
    : m_host(host), m_makeRunner(std::move(makeRunner))
{
}

CSrcExecuteMgr::~CSrcExecuteMgr() = default;

void CSrcExecuteMgr::LeaveSchedulesToExit()
{
    ProgramEnd::LeaveToExit(std::exchange(m_schedule, {}));
    std::lock_guard<std::mutex> lock(m_snapshotLock);
    if (m_planSnapshot)
        ProgramEnd::LeaveToExit(std::exchange(*m_planSnapshot, {}));
}

namespace {

ReportRecord RunRecord(RecordKind kind, const QString& name, const QString& path, int loop, int count)
{
    ReportRecord record = RecordKinds::Make(kind);
    record.name = name;
    record.path = path;
    record.loop = loop;
    record.loopCount = count;
    return record;
}

} // namespace

void CSrcExecuteMgr::Record(RecordKind kind, const QString& name, const QString& path, int loop, int count)
{
    COutputWnd::Report(0, RunRecord(kind, name, path, loop, count));
}

void CSrcExecuteMgr::EnsureRunner()
{
    if (!m_runner && m_makeRunner)
        m_runner = m_makeRunner(m_header);
}

namespace {

constexpr qint64 kOverLimit = CSrcExecuteMgr::kMaxScheduleSteps + 1;

// count × (per + extra) without overflow, saturating at kOverLimit.
qint64 Repeat(int count, qint64 per, qint64 extra)
{
    if (count <= 0)
        return 0;
    const qint64 each = std::min(per + extra, kOverLimit);
    return each != 0 && count > kOverLimit / each ? kOverLimit : std::min(count * each, kOverLimit);
}

} // namespace

qint64 CSrcExecuteMgr::SuiteSteps(const CCheckTree& tree, const QList<CCheckTree::Item>& items)
{
    qint64 steps = 0;
    for (const CCheckTree::Item item : items) {
        if (tree.GetCheckState(item) == CCheckTree::Unchecked)
            continue;
        const PlanItemInfo info = tree.ItemData(item).value<PlanItemInfo>();
        const QList<CCheckTree::Item> children = tree.Children(item);
        const int loop = AtoiRule(info.loop);
        steps += info.isCase() && children.isEmpty() ? Repeat(loop, 1, 0) : Repeat(loop, SuiteSteps(tree, children), 2);
        if (steps >= kOverLimit)
            return kOverLimit;
    }
    return steps;
}

qint64 CSrcExecuteMgr::ScheduleSize(const CCheckTree& tree)
{
    const QList<CCheckTree::Item> top = tree.Children(0);
    if (top.isEmpty())
        return 0;
    const CCheckTree::Item root = top.first();
    return Repeat(AtoiRule(tree.ItemData(root).value<PlanItemInfo>().loop), SuiteSteps(tree, tree.Children(root)), 2);
}

std::vector<sExecuteFileType> CSrcExecuteMgr::BuildSchedule(const CCheckTree& tree, const CPlanFile& plan)
{
    std::vector<sExecuteFileType> schedule;
    const QList<CCheckTree::Item> top = tree.Children(0);
    const qint64 size = ScheduleSize(tree);
    if (top.isEmpty() || size > kMaxScheduleSteps)
        return schedule;
    schedule.reserve(size_t(size));
    // The plan itself is always scheduled; the window offers Plan Run only
    // while it is not unchecked.
    const CCheckTree::Item root = top.first();
    const PlanItemInfo info = tree.ItemData(root).value<PlanItemInfo>();
    const int loop = AtoiRule(info.loop);
    const QString planRoot = CAppUtils::GetPlanRootFolder();
    StoredPath::Resolver resolver;
    ConsoleTrace("Schedule Start\n");
    for (int i = 1; i <= loop; ++i) {
        schedule.push_back({info.name, QString(), sExecuteFileType::PlanStart, i, loop});
        BuildSuiteSteps(tree, plan, tree.Children(root), planRoot, resolver, schedule);
        schedule.push_back({info.name, QString(), sExecuteFileType::PlanEnd, i, loop});
    }
    ConsoleTrace("Schedule End : Count = %d\n", int(schedule.size()));
    if (CTermSignals::Requested())
        schedule.clear(); // cut short by an end signal: never run
    return schedule;
}

void CSrcExecuteMgr::BuildSuiteSteps(const CCheckTree& tree, const CPlanFile& plan, const QList<CCheckTree::Item>& items,
                                     const QString& planRoot, StoredPath::Resolver& resolver, std::vector<sExecuteFileType>& out)
{
    for (const CCheckTree::Item item : items) {
        // Each case's script is looked for on the disk: an end signal ends
        // the program without waiting for the rest.
        if (CTermSignals::Requested())
            return;
        if (tree.GetCheckState(item) == CCheckTree::Unchecked)
            continue;
        const PlanItemInfo info = tree.ItemData(item).value<PlanItemInfo>();
        const int loop = AtoiRule(info.loop);
        const QList<CCheckTree::Item> children = tree.Children(item);
        if (info.isCase() && children.isEmpty()) {
            const QString path = resolver.Resolve(CAppUtils::JoinRelativePath(planRoot, plan.CasePath(info.casePathIndex)));
            for (int i = 1; i <= loop; ++i)
                out.push_back({info.name, path, sExecuteFileType::Script, i, loop});
        } else {
            for (int i = 1; i <= loop; ++i) {
                out.push_back({info.name, QString(), sExecuteFileType::SuiteStart, i, loop});
                BuildSuiteSteps(tree, plan, children, planRoot, resolver, out);
                out.push_back({info.name, QString(), sExecuteFileType::SuiteEnd, i, loop});
            }
        }
    }
}

void CSrcExecuteMgr::PrepareScriptRun(CMFrameDoc& document)
{
    // Only edits are written: the file holds the script otherwise (the
    // window has settled any change another program made to it).
    const QString path = document.GetPathName();
    if (!IsUnsaved(path) && document.IsModified())
        document.WriteChecked();
    ScriptSnapshot snapshot{path, ScriptLines::Decode(document.GetTextBuffer().SnapshotLines(), document.GetTextBuffer().GetEncoding())};
    std::lock_guard<std::mutex> lock(m_snapshotLock);
    m_scriptSnapshot = std::move(snapshot);
}

void CSrcExecuteMgr::PreparePlanRun(const CCheckTree& tree, const CPlanFile& plan)
{
    std::vector<sExecuteFileType> schedule;
    if (ScheduleSize(tree) > kMaxScheduleSteps)
        ShowMessageBox(QStringLiteral("The plan's loop counts make more than %1 steps; lower them to run the plan.")
                           .arg(kMaxScheduleSteps));
    else
        schedule = BuildSchedule(tree, plan);
    std::lock_guard<std::mutex> lock(m_snapshotLock);
    m_planSnapshot = std::move(schedule);
}

int CSrcExecuteMgr::StartPlan()
{
    m_planRun = true;
    m_schedule.clear();
    Stop(0);
    BuildScriptHeader();
    {
        std::lock_guard<std::mutex> lock(m_snapshotLock);
        if (m_planSnapshot)
            m_schedule = std::move(*m_planSnapshot);
        m_planSnapshot.reset();
    }
    if (m_schedule.empty())
        return 0; // nothing checked, or a plan refused when Plan Run was chosen
    m_host.ExpandPlan();
    m_cursor = 0;
    const auto lastCase = std::find_if(m_schedule.rbegin(), m_schedule.rend(),
                                       [](const sExecuteFileType& step) { return step.type == sExecuteFileType::Script; });
    m_casesEnd = size_t(m_schedule.rend() - lastCase);
    m_lastStep = false;
    COutputWnd::BeginRunLog();
    emit statusChanged(0, QString());
    return 1;
}

int CSrcExecuteMgr::StartRunner(const QStringList& lines)
{
    EnsureRunner();
    return m_runner ? m_runner->Start(lines) : 0;
}

int CSrcExecuteMgr::RunScript()
{
    std::optional<ScriptSnapshot> snapshot;
    {
        std::lock_guard<std::mutex> lock(m_snapshotLock);
        snapshot.swap(m_scriptSnapshot);
    }
    const QString path = snapshot ? snapshot->path : CAppUtils::GetDocumentPath();
    const QString title = TitleOf(path);
    m_lastStep = true;
    if (IsUnsaved(path)) {
        ShowMessageBox(QStringLiteral("Please, Save the Script File"));
        m_host.OnStop();
        return 0;
    }
    m_planRun = false;
    m_schedule.clear();
    m_cursor = 0;

    COutputWnd::ClearTab(TAB_LOG_REPORT);
    // A run the window did not prepare (the command line's) runs the file as saved.
    const std::optional<QStringList> lines = snapshot ? std::optional<QStringList>(snapshot->lines)
                                                      : ScriptLines::ReadFile(path);
    emit statusChanged(0, path);
    if (!lines) {
        ShowMessageBox(QStringLiteral("Script file cannot be opened"));
        m_host.OnStop();
        return 0;
    }
    if (!LintScript(path)) {
        m_host.OnStop();
        return 0;
    }
    Stop(0);
    BuildScriptHeader();
    EnsureRunner();
    m_current = {title, path, sExecuteFileType::Script, 1, 1};

    COutputWnd::BeginRunLog();
    COutputWnd::OpenLogFiles(title, 1, 1);
    COutputWnd::BeginStep(ScriptEndRecord(false, title, path, 1, 1), true);
    Record(RecordKind::ScriptRun, title, path, 1, 1);
    emit progressChanged(sExecuteFileType::Script, 1, 1);
    return StartRunner(*lines);
}

void CSrcExecuteMgr::ReportStep(const sExecuteFileType& step)
{
    switch (step.type) {
    case sExecuteFileType::PlanStart:
        COutputWnd::OpenPlanFolder(step.name, step.count, step.index);
        Record(RecordKind::PlanRun, step.name, QString(), step.index, step.count);
        break;
    case sExecuteFileType::SuiteStart:
        COutputWnd::OpenSuiteFolder(step.name, step.count, step.index);
        Record(RecordKind::SuiteRun, step.name, QString(), step.index, step.count);
        break;
    case sExecuteFileType::SuiteEnd:
        COutputWnd::CloseSuiteFolder();
        Record(RecordKind::SuiteEnd, step.name, QString(), step.index, step.count);
        break;
    case sExecuteFileType::PlanEnd:
        Record(RecordKind::PlanEnd, step.name, QString(), step.index, step.count);
        break;
    case sExecuteFileType::Script:
        COutputWnd::OpenLogFiles(step.name, step.count, step.index);
        COutputWnd::BeginStep(ScriptEndRecord(true, step.name, step.path, step.index, step.count), NoCaseFollows());
        Record(RecordKind::CaseRun, step.name, step.path, step.index, step.count);
        m_current = step;
        break;
    }
}

int CSrcExecuteMgr::NextStep()
{
    // A step that ended as a stopped one (a handset went while its script
    // was on its way to its end) ends the run: the stop may still be queued
    // behind this step's end.
    if (COutputWnd::LastStepStopped())
        m_cursor = m_schedule.size();
    while (m_cursor < m_schedule.size()) {
        const sExecuteFileType step = m_schedule[m_cursor];
        if (m_cursor + 1 == m_schedule.size())
            m_lastStep = true;
        ++m_cursor;
        if (step.type < sExecuteFileType::PlanStart || step.type > sExecuteFileType::Script)
            continue;
        ReportStep(step);
        emit progressChanged(step.type, step.count, step.index);
        if (step.type == sExecuteFileType::Script)
            return 1;
    }
    m_schedule.clear();
    m_cursor = 0;
    emit statusChanged(7, QString());
    return 0;
}

// Opens the next script in the editor. A window that did not answer in time
// still gets its run (the editor may be slow); a script that could not be
// opened must not run, or the previous script would run under this name:
// that is recorded and the caller ends the step. A window that would not
// let its script go (edits it could keep nowhere) stops the run there. The
// lines come from the file the window opens, so the worker never reads the
// editor.
namespace {

void ReportUnopenedScript(const QString& name, const QString& path, int loop, int count)
{
    COutputWnd::Report(0, RunRecord(RecordKind::ScriptUnopened, name, path, loop, count));
}

} // namespace

CSrcExecuteMgr::StepScript CSrcExecuteMgr::HandOverScript(const sExecuteFileType& step)
{
    StepScript script;
    switch (m_host.OpenNextScript(m_handOverTimeoutMs)) {
    case IExecuteHost::Refused:
        script.refused = true;
        return script;
    case IExecuteHost::NotOpened:
        break;
    case IExecuteHost::Opened:
    case IExecuteHost::NoAnswer:
        script.lines = ScriptLines::ReadFile(step.path);
        break;
    }
    if (!script.lines)
        ReportUnopenedScript(step.name, step.path, step.index, step.count);
    return script;
}

void CSrcExecuteMgr::ReportUnopenedFile(const QString& path, RecordKind kind, const QString& why)
{
    const QString word = QString::fromLatin1(RecordKinds::Row(kind).word);
    COutputWnd::BeginRunLog();
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]FAIL :: %1 : %2").arg(word.toUpper(), path));
    for (const QString& line : why.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]") + line);
    COutputWnd::OpenLogFiles(TitleOf(path), 1, 1);
    COutputWnd::Report(0, RunRecord(kind, TitleOf(path), path, 1, 1));
    COutputWnd::CloseLogFiles();
}

void CSrcExecuteMgr::EndUnrunStep(bool stop)
{
    // The Stop goes on record before the step's end, and no case follows.
    if (stop)
        COutputWnd::StopStep(false);
    COutputWnd::EndStep();
    m_host.PostScriptEnd();
}

void CSrcExecuteMgr::RunCurrent()
{
    const StepScript script = HandOverScript(m_current);
    if (script.lines)
        StartRunner(*script.lines);
    else
        EndUnrunStep(script.refused);
}

void CSrcExecuteMgr::RunException()
{
    const QString path = GetExceptionScriptPath();
    const StepScript script = HandOverScript({path, path, sExecuteFileType::Script, 1, 1});
    EnsureRunner();
    m_current.name = path;
    m_current.path = path;
    m_current.index = 1;
    m_current.count = 1;
    Record(RecordKind::ExceptionRun, path, QString(), 0, 0);
    // No files of its own: its records go to the run's log.
    COutputWnd::BeginStep(ScriptEndRecord(m_planRun, path, path, 1, 1), NoCaseFollows());
    SetExceptionClear();
    if (script.lines)
        StartRunner(*script.lines);
    else
        EndUnrunStep(script.refused);
}

void CSrcExecuteMgr::Stop(int report)
{
    if (!m_runner)
        return;
    // The script is cut short first, so that little of it comes after its
    // step's end (what does goes to the run's log).
    m_runner->Stop();
    // A step still running ends here with its records: the stop, then its
    // end, with nothing of the stopped script between them.
    if (report)
        COutputWnd::StopStep(true);
    SetExceptionClear();
    emit statusChanged(7, QString());
}

void CSrcExecuteMgr::TogglePause()
{
    m_host.ToggleStepFlag();
}

void CSrcExecuteMgr::BuildScriptHeader()
{
    m_header.clear();
    QFile library(CAppUtils::GetModuleFolder() + QStringLiteral("/UserFunction.js"));
    if (library.open(QIODevice::ReadOnly)) {
        for (const QString& line : TextLines(library.readAll()))
            m_header += line + QLatin1Char('\n');

        const QStringList entries = g_MFrameOption.Get(OPT_USER_FUNCTION).split(QLatin1Char('|'));
        const int count = g_MFrameOption.GetInt(OPT_USER_FUNCTION_COUNT);
        for (int i = 0; i < count; ++i) {
            const QString source = entries.value(i);
            if (!IsSafeScriptSource(source)) {
                ConsoleTrace("UserFunction entry refused: %s\n", source.toUtf8().constData());
                continue;
            }
            m_header += ScriptSourceLine(source);
        }

        const QString folder = CAppUtils::GetPlanRootFolder() + QStringLiteral("/UserFunction");
        for (const QString& name : DiskPath::Entries(folder)) {
            const QString source = folder + QLatin1Char('/') + name;
            if (!DiskPath::IsFile(source))
                continue;
            ConsoleTrace("File Name~~~~~~~~~~~~>%s===>\n", name.toUtf8().constData());
            if (IsSafeScriptSource(source))
                m_header += ScriptSourceLine(source);
        }
        m_header += QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
    }
    if (m_runner)
        m_runner->SetHeader(m_header);
}

int CSrcExecuteMgr::LintScript(const QString& scriptPath)
{
    const QString folder = CAppUtils::GetModuleFolder();
    const QString tool = folder + QStringLiteral("/jsl_kx.sh");
    const QString resultPath = folder + QStringLiteral("/result.txt");
    QFile::remove(resultPath); // a verdict must never come from an earlier check

    if (!QFileInfo(tool).isFile()) {
        COutputWnd::ClearTab(TAB_1);
        COutputWnd::AppendLine(TAB_1, QStringLiteral("Debug Script"));
        COutputWnd::AppendLine(TAB_1, QString());
        COutputWnd::AppendLine(TAB_1, QStringLiteral("No lint tool is installed (jsl_kx.sh): the script is not checked."));
        return 1;
    }
    COutputWnd::ClearTab(TAB_1);
    // A check that cannot run is a failed check, with the reason.
    const auto failed = [](const QString& why) {
        COutputWnd::AppendLine(TAB_1, QStringLiteral("Debug Script"));
        COutputWnd::AppendLine(TAB_1, QString());
        COutputWnd::AppendLine(TAB_1, why);
        return 0;
    };
    if (!QFileInfo(tool).isExecutable())
        return failed(QStringLiteral("The lint tool jsl_kx.sh is not executable: the script is not run."));
    ProcessOptions options;
    options.timeoutMs = m_lintTimeoutMs;
    options.workingFolder = folder;
    const ProcessResult run = RunProgram(tool, {scriptPath, resultPath}, options);
    if (!run.started)
        return failed(QStringLiteral("The lint tool jsl_kx.sh could not be started: the script is not run."));
    if (!run.finished)
        return failed(QStringLiteral("The lint tool did not finish within %1 ms.").arg(m_lintTimeoutMs));
    if (run.exitCode < 0)
        return failed(QStringLiteral("The lint tool jsl_kx.sh crashed: the script is not run."));
    // A tool that ended normally without a result has nothing against the script.
    QFile result(resultPath);
    result.open(QIODevice::ReadOnly);

    COutputWnd::AppendLine(TAB_1, QStringLiteral("Debug Script"));
    COutputWnd::AppendLine(TAB_1, QString());
    QString last;
    const QStringList lines = TextLines(result.readAll());
    for (int number = 3; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty())
            continue;
        COutputWnd::AppendLine(TAB_1, line);
        last = line;
    }
    QString verdict = last.section(QLatin1Char(','), 0, 0).trimmed();
    verdict = verdict.section(QLatin1Char(' '), 0, 0);
    return AtoiRule(verdict) == 0 ? 1 : 0;
}

void CSrcExecuteMgr::DebugScript()
{
    const QString path = CAppUtils::GetDocumentPath();
    if (IsUnsaved(path)) {
        ShowMessageBox(QStringLiteral("Please, Save the Script File"));
        return;
    }
    COutputWnd::ClearTab(TAB_LOG_REPORT);
    CAppUtils::SaveDocument(path);
    LintScript(path);
    COutputWnd::ShowTab(1);
}
