/*
 * Runs on two threads. The engine thread calls OnScriptLine before each script line; it checks the
 * device hooks, then the step flag and break points, and blocks in Hold on an interruptible wait.
 * Hold posts ShowHold to the UI thread, which installs or removes the application event filter and
 * places the execution mark. The filter turns F5 and F10 into SetStepFlag(false) and StepOnce,
 * which wake the hold through WakeHold. Buffer notifications move m_runLines with edits and recopy
 * the break-point lines under m_lock.
 */
#include "run/scriptrunhooks.h"
#include "common/consoletrace.h"
#include "common/interruptiblewait.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

// The hooks register as a view so edits reach OnBufferUpdate, then take the first break-point
// copy; a null buffer gets neither.
CScriptRunHooks::CScriptRunHooks(CKxTextBuffer* buffer, QObject* parent) : QObject(parent), m_buffer(buffer)
{
    if (m_buffer) {
        m_buffer->AddView(this);
        CopyBreakpoints();
    }
}

CScriptRunHooks::~CScriptRunHooks()
{
    // The filter is installed only while a hold is shown, so only then is there one to remove.
    if (m_shownHold != WaitKind::None && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_buffer)
        m_buffer->RemoveView(this);
}

void CScriptRunHooks::OnBufferUpdate(CKxTextBufferListener*, const CUpdateContext* context, unsigned bits, int)
{
    bool runLineWent = false;
    // A reset drops the line map and inserts move it; a delete also recopies the break points when
    // Delete returns true, as do flag, line-count and reset updates.
    if (bits & UPDATE_RESET)
        m_runLines.Drop();
    else if (const auto* insert = dynamic_cast<const CKxTextBuffer::CInsertContext*>(context))
        m_runLines.Insert(insert->m_start, insert->m_end);
    else if (const auto* erase = dynamic_cast<const CKxTextBuffer::CDeleteContext*>(context))
        runLineWent = m_runLines.Delete(erase->m_start, erase->m_end);
    if (runLineWent || (bits & (UPDATE_FLAGSONLY | UPDATE_LINECOUNT | UPDATE_RESET)))
        CopyBreakpoints();
    // A line break typed before the held statement leaves the mark on the
    // line it stays with: the mark follows the statement once every view
    // has been told of the edit.
    if (context && m_markedRunLine >= 0)
        QMetaObject::invokeMethod(this, [this] {
            // Checked again because the hold may have ended before this queued call runs.
            if (m_markedRunLine >= 0)
                PlaceExecutionMark();
        }, Qt::QueuedConnection);
}

void CScriptRunHooks::TakeRunLines()
{
    // With no initialized text the run takes an empty line list.
    m_runLines.Take(m_buffer && m_buffer->IsInitialized() ? m_buffer->SnapshotLines() : QByteArrayList());
    CopyBreakpoints();
}

void CScriptRunHooks::CopyBreakpoints()
{
    std::vector<int> lines;
    const int count = m_buffer->IsInitialized() ? m_buffer->GetLineCount() : 0;
    for (int i = 0; i < count; ++i)
        if (m_buffer->GetLineFlags(i) & LF_BREAKPOINT)
            lines.push_back(i);
    // Break points are read as editor lines and mapped to the run's lines, so the engine thread
    // compares them with the lines the script reports; the swap publishes the whole set under the
    // lock.
    lines = m_runLines.RunLinesOn(lines);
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
    StoreStepFlag(step);
    WakeHold();
}

void CScriptRunHooks::StoreStepFlag(bool step)
{
    // The exchange makes the signal fire only on a real change, even when several threads store
    // the same value.
    if (m_stepFlag.exchange(step) != step)
        emit stepFlagChanged();
}

void CScriptRunHooks::SetRunStatements(std::vector<int> lineStatements)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lineStatements = std::move(lineStatements);
}

void CScriptRunHooks::StepOnce()
{
    // WaitForStepKey remembers the count on entry, so any increment after that releases the hold.
    ++m_steps;
    WakeHold();
}

void CScriptRunHooks::WakeHold()
{
    // The wait is copied under the lock and woken outside it; the shared pointer keeps it alive
    // even if Hold resets m_hold meanwhile.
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
    // Example: lineNumber 0 or 1 gives index 0, and 12 gives 11.
    const int index = lineNumber < 1 ? 0 : lineNumber - 1;
    // A pending device exception comes first: stepping is cleared and the line waits out the
    // exception, then 0 is returned without a break-point check.
    if (m_device.exceptionPending && m_device.exceptionPending()) {
        StoreStepFlag(false);
        WaitWhileException();
        return 0;
    }
    if (m_device.connectCheck && !m_device.connectCheck()) {
        StoreStepFlag(false);
        return 0;
    }
    if (m_stepFlag || HasBreakpoint(index))
        WaitForStepKey(index);
    return 1;
}

void CScriptRunHooks::WaitForStepKey(int index)
{
    // Setting the flag makes a break-point hit keep stepping: the following lines stop too until
    // F5 clears it.
    StoreStepFlag(true);
    const unsigned steps = m_steps.load();
    // The count is taken before the hold, so an F10 pressed from here on ends it, as does clearing
    // the flag.
    Hold(WaitKind::StepKey, index, [this, steps] { return !m_stepFlag || m_steps.load() != steps; }, 0);
}

void CScriptRunHooks::WaitWhileException()
{
    ConsoleTrace(">>>>> SetWaitException Start \n");
    // It ends when an exception is active or none is pending any longer.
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
    // When already finished, no mark is shown and the filter is untouched.
    if (finished())
        return;
    // The engine's thread has the run's wait (a stop ends it); elsewhere the
    // hold ends only by the keys and commands.
    std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current();
    if (!wait)
        wait = std::make_shared<CInterruptibleWait>();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // It is published before the wait so WakeHold on another thread can reach it.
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
    // The filter is installed only on the change from no hold to a hold and removed on the
    // reverse, so it is never installed twice.
    if (app && (m_shownHold == WaitKind::None) != (kind == WaitKind::None)) {
        if (kind == WaitKind::None)
            app->removeEventFilter(this);
        else
            app->installEventFilter(this);
    }
    m_shownHold = kind;
    m_markedRunLine = markIndex;
    PlaceExecutionMark();
}

void CScriptRunHooks::PlaceExecutionMark()
{
    // The held statement's line as the edits since the run's start have
    // moved it; one whose text is gone gets no mark.
    const int line = m_runLines.EditorLine(m_markedRunLine);
    // A run line that edits removed, or one mapped past the buffer's end, clears the mark instead.
    if (!m_buffer || line < 0 || line >= m_buffer->GetLineCount()) {
        ClearExecutionMark();
        return;
    }
    if (m_buffer->FindLineWithFlag(LF_EXECUTION) != line)
        m_buffer->SetLineFlag(line, LF_EXECUTION, true, true);
}

// The mark may have moved with edited lines; it goes wherever it is.
void CScriptRunHooks::ClearExecutionMark()
{
    if (!m_buffer)
        return;
    // This repeats until no line has the flag, so every copy of the mark goes.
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
    // The override is only claimed; the action comes with the key press that follows.
    if (type == QEvent::ShortcutOverride)
        return true;
    // During an exception hold, F5 and F10 are swallowed and do nothing.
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
    // Example: "a\r\nb\nc\r" becomes "abc\r\r\n": the pair and the LF go, and the lone CR stays.
    text.replace("\r\n", "");
    text.replace('\n', "");
    text.append("\r\n");
    return text;
}
