// The run-state machine: turns the main frame's run-state commands into the
// connect and disconnect procedures and the execution manager's operations.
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
    // Clearing the shared flag as well means that, when both a script and a plan were asked for on
    // the command line, only the script is ever run, because ready checks the script first.
    g_CommandLineRun.bAutoRun = 0;
    kind = 0;
    return true;
}

// True only for the exact option text "2"; any other value sends a device exception down the stop
// path instead of to the exception script.
bool ExceptionScriptEnabled()
{
    return g_MFrameOption.Get(OPT_EXCEPTION_PROCESS) == QLatin1String("2");
}

} // namespace

void CIFSMain::Trace(const char* phrase)
{
    ConsoleTrace("====================> %s <====================\n", phrase);
}

// Runs steps until one leaves no next state, carrying cmd from step to step by reference. Once the
// state has changed, every later pass reports the state it ran. Example, a failing connect: device
// sets disconnect and init, init goes to ready, ready passes the disconnect to device, device
// disconnects and sets init, init goes to ready, and ready with no command ends the loop.
int CIFSMain::SetUIDispatcher(sCmdType msg)
{
    int cmd = msg.nRunCmd;
    bool changed = false;
    m_nNextState = m_nState;
    while (m_nNextState != 0) {
        if (m_nState != m_nNextState)
            changed = true;
        m_nState = m_nNextState;
        m_nNextState = 0;
        // Each device's run state follows the state about to run, before its step runs.
        for (DeviceState& d : g_DeviceState)
            d.nRunState = m_nState.load();
        ConsoleTrace("SetUIDispatcher::State::%d\n", m_nState.load());
        RunStateStep(cmd);
        if (changed)
            ReportState(m_nState);
    }
    return 1;
}

// One step of the current state; may set the next state and change cmd.
int CIFSMain::RunStateStep(int& cmd)
{
    // The manager is read once per step and every use checks it, so each case still runs without
    // one.
    IExecuteManager* mgr = m_pExecMgr;
    switch (m_nState.load()) {
    case UI_STATE_INIT:
        m_nNextState = UI_STATE_READY;
        break;

    case UI_STATE_DEVICE:
        if (cmd == UI_CMD_CONNECT) {
            if (Connect() == 1) {
                // When reporting the connected state fails, the link is closed again and the state
                // goes back through init.
                if (ReportState(UI_STATE_CONNECTED)) {
                    m_nNextState = UI_STATE_READY;
                } else {
                    Disconnect();
                    ReportState(UI_STATE_DISCONNECTED);
                    m_nNextState = UI_STATE_INIT;
                }
                cmd = UI_CMD_NONE;
            } else {
                // Through init and ready back here with a disconnect.
                cmd = UI_CMD_DISCONNECT;
                m_nNextState = UI_STATE_INIT;
            }
        } else if (cmd == UI_CMD_DISCONNECT) {
            Disconnect();
            ReportState(UI_STATE_DISCONNECTED);
            m_nNextState = UI_STATE_INIT;
            cmd = UI_CMD_NONE;
        } else {
            cmd = UI_CMD_NONE;
        }
        break;

    case UI_STATE_READY:
        // Any exception left from an earlier run is cleared each time ready runs, before a new run
        // can start.
        SetExceptionClear();
        // A command-line run takes precedence over the command received, and a script over a plan.
        if (TakeAutoRun(g_CommandLineRun.bScript)) {
            cmd = UI_CMD_SCRIPT_RUN;
            m_nNextState = UI_STATE_SCRIPT_RUN;
        } else if (TakeAutoRun(g_CommandLineRun.bPlan)) {
            cmd = UI_CMD_PLAN_RUN;
            m_nNextState = UI_STATE_PLAN_RUN;
        } else if (cmd == UI_CMD_CONNECT || cmd == UI_CMD_DISCONNECT) {
            // The window's Connect and Disconnect both go through the device state.
            m_nNextState = UI_STATE_DEVICE;
        } else if (cmd == UI_CMD_SCRIPT_RUN) {
            m_nNextState = UI_STATE_SCRIPT_RUN;
        } else if (cmd == UI_CMD_PLAN_RUN) {
            m_nNextState = UI_STATE_PLAN_RUN;
        }
        break;

    case UI_STATE_SCRIPT_RUN:
        switch (cmd) {
        case UI_CMD_DISCONNECT:
            m_nNextState = UI_STATE_READY; // ready passes the disconnect on
            break;
        case UI_CMD_STOP:
            if (mgr)
                mgr->Stop(1);
            m_nNextState = UI_STATE_READY;
            Trace("Stopped Script Edit Run Process");
            cmd = UI_CMD_NONE;
            break;
        case UI_CMD_SCRIPT_RUN:
            // On success the state stays script run with no next state, so the loop ends and waits
            // for the script's end or a stop, pause or disconnect.
            if (!mgr || mgr->RunScript() == 0) {
                if (mgr)
                    mgr->Stop(1);
                m_nNextState = UI_STATE_READY;
            }
            cmd = UI_CMD_NONE;
            break;
        case UI_CMD_SCRIPT_END:
            CheckDeviceExceptions();
            // Without the exception script, an exception is turned into a stop that the next pass,
            // still in script run, carries out.
            if (GetExceptionActive()) {
                if (ExceptionScriptEnabled()) {
                    SetExceptPopupClose();
                    if (mgr)
                        mgr->RunException();
                    Trace("ScrExceptionRun Script Edit Run Process");
                    m_nNextState = UI_STATE_READY;
                    cmd = UI_CMD_NONE;
                } else {
                    cmd = UI_CMD_STOP;
                    m_nNextState = UI_STATE_SCRIPT_RUN;
                }
            } else {
                // Either result of the next step ends the script run at ready; only the trace
                // differs.
                if (!mgr || mgr->NextStep() == 0)
                    Trace("Success Script Edit Run Process");
                else
                    Trace("ERROR ScrExePlanNext");
                m_nNextState = UI_STATE_READY;
                cmd = UI_CMD_NONE;
            }
            break;
        // Pause changes no state, so the loop ends after this pass.
        case UI_CMD_PAUSE:
            if (mgr)
                mgr->TogglePause();
            Trace("Pause Script Edit Run Process");
            cmd = UI_CMD_NONE;
            break;
        // Any other command leaves cmd and the state as they are and ends the loop.
        default:
            break;
        }
        break;

    case UI_STATE_PLAN_RUN:
        switch (cmd) {
        case UI_CMD_DISCONNECT:
            m_nNextState = UI_STATE_READY;
            break;
        case UI_CMD_STOP:
            if (mgr)
                mgr->Stop(1);
            m_nNextState = UI_STATE_READY;
            Trace("Stopped Script Plan Run Process");
            cmd = UI_CMD_NONE;
            break;
        case UI_CMD_PLAN_RUN:
            // Starting a plan feeds a script end straight into the next pass, which asks the
            // manager for the plan's next step.
            Trace("Started Script Plan Run Process");
            if (mgr)
                mgr->StartPlan();
            cmd = UI_CMD_SCRIPT_END;
            m_nNextState = UI_STATE_PLAN_RUN;
            break;
        case UI_CMD_SCRIPT_END:
            CheckDeviceExceptions();
            if (GetExceptionActive()) {
                // Unlike script run, the exception script here sets no next state, so the machine
                // stays in plan run.
                if (ExceptionScriptEnabled()) {
                    SetExceptPopupClose();
                    if (mgr)
                        mgr->RunException();
                    Trace("ScrExceptionRun Script Plan Run Process");
                    cmd = UI_CMD_NONE;
                } else {
                    cmd = UI_CMD_STOP;
                    m_nNextState = UI_STATE_PLAN_RUN;
                }
            } else if (!mgr || mgr->NextStep() == 0) {
                Trace("Finish Script Plan Run Process");
                cmd = UI_CMD_NONE;
                m_nNextState = UI_STATE_READY;
            } else {
                // The further step is run on the next pass with RunCurrent; the loop then ends and
                // waits for that step's script end.
                Trace("Next Script Plan Run Process");
                cmd = UI_CMD_PLAN_STEP;
                m_nNextState = UI_STATE_PLAN_RUN;
            }
            break;
        case UI_CMD_PLAN_STEP:
            if (mgr)
                mgr->RunCurrent();
            cmd = UI_CMD_NONE;
            break;
        case UI_CMD_PAUSE:
            if (mgr)
                mgr->TogglePause();
            Trace("Pause Script Plan Run Process");
            cmd = UI_CMD_NONE;
            break;
        default:
            break;
        }
        break;

    default:
        break;
    }
    return 1;
}
