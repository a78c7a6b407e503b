/*
 * Carries the engine thread's calls to the main frame onto the UI thread as queued calls on the
 * context object. Calls that need an answer go through Ask, which posts the question and waits on
 * the caller's interruptible wait. The wait ends when the UI thread stores the answer and wakes
 * it, or when a stop interrupts it and the fallback is returned. Status texts are merged per code,
 * delivered by one queued FlushStatus and tagged with the run's wait, so a stopped page's texts
 * are dropped.
 */
#include "run/scriptuibridge.h"

#include "common/interruptiblewait.h"

#include <QObject>
#include <QThread>
#include <memory>

CScriptUiBridge::CScriptUiBridge(QObject* uiContext, IScriptFrame* frame,
                                 std::function<void(const QString&)> messageBox)
    : m_ui(uiContext), m_frame(frame), m_messageBox(std::move(messageBox))
{
}

void CScriptUiBridge::Post(std::function<void()> call)
{
    // When the context object is gone, the call is dropped.
    if (m_ui)
        QMetaObject::invokeMethod(m_ui.data(), std::move(call), Qt::QueuedConnection);
}

template <typename R>
R CScriptUiBridge::Ask(std::function<R()> question, R fallback)
{
    if (!m_ui)
        return fallback;
    // On the UI thread the question runs directly: posting it and then waiting would block the
    // thread that must answer.
    if (QThread::currentThread() == m_ui->thread())
        return question();
    struct Answer {
        std::mutex lock;
        bool done = false;
        R value{};
    };
    // The answer is shared so the posted call can still write to it after Ask has returned the
    // fallback.
    auto answer = std::make_shared<Answer>();
    std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current();
    if (!wait)
        wait = std::make_shared<CInterruptibleWait>(); // a thread without a run: waits for the answer only
    Post([answer, wait, question = std::move(question)] {
        R value = question();
        {
            std::lock_guard<std::mutex> lock(answer->lock);
            answer->value = std::move(value);
            answer->done = true;
        }
        wait->Wake();
    });
    const bool answered = wait->WaitUntil([&answer] {
        std::lock_guard<std::mutex> lock(answer->lock);
        return answer->done;
    });
    // An interrupted wait returns false; the question may still run later, and its answer is
    // ignored.
    if (!answered)
        return fallback;
    std::lock_guard<std::mutex> lock(answer->lock);
    return answer->value;
}

void CScriptUiBridge::OnScriptEnd(int code)
{
    if (IScriptFrame* frame = m_frame)
        Post([frame, code] { frame->OnScriptEnd(code); });
}

void CScriptUiBridge::OnStop()
{
    if (IScriptFrame* frame = m_frame)
        Post([frame] { frame->OnStop(); });
}

void CScriptUiBridge::SetStatus(int code, const QString& text)
{
    if (!m_frame)
        return;
    std::shared_ptr<CInterruptibleWait> run = CInterruptibleWait::Current();
    bool queue = false;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        if (m_statusRun != run) {
            m_status.clear(); // what an earlier page left says nothing about this one
            m_statusRun = std::move(run);
        }
        // Only the report that finds the map empty posts a flush. Example: codes 1, 1, 2 reported
        // before the flush give one post that delivers the last text of 1 and the text of 2.
        queue = m_status.isEmpty();
        m_status[code] = text;
    }
    if (queue)
        Post([this] { FlushStatus(); });
}

void CScriptUiBridge::FlushStatus()
{
    QMap<int, QString> status;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        status.swap(m_status);
        // The page was stopped before the window took them: the stop is
        // reported after the page is stopped, and they must not overwrite it.
        if (m_statusRun && m_statusRun->IsInterrupted())
            return;
    }
    // A QMap delivers the texts in ascending code order.
    for (auto it = status.cbegin(); it != status.cend(); ++it)
        m_frame->SetStatus(it.key(), it.value());
}

int CScriptUiBridge::GetLoopCount()
{
    IScriptFrame* frame = m_frame;
    if (!frame)
        return 0;
    return Ask<int>([frame] { return frame->GetLoopCount(); }, 0);
}

ScriptStepInfo CScriptUiBridge::CurrentStep()
{
    IScriptFrame* frame = m_frame;
    if (!frame)
        return {};
    return Ask<ScriptStepInfo>([frame] { return frame->CurrentStep(); }, ScriptStepInfo{});
}

void CScriptUiBridge::MessageBox(const QString& text)
{
    if (!m_messageBox)
        return;
    Ask<bool>([box = m_messageBox, text] {
        box(text);
        return true;
    }, false);
}
