#pragma once
#include "kxtextbuffer.h"
#include <QObject>
#include <atomic>
#include <functional>
#include <vector>

class QEventLoop;

// How a running script stops at its lines: the per-line hook the script host
// calls, the step flag, the wait for F5 (run on) and F10 (next line) and the
// wait while a device exception is handled. It works on the buffer's line
// flags only, so the script view shows the execution mark through the
// buffer's ordinary notifications.
//
// The waits run a nested event loop on the UI thread: everything else keeps
// being delivered (menus, timers, painting, typing), and F5 and F10 are taken
// application-wide by an event filter while a wait lasts.
class CScriptRunHooks : public QObject {
    Q_OBJECT
public:
    // What the hooks ask of the device worker.
    struct DeviceHooks {
        std::function<bool()> exceptionPending; // any device exception flag set
        std::function<bool()> exceptionActive;  // one device has both exception flags set
        std::function<bool()> connectCheck;     // devices still connected
    };

    // How often a wait looks at state other threads may change (the step
    // flag, the exception flags).
    static constexpr int kPollMilliseconds = 20;

    explicit CScriptRunHooks(CKxTextBuffer* buffer, QObject* parent = nullptr);
    ~CScriptRunHooks() override;

    void SetDeviceHooks(DeviceHooks hooks) { m_device = std::move(hooks); }

    // The hook before each script line (one-based; below 1 counts as 1).
    // 1: the line may run; 0: a device exception was pending.
    int OnScriptLine(int lineNumber);

    // Puts one generated script line into the script in place of the
    // selection (or at the cursor when selectionStart == selectionEnd), as one
    // "Paste" undo step; cursor gets the position after it. False when the
    // buffer cannot be edited.
    bool InsertScriptLine(const QByteArray& text, TextPos selectionStart, TextPos selectionEnd, CKxTextBufferListener* view, TextPos& cursor);
    // The text InsertScriptLine inserts: line breaks removed (CR LF pairs, then
    // LFs; a lone CR stays) and CR LF appended.
    static QByteArray ScriptLineText(QByteArray text);

    // The step flag: while set, every script line stops. Any thread may set
    // or clear it; clearing it ends a wait within one poll.
    bool GetStepFlag() const { return m_stepFlag.load(); }
    void SetStepFlag(bool step) { m_stepFlag.store(step); }
    bool IsWaiting() const { return !m_waits.empty(); }

    void WaitForStepKey();
    void WaitWhileException();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class WaitKind { StepKey, Exception };
    struct Wait {
        WaitKind kind;
        QEventLoop* loop;
    };
    void RunWait(WaitKind kind, const std::function<bool()>& finished);
    void ClearExecutionMark();

    CKxTextBuffer* m_buffer;
    DeviceHooks m_device;
    std::atomic<bool> m_stepFlag{false};
    std::vector<Wait> m_waits;
};
