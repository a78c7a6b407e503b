#include "plan/runstate.h"
#include "common/consoletrace.h"
#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/ifsexcept.h"
#include "iface/ifsmain.h"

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
        for (DeviceState& d : g_DeviceState)
            d.nRunState = m_nState.load();
        ConsoleTrace("SetUIDispatcher::State::%d\n", m_nState.load());
        RunStateStep(cmd);
        if (changed)
            emit stateReported(m_nState);
    }
    return 1;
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
    if (TakeAutoRun(g_CommandLineRun.bScript))
        cmd = UI_CMD_SCRIPT_RUN;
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
