// The main window's messages: worker callbacks, the execution manager's
// hand-over, the command-line timers and device removal. Whatever arrives on another thread is queued to this one.
#include "mainfrm.h"

#include "common/consoletrace.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/storedpath.h"
#include "iface/devicelink.h"
#include "iface/devicestate.h"
#include "iface/handsetloss.h"
#include "iface/ifsdefs.h"
#include "iface/ifsexcept.h"
#include "editor/mframedoc.h"
#include "run/scriptrunhooks.h"
#include "output/outputwnd.h"
#include "output/recordkinds.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "run/jsparserdlg.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/devicewatcher.h"
#include "mframe/shell/logsplit.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace {

CMainFrame* FrameOf(void* context) { return static_cast<CMainFrame*>(static_cast<CBaseFrame*>(context)); }

// Runs `call` on the frame's thread: at once when already there, else queued.
template <typename F> void OnFrameThread(CMainFrame* frame, F&& call)
{
    if (QThread::currentThread() == frame->thread())
        call();
    else
        QMetaObject::invokeMethod(frame, std::forward<F>(call), Qt::QueuedConnection);
}

} // namespace

// ---- Worker callbacks (worker, LoRa and device-link threads)

void CMainFrame::OnMasterLog(char* text, int length, void* context)
{
    COutputWnd::WriteMasterLogcat(text, length);
    FrameOf(context)->ShowLog(TAB_M_LOGCAT, QByteArray(text, qMax(length, 0)), true, 0);
}

void CMainFrame::OnSlaveLog(char* text, int length, void* context)
{
    COutputWnd::WriteSlaveLogcat(text, length);
    FrameOf(context)->ShowLog(TAB_S_LOGCAT, QByteArray(text, qMax(length, 0)), true, 1);
}

// The lines go to the output pane's queue from this thread, in order, without
// waiting for the window.
void CMainFrame::ShowLog(int tab, const QByteArray& chunk, bool deviceLog, int device)
{
    QString filter;
    if (deviceLog) {
        const bool shown = device == 0 ? m_bMasterLogcat.load() : m_bSlaveLogcat.load();
        if (!shown || g_DeviceState[device].nLogcatHold)
            return;
        filter = g_MFrameOption.Get(OPT_LOGCAT_FILTER);
    }
    for (const QString& line : SplitLogChunk(chunk.constData(), int(chunk.size()), filter))
        COutputWnd::AddLogLine(tab, line);
    COutputWnd::ScrollTabToEnd(tab);
}

// ---- Execution manager (worker thread)

IExecuteHost::HandOver CMainFrame::OpenNextScript(int timeoutMs)
{
    // The window answers, or the worker gives up waiting: whichever comes
    // first decides whether the worker hears the answer.
    enum { Waiting, Answered, GaveUp };
    struct Turn {
        QSemaphore answered;
        std::atomic<int> state{Waiting};
        HandOver result = NotOpened;
    };
    auto turn = std::make_shared<Turn>();
    QMetaObject::invokeMethod(
        this,
        [this, turn] {
            QString refusal;
            turn->result = OnOpenNextScript(&refusal);
            int waiting = Waiting;
            const bool heard = turn->state.compare_exchange_strong(waiting, Answered);
            turn->answered.release();
            if (turn->result != Refused)
                return;
            // A worker that did not wait for the answer runs the case: the
            // run stops there instead.
            if (!heard)
                OnStop();
            // Only now: a box while the worker waits would keep the answer
            // from it.
            ShowMessageBox(refusal, windowTitle());
        },
        Qt::QueuedConnection);
    if (turn->answered.tryAcquire(1, timeoutMs))
        return turn->result;
    int waiting = Waiting;
    if (turn->state.compare_exchange_strong(waiting, GaveUp))
        return NoAnswer;
    turn->answered.acquire(); // answered at this moment
    return turn->result;
}

IExecuteHost::HandOver CMainFrame::OnOpenNextScript(QString* refusal)
{
    const bool exception = GetExceptionActive() != 0;
    const QString path = exception ? GetExceptionScriptPath() : m_ExecuteMgr->CurrentStep().path;
    // The worker waits for this hand-over: nobody is asked, the edits go to
    // a copy first. Where none can be made the script stays as it is, and
    // the run goes no further.
    if (m_doc->IsModified()) {
        QStringList refusals;
        if (!KeepUnsavedEdits(&refusals)) {
            *refusal = QStringLiteral("The unsaved edits of %1 could not be kept, so the run stops before %2; %1 "
                                      "stays open with its edits.\n\n%3")
                           .arg(m_doc->GetTitle(), exception ? path : m_ExecuteMgr->CurrentStep().name,
                                refusals.join(QLatin1Char('\n')));
            return Refused;
        }
        // Kept and told once: neither the open nor a later end keeps them
        // again. A script that is not replaced loses its name below.
        m_doc->GetTextBuffer().MarkModified(false);
    }
    // Nobody answers a box during a plan: a case file that cannot be read
    // is said in the output pane, and the run log gets the manager's FAIL
    // record.
    QFile probe;
    const bool readable = DiskPath::Open(probe, StoredPath::Resolve(path), QIODevice::ReadOnly);
    if (!readable)
        COutputWnd::AddLogLine(TAB_LOG_REPORT,
                               QStringLiteral("[[RED]]FAIL :: SCRIPT FILE CANNOT BE OPENED : %1").arg(path));
    RunHooks().SetStepFlag(true);
    const bool opened = readable && OpenScript(path, UnsavedEdits::KeepCopy);
    RunHooks().SetStepFlag(false);
    if (opened)
        RunHooks().TakeRunLines(); // the text the step runs
    else
        m_doc->DropName(); // the run takes its name: the text is not the case's
    // A window about to close marks no case: the mark walks the whole plan.
    if (!exception && !m_ending)
        m_wndPlanTree->HighlightCase(m_ExecuteMgr->CurrentStep().name);
    m_wndPlanTree->SetStatus(1, exception ? path : m_ExecuteMgr->CurrentStep().name);
    return opened ? Opened : NotOpened;
}

void CMainFrame::PostScriptEnd()
{
    OnFrameThread(this, [this] { OnScriptEnd(0); });
}

void CMainFrame::ToggleStepFlag()
{
    // The toolbar follows through the hooks' stepFlagChanged.
    RunHooks().SetStepFlag(!RunHooks().GetStepFlag());
}

void CMainFrame::ExpandPlan()
{
    OnFrameThread(this, [this] { m_wndPlanTree->ExpandAll(); });
}

ScriptStepInfo CMainFrame::CurrentStep()
{
    const sExecuteFileType step = m_ExecuteMgr->CurrentStep();
    ScriptStepInfo info;
    info.name = step.name;
    info.path = step.path;
    info.loop = step.index;
    info.loopCount = step.count;
    info.planRun = m_ExecuteMgr->IsPlanRun();
    return info;
}

// ---- Script host (this thread)

void CMainFrame::SetStatus(int code, const QString& text) { m_wndPlanTree->SetStatus(code, text); }

void CMainFrame::OnScriptEnd(int code)
{
    if (code != 0) {
        OnStop();
        return;
    }
    PostRunCommand(UI_CMD_SCRIPT_END);
}

// ---- Command line

// Timer 1: opens the file; a run asked for on the command line takes its
// snapshot here, on the window's thread, for the worker to start it.
void CMainFrame::OnCommandLineOpen()
{
    // Nobody may be there to answer a box for a file named to the program:
    // one that cannot be opened gets no box and no run; the output pane and
    // the run log say why.
    const CommandLineRequest request = m_commandLine;
    const auto unopened = [this, &request](RecordKind kind, const QString& why) {
        m_commandLine.autoRun = false;
        PublishCommandLine(m_commandLine);
        m_ExecuteMgr->ReportUnopenedFile(request.path, kind, why);
    };
    if (request.script) {
        SwitchToView(kEditorViewId);
        QFile script;
        QString why;
        if (!DiskPath::Open(script, StoredPath::Resolve(request.path), QIODevice::ReadOnly, &why)) {
            unopened(RecordKind::ScriptUnopened, why);
            return;
        }
        script.close();
        if (OpenScript(request.path) && request.autoRun)
            TakeScriptForRun();
    } else if (request.plan) {
        const PlanOpening opening = TryOpenPlan(request.path);
        if (!opening.opened) {
            unopened(opening.kind, opening.why);
            return;
        }
        if (request.autoRun)
            m_ExecuteMgr->PreparePlanRun(m_wndPlanTree->PlanTree(), m_wndPlanTree->PlanFile());
    }
}

void CMainFrame::OnCommandLineRun()
{
    if (m_commandLine.autoRun)
        PostRunCommand(UI_CMD_CONNECT);
}

// ---- Device removal

// A removal that names a handset of ours goes to the loss record, which
// hands it to SayLostHandset once, whichever part of the program saw the loss
// first.
void CMainFrame::OnDeviceRemoved(const DeviceRemoval& removal)
{
    const QByteArray serial = removal.serial.toUtf8();
    if (handsetloss::OurHandset(serial)) {
        handsetloss::Seen(serial);
        return;
    }
    HandleRemoval(removal);
}

namespace {

// Says a removal of a handset at once, on whatever thread saw it: the
// lines, the run log's record and, when a run is on, the stop of its step,
// so the loss stands in the step's log before its end and before every
// record the loss caused. True when the run is to stop for it. Reads only
// the device records, no window.
bool SayRemoval(const DeviceRemoval& removal)
{
    const bool running = g_DeviceState[0].nRunState.load() > UI_STATE_READY;
    HandsetLinkView links;
    // A plan whose cases link and unlink the handsets uses them between
    // its links as well: during a run a lost handset always counts.
    links.masterLinked = g_DeviceState[0].nLinked != 0 || running;
    links.masterPresent = g_DeviceState[0].nPresent != 0;
    links.slavePresent = g_DeviceState[1].nPresent != 0;
    links.masterSerial = QString::fromUtf8(g_DeviceState[0].szSerial);
    links.slaveSerial = QString::fromUtf8(g_DeviceState[1].szSerial);
    const RemovalAction action = DecideRemoval(removal, links);
    ConsoleTrace("OnDeviceRemoved serial=%s master=%s linked=%d stop=%d\n", qPrintable(removal.serial), qPrintable(links.masterSerial), int(links.masterLinked), int(action.stop));
    for (const QString& line : action.lines)
        COutputWnd::AddLogLine(TAB_LOG_REPORT, line);
    if (!action.stop)
        return false;
    // The run log says why the run ends here, not only that it stopped. A
    // loss after the run has ended belongs to no run: it is only said.
    ReportRecord record = RecordKinds::Make(RecordKind::HandsetLost);
    record.name = removal.serial.isEmpty() ? links.masterSerial : removal.serial;
    if (!COutputWnd::ReportInRun(record))
        ConsoleTrace("handset %s was lost after the run: said, not filed in its log\n", qPrintable(record.name));
    else if (running)
        COutputWnd::StopStep(false);
    return true;
}

} // namespace

bool CMainFrame::SayLostHandset(const QByteArray& serial)
{
    DeviceRemoval removal;
    removal.serial = QString::fromUtf8(serial);
    removal.lost = true;
    return SayRemoval(removal);
}

void CMainFrame::HandleRemoval(const DeviceRemoval& removal)
{
    if (SayRemoval(removal))
        StopForLoss();
}

void CMainFrame::StopForLoss()
{
    // Also between two plan steps, when the worker is on its way to the
    // next one: the stop is queued behind that and ends the plan. Handsets
    // lost in the same turn share one stop.
    if (m_lossStopQueued)
        return;
    m_lossStopQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_lossStopQueued = false;
        if (m_closed)
            return;
        // The script is stopped before the links are forgotten: a command it
        // sends in between would find them gone and read as an empty answer.
        OnStop();
        m_IfsMain.DeviceLink().HandsetLost();
    }, Qt::QueuedConnection);
}
