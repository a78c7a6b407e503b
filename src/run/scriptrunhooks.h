#pragma once
#include "editor/kxtextbuffer.h"
#include "run/runlinemap.h"
#include "run/scripteditor.h"
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CInterruptibleWait;

// How a running script stops at its lines: the per-line hook the script host
// calls, the step flag, the hold until F5 (run on) or F10 (next line) and the
// hold while a device exception is handled. It works on the buffer's line
// flags only, so the script view shows the execution mark through the
// buffer's ordinary notifications.
//
// The object and its buffer belong to the UI thread; the hook runs on the
// script engine's thread. It decides there from the step flag and a copy of
// the break-point lines (kept in step with the buffer through its
// notifications), holds a line with the engine thread's interruptible wait
// (a stop of the run ends the hold at once) and reaches the buffer only by
// queued calls. A break point on a later line of a statement that spans
// lines (one of its own, not of a statement inside it) holds the run at
// that statement, whose first line gets the mark.
// While a line is held, F5 and F10 are taken application-wide by an event
// filter on the UI thread; nothing else waits there.
//
// The script may be edited while it runs: the run's lines are followed
// through the edits (CRunLineMap), so the mark and the break points stay on
// the statements they belong to.
//
// The buffer must outlive the hooks (they listen to it).
class CScriptRunHooks : public QObject, public IScriptEditor, private CKxTextBufferListener {
    Q_OBJECT
public:
    // What the hooks ask of the device worker, on the engine's thread.
    struct DeviceHooks {
        std::function<bool()> exceptionPending; // any device exception flag set
        std::function<bool()> exceptionActive;  // one device has both exception flags set
        std::function<bool()> connectCheck;     // devices still connected
    };

    // How often the exception hold looks at the device's flags (nobody
    // wakes it when they change).
    static constexpr int kPollMilliseconds = 20;

    explicit CScriptRunHooks(CKxTextBuffer* buffer, QObject* parent = nullptr);
    ~CScriptRunHooks() override;

    // Before a run; read on the engine's thread afterwards.
    void SetDeviceHooks(DeviceHooks hooks) { m_device = std::move(hooks); }

    // The hook before each script line (one-based; below 1 counts as 1), on
    // the engine's thread. 1: the line may run; 0: a device exception was
    // pending.
    int OnScriptLine(int lineNumber) override;

    // The step flag: while set, every script line stops. Any thread may set
    // or clear it; clearing it lets a held line run on at once (Continue,
    // Stop, the pause command's second press). Setting it (the pause
    // command) holds the next statement: a wait the run is in (a SetWait, a
    // poll's pause, a device's answer) takes its full time first, so the
    // script's timing and the handset see the same run as without a pause.
    bool GetStepFlag() const override { return m_stepFlag.load(); }
    void SetStepFlag(bool step) override;
    void SetRunStatements(std::vector<int> lineStatements) override;
    // UI thread: the buffer's text now is the text of the run that starts
    // (its lines are followed through later edits). A text loaded later
    // holds none of the run's lines.
    void TakeRunLines();
    // F10: the held line runs, the next one stops again. Any thread.
    void StepOnce();
    // A line is held (any thread).
    bool IsWaiting() const { return m_waiting.load(); }

    // A generated script line as the script view inserts it: line breaks
    // removed (CR LF pairs, then LFs; a lone CR stays) and CR LF appended.
    static QByteArray ScriptLineText(QByteArray text);

signals:
    // The step flag changed (on whatever thread changed it).
    void stepFlagChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class WaitKind { None, StepKey, Exception };
    void OnBufferUpdate(CKxTextBufferListener* source, const CUpdateContext* context, unsigned bits, int line) override;
    void StoreStepFlag(bool step);
    // The run's lines (from 0) that hold a break point, for the engine's thread.
    void CopyBreakpoints();
    // A break point on the line, or on a line that the statement reported
    // there holds (see SetRunStatements).
    bool HasBreakpoint(int index) const;
    void WaitForStepKey(int index);
    void WaitWhileException();
    // Holds the calling (engine) thread until `finished`; the UI thread shows
    // the hold (mark, key filter) by queued calls.
    void Hold(WaitKind kind, int markIndex, const std::function<bool()>& finished, int pollMs);
    void WakeHold();
    // UI thread.
    void ShowHold(WaitKind kind, int markIndex);
    void PlaceExecutionMark();
    void ClearExecutionMark();

    CKxTextBuffer* m_buffer;
    DeviceHooks m_device;
    std::atomic<bool> m_stepFlag{false};
    std::atomic<unsigned> m_steps{0}; // F10 presses
    std::atomic<bool> m_waiting{false};

    mutable std::mutex m_lock; // the three below
    std::vector<int> m_breakpoints; // sorted run line indexes, copied on the UI thread
    std::vector<int> m_lineStatements; // the statement that holds each line of the run's script
    std::shared_ptr<CInterruptibleWait> m_hold; // the wait of the held line

    CRunLineMap m_runLines; // UI thread
    WaitKind m_shownHold = WaitKind::None; // UI thread: the key filter is installed
    int m_markedRunLine = -1;              // UI thread: the run's line (from 0) of the shown hold
};
