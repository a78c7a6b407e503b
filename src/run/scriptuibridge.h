#pragma once
#include "run/runinterfaces.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class CInterruptibleWait;
class QObject;

// The main frame as the script engine's thread reaches it: every call is
// carried to the UI thread by a queued call, in the order it was made.
// Calls that answer (the loop count, the current step, a message box) wait
// for the UI thread on the calling thread's interruptible wait, so a stop
// ends them at once; the UI thread never waits for the engine.
class CScriptUiBridge : public IScriptFrame {
public:
    // uiContext: an object of the UI thread (the script host); frame: the
    // main frame, called on the UI thread (may be null); messageBox: shows a
    // box on the UI thread and returns when it is closed.
    CScriptUiBridge(QObject* uiContext, IScriptFrame* frame, std::function<void(const QString&)> messageBox);

    void OnScriptEnd(int code) override;
    void OnStop() override;
    // Line reports come for every script line: only the latest text of each
    // code is delivered, at most one delivery queued at a time. A page that
    // is stopped before its reports are delivered has them dropped: they
    // would come after the stop the window shows.
    void SetStatus(int code, const QString& text) override;
    // 0 when the run is stopped before the window answers.
    int GetLoopCount() override;
    // Empty when the run is stopped before the window answers.
    ScriptStepInfo CurrentStep() override;
    // Shows the box on the UI thread and waits until it is closed or the run
    // is stopped.
    void MessageBox(const QString& text);

private:
    // Runs `question` on the UI thread and waits for its answer; `fallback`
    // when the calling thread's wait is interrupted first.
    template <typename R>
    R Ask(std::function<R()> question, R fallback);
    void Post(std::function<void()> call);
    void FlushStatus();

    QPointer<QObject> m_ui;
    IScriptFrame* m_frame;
    std::function<void(const QString&)> m_messageBox;
    std::mutex m_statusLock;
    QMap<int, QString> m_status; // undelivered texts by code
    std::shared_ptr<CInterruptibleWait> m_statusRun; // the wait of the page that reported them
};
