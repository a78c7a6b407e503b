#pragma once
#include "common/storedpath.h"
#include "output/recordkinds.h"
#include "plan/checktree.h"
#include "run/scriptrunner.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CIFSMain;
class CMFrameDoc;
class CPlanFile;
struct ReportRecord;
enum class RecordKind;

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
    void DivertBoxesWhenUnattended();

    CIFSMain& m_worker;
    IExecuteManager* m_pExecMgr;
    std::atomic<int> m_nState;
    int m_nNextState = 0;
    bool m_commandLineRun = false; // the script run is the one named on the command line
    bool m_boxesDiverted = false;
};

// One step of a run's schedule.
struct sExecuteFileType {
    enum Type { PlanStart = 0, PlanEnd = 1, SuiteStart = 2, SuiteEnd = 3, Script = 4 };
    QString name; // item name; for an exception script its path
    QString path; // absolute script path of a script step, else empty
    int type = PlanStart;
    int index = 0; // 1-based iteration of the item's own loop
    int count = 0; // the item's loop count
};

// What the manager needs of the main window. It calls these on the device
// worker's thread; the window carries them over to its own thread without
// making the worker wait, except where noted. The plan tree and the script a
// run uses reach the manager as snapshots the window hands over on its own
// thread (PrepareScriptRun, PreparePlanRun). The run's status and progress
// go out as the manager's signals.
class IExecuteHost {
public:
    virtual ~IExecuteHost() = default;
    // The load-next-script hand-over: the window opens the current step's
    // script (or the pending exception script) in the editor and marks its
    // case, while the worker waits at most `timeoutMs`. Refused: the open
    // script holds edits that could be kept nowhere, so it stays, and the
    // run stops before the step.
    enum HandOver { Opened, NotOpened, NoAnswer, Refused };
    virtual HandOver OpenNextScript(int timeoutMs) = 0;
    virtual void OnStop() = 0;                   // the window's Stop command
    virtual void PostScriptEnd() = 0;            // as if the running script had ended
    // Pause or go on at the next script line; the window then refreshes its
    // toolbar on its own thread.
    virtual void ToggleStepFlag() = 0;
    virtual void ExpandPlan() = 0;
};

// Runs single scripts and plans step by step, on the device worker thread.
class CSrcExecuteMgr : public QObject, public IExecuteManager {
    Q_OBJECT
public:
    using RunnerFactory = std::function<std::unique_ptr<IScriptRunner>(const QString& header)>;

    CSrcExecuteMgr(IExecuteHost& host, RunnerFactory makeRunner);
    ~CSrcExecuteMgr() override;

    // The window's thread, when Run is chosen (before it posts the run
    // command): writes the script's edits (when it has a name; a script
    // without edits is not written) and keeps its lines for the next
    // RunScript. Without it RunScript reads the saved file.
    void PrepareScriptRun(CMFrameDoc& document);
    // The window's thread, when Plan Run is chosen (or a plan is opened for a
    // command-line run): the schedule of the checked part of the tree, kept
    // for the next StartPlan. Without it StartPlan has nothing to run.
    void PreparePlanRun(const CCheckTree& tree, const CPlanFile& plan);

    // The window's thread: a script or plan named to the program (on the
    // command line, by a later start, or the plan restored at start) cannot
    // be opened; `why`, when given, says more (one or more lines). Nobody
    // may be there to read a box: the output pane says it in red, and a run
    // log records it under the kind.
    void ReportUnopenedFile(const QString& path, RecordKind kind, const QString& why = QString());

    int RunScript() override;
    int StartPlan() override;
    int NextStep() override;
    void RunCurrent() override;
    void RunException() override;
    void Stop(int report) override;
    void TogglePause() override;

    // A run's schedule holds at most this many steps (about 100 MB).
    static constexpr qint64 kMaxScheduleSteps = 1000000;
    // The schedule of the checked part of a plan tree; empty when it would
    // hold more than kMaxScheduleSteps.
    static std::vector<sExecuteFileType> BuildSchedule(const CCheckTree& tree, const CPlanFile& plan);
    // How many steps that schedule holds, counted without building it and
    // saturating at kMaxScheduleSteps + 1.
    static qint64 ScheduleSize(const CCheckTree& tree);

    // The user-function header of every script page.
    void BuildScriptHeader();
    QString Header() const { return m_header; }
    // Checks a script with the lint tool; 1 pass, 0 fail.
    int LintScript(const QString& scriptPath);
    // The "Debug Script" command (UI thread): save and lint, run nothing.
    void DebugScript();

    // What the script host reads at the end of a script.
    sExecuteFileType CurrentStep() const { return m_current; }
    bool IsPlanRun() const { return m_planRun; }
    const std::vector<sExecuteFileType>& Schedule() const { return m_schedule; }
    // The program ends, its worker gone: the schedules are left to the
    // process rather than freed step by step (ProgramEnd::LeaveToExit).
    void LeaveSchedulesToExit();

    static constexpr int kHandOverTimeoutMs = 3000;
    void SetHandOverTimeout(int ms) { m_handOverTimeoutMs = ms; }
    // A lint tool still running after this counts as a failed check.
    void SetLintTimeout(int ms) { m_lintTimeoutMs = ms; }

signals:
    // Emitted on the worker's thread, in the order of the run: the status
    // code and its text (the script's path or step), and each step's place
    // in its loop.
    void statusChanged(int code, const QString& text);
    void progressChanged(int type, int count, int index);

private:
    static qint64 SuiteSteps(const CCheckTree& tree, const QList<CCheckTree::Item>& items);
    static void BuildSuiteSteps(const CCheckTree& tree, const CPlanFile& plan, const QList<CCheckTree::Item>& items,
                                const QString& planRoot, StoredPath::Resolver& resolver, std::vector<sExecuteFileType>& out);
    void EnsureRunner();
    void Record(RecordKind kind, const QString& name, const QString& path, int loop, int count);
    void ReportStep(const sExecuteFileType& step);
    // What the window made of a step's script: the lines of its file, none
    // when it could not be opened (that is recorded), or a refusal.
    struct StepScript {
        std::optional<QStringList> lines;
        bool refused = false;
    };
    // Opens the step's script in the window and reads its lines from the
    // file.
    StepScript HandOverScript(const sExecuteFileType& step);
    // A step whose script cannot be run ends, and the run goes on; with
    // `stop` it ends as a stopped one, and so does the run.
    void EndUnrunStep(bool stop);
    // No case of the run follows the step begun last: the run is over once
    // it has ended.
    bool NoCaseFollows() const { return !m_planRun || m_cursor >= m_casesEnd; }
    int StartRunner(const QStringList& lines);

    IExecuteHost& m_host;
    RunnerFactory m_makeRunner;
    std::unique_ptr<IScriptRunner> m_runner;
    std::vector<sExecuteFileType> m_schedule;
    size_t m_cursor = 0;
    size_t m_casesEnd = 0; // one past the schedule's last case
    bool m_lastStep = false;
    bool m_planRun = false;
    sExecuteFileType m_current;
    QString m_header;
    int m_lintTimeoutMs = 60000;

    struct ScriptSnapshot {
        QString path;
        QStringList lines;
    };
    std::mutex m_snapshotLock; // the two snapshots cross from the window's thread
    std::optional<ScriptSnapshot> m_scriptSnapshot;
    std::optional<std::vector<sExecuteFileType>> m_planSnapshot;
    int m_handOverTimeoutMs = kHandOverTimeoutMs;
};
