#include "run/scriptrunhooks.h"
#include "common/consoletrace.h"
#include "common/interruptiblewait.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

CScriptRunHooks::CScriptRunHooks(CKxTextBuffer* buffer, QObject* parent) : QObject(parent), m_buffer(buffer)
{
    if (m_buffer) {
        m_buffer->AddView(this);
        CopyBreakpoints();
    }
}

CScriptRunHooks::~CScriptRunHooks()
{
    if (m_shownHold != WaitKind::None && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_buffer)
        m_buffer->RemoveView(this);
}

void CScriptRunHooks::OnBufferUpdate(CKxTextBufferListener*, const CUpdateContext*, unsigned bits, int)
{
    if (bits & (UPDATE_FLAGSONLY | UPDATE_LINECOUNT | UPDATE_RESET))
        CopyBreakpoints();
}

void CScriptRunHooks::CopyBreakpoints()
{
    std::vector<int> lines;
    const int count = m_buffer->IsInitialized() ? m_buffer->GetLineCount() : 0;
    for (int i = 0; i < count; ++i)
        if (m_buffer->GetLineFlags(i) & LF_BREAKPOINT)
            lines.push_back(i);
    std::lock_guard<std::mutex> lock(m_lock);
    m_breakpoints.swap(lines);
}

bool CScriptRunHooks::HasBreakpoint(int index) const
{
    // A break point holds where its line is, or at the statement that holds
    // its line.
    const int line = index + 1;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const int bp : m_breakpoints)
        if (bp == index || (size_t(bp) < m_lineStatements.size() && m_lineStatements[size_t(bp)] == line))
            return true;
    return false;
}

void CScriptRunHooks::SetStepFlag(bool step)
{
    m_stepFlag.store(step);
    WakeHold();
}

void CScriptRunHooks::SetRunStatements(std::vector<int> lineStatements)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lineStatements = std::move(lineStatements);
}

void CScriptRunHooks::StepOnce()
{
    ++m_steps;
    WakeHold();
}

void CScriptRunHooks::WakeHold()
{
    std::shared_ptr<CInterruptibleWait> hold;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        hold = m_hold;
    }
    if (hold)
        hold->Wake();
}

int CScriptRunHooks::OnScriptLine(int lineNumber)
{
    const int index = lineNumber < 1 ? 0 : lineNumber - 1;
    if (m_device.exceptionPending && m_device.exceptionPending()) {
        m_stepFlag = false;
        WaitWhileException();
        return 0;
    }
    if (m_device.connectCheck && !m_device.connectCheck()) {
        m_stepFlag = false;
        return 0;
    }
    if (m_stepFlag || HasBreakpoint(index))
        WaitForStepKey(index);
    return 1;
}

void CScriptRunHooks::WaitForStepKey(int index)
{
    m_stepFlag = true;
    const unsigned steps = m_steps.load();
    Hold(WaitKind::StepKey, index, [this, steps] { return !m_stepFlag || m_steps.load() != steps; }, 0);
}

void CScriptRunHooks::WaitWhileException()
{
    ConsoleTrace(">>>>> SetWaitException Start \n");
    Hold(WaitKind::Exception, -1, [this] {
        if (m_device.exceptionActive && m_device.exceptionActive()) {
            ConsoleTrace(">>>>> SetWaitException End GetExceptionActive\n");
            return true;
        }
        if (!m_device.exceptionPending || !m_device.exceptionPending()) {
            ConsoleTrace(">>>>> SetWaitException End GetExceptionChcek\n");
            return true;
        }
        return false;
    }, kPollMilliseconds);
}

void CScriptRunHooks::Hold(WaitKind kind, int markIndex, const std::function<bool()>& finished, int pollMs)
{
    if (finished())
        return;
    // The engine's thread has the run's wait (a stop ends it); elsewhere the
    // hold ends only by the keys and commands.
    std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current();
    if (!wait)
        wait = std::make_shared<CInterruptibleWait>();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_hold = wait;
    }
    // Shown before it counts as held: whoever sees IsWaiting finds the mark queued.
    QMetaObject::invokeMethod(this, [this, kind, markIndex] { ShowHold(kind, markIndex); }, Qt::QueuedConnection);
    m_waiting = true;
    wait->WaitUntil(finished, pollMs);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_hold.reset();
    }
    m_waiting = false;
    QMetaObject::invokeMethod(this, [this] { ShowHold(WaitKind::None, -1); }, Qt::QueuedConnection);
}

void CScriptRunHooks::ShowHold(WaitKind kind, int markIndex)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && (m_shownHold == WaitKind::None) != (kind == WaitKind::None)) {
        if (kind == WaitKind::None)
            app->removeEventFilter(this);
        else
            app->installEventFilter(this);
    }
    m_shownHold = kind;
    if (kind == WaitKind::None) {
        ClearExecutionMark();
        return;
    }
    // The script may have been edited while it ran: a line past the end gets no mark.
    if (m_buffer && markIndex >= 0 && markIndex < m_buffer->GetLineCount())
        m_buffer->SetLineFlag(markIndex, LF_EXECUTION, true, true);
}

// Lines edited during the hold may have moved the mark; remove it wherever it is.
void CScriptRunHooks::ClearExecutionMark()
{
    if (!m_buffer)
        return;
    while (m_buffer->FindLineWithFlag(LF_EXECUTION) >= 0)
        m_buffer->SetLineFlag(-1, LF_EXECUTION, false, false);
}

bool CScriptRunHooks::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_shownHold == WaitKind::None || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_F5 && key != Qt::Key_F10)
        return QObject::eventFilter(watched, event);
    event->accept(); // as a shortcut override: keeps F5 and F10 from the frame's shortcuts
    if (type == QEvent::ShortcutOverride)
        return true;
    if (m_shownHold == WaitKind::StepKey) {
        if (key == Qt::Key_F5)
            SetStepFlag(false);
        else
            StepOnce();
    }
    return true;
}

QByteArray CScriptRunHooks::ScriptLineText(QByteArray text)
{
    text.replace("\r\n", "");
    text.replace('\n', "");
    text.append("\r\n");
    return text;
}
