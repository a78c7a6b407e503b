#pragma once
#include <QObject>

#include <atomic>

class CIFSMain;

// What the run-state machine uses of the execution manager; every call
// comes from the device worker's thread.
class IExecuteManager {
public:
    virtual ~IExecuteManager() = default;
    // 0 when the run is refused (script not saved, lint failed).
    virtual int RunScript() = 0;
    virtual int StartPlan() = 0;
    // 1 with the next script step current, 0 at the end of the schedule.
    virtual int NextStep() = 0;
    virtual void RunCurrent() = 0;
    virtual void RunException() = 0;
    virtual void Stop(int log) = 0;
    virtual void TogglePause() = 0;
};

// The run-state machine (connect, run, stop, pause). It runs the device
// worker's thread (Serve is the body the worker is started on), so the
// worker owns the run state: the window posts each run-state command to the
// worker's mailbox, and the machine turns it into the connect and
// disconnect procedures and the execution manager's operations. Each state
// it reports goes out as stateReported, on the thread that changed it.
class CRunState : public QObject {
    Q_OBJECT
public:
    CRunState(CIFSMain& worker, IExecuteManager* manager);

    // The worker thread's body: opens the worker, handles every run-state
    // command it is given until the worker stops, and closes it.
    void Serve();
    // Handles one run-state command on the caller's thread: the worker's,
    // or a test's while no worker serves. The state is the worker's alone
    // (GetState reads it from any thread).
    int SetUIDispatcher(int cmd);
    int GetState() const { return m_nState.load(); }

signals:
    // A run state, or the codes 3 / 5 when the handsets were linked or
    // unlinked.
    void stateReported(int code);

private:
    void Trace(const QByteArray& phrase);
    void TraceRun(const char* verb);

    // One step walks a table of (state, command) rows to one of these
    // handlers; each may set the next state and cmd.
    int RunStateStep(int& cmd);
    template <int State>
    void GoTo(int&) { m_nNextState = State; }
    void ConnectDevice(int& cmd);
    void DisconnectDevice(int& cmd);
    void DropCmd(int& cmd);
    void EnterReady(int& cmd);
    void StartScript(int& cmd);
    void StartPlan(int& cmd);
    void StepPlan(int& cmd);
    void StopRun(int& cmd);
    void PauseRun(int& cmd);
    void EndScript(int& cmd);

    CIFSMain& m_worker;
    IExecuteManager* m_pExecMgr;
    std::atomic<int> m_nState;
    int m_nNextState = 0;
};
