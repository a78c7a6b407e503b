/*
 * Stops a running script at its lines and lets the user step it. OnScriptLine looks at the device
 * hooks first, then at the step flag and the line's breakpoint flag. When it stops, it marks the
 * line with LF_EXECUTION and blocks in a nested event loop until F10 or F5 arrives. RunWait keeps
 * a stack of waits in m_waits, installs the application event filter only for the outermost one,
 * and polls its end condition every kPollMilliseconds. eventFilter answers only the innermost
 * wait, so nested waits end in reverse order. InsertScriptLine is a separate editing helper: it
 * replaces the selection with one CR LF terminated line as a single undo group.
 */
#include "scriptrunhooks.h"
#include "common/consoletrace.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

CScriptRunHooks::CScriptRunHooks(CKxTextBuffer* buffer, QObject* parent) : QObject(parent), m_buffer(buffer) {}

CScriptRunHooks::~CScriptRunHooks()
{
    // The application-wide filter is installed only while a wait is on the stack, so it only has
    // to be taken off here when the object goes away with waits still open.
    if (!m_waits.empty() && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

int CScriptRunHooks::OnScriptLine(int lineNumber)
{
    const int index = lineNumber < 1 ? 0 : lineNumber - 1;
    // A pending device exception comes before everything else: stepping is cancelled and the hook
    // blocks until the exception is active or gone, then returns 0.
    if (m_device.exceptionPending && m_device.exceptionPending()) {
        m_stepFlag = false;
        WaitWhileException();
        return 0;
    }
    // A lost connection also cancels stepping, but it returns 0 at once without waiting.
    if (m_device.connectCheck && !m_device.connectCheck()) {
        m_stepFlag = false;
        return 0;
    }
    // The script may have been edited while it ran: a line past the end has
    // no flags and gets no mark.
    const bool lineExists = m_buffer && index < m_buffer->GetLineCount();
    const bool breakpoint = lineExists && (m_buffer->GetLineFlags(index) & LF_BREAKPOINT);
    // The mark is set before the wait so the view shows the stopped line, and removed after it.
    if (m_stepFlag || breakpoint) {
        if (lineExists)
            m_buffer->SetLineFlag(index, LF_EXECUTION, true, true);
        WaitForStepKey();
        ClearExecutionMark();
    }
    return 1;
}

// Lines edited during the wait may have moved the mark; remove it wherever it is.
void CScriptRunHooks::ClearExecutionMark()
{
    if (!m_buffer)
        return;
    while (m_buffer->FindLineWithFlag(LF_EXECUTION) >= 0)
        m_buffer->SetLineFlag(-1, LF_EXECUTION, false, false);
}

void CScriptRunHooks::WaitForStepKey()
{
    // Setting the flag does two things: the next line stops too (F10), and the wait gets its end
    // condition. F5, or another thread clearing the flag, ends it.
    m_stepFlag = true;
    RunWait(WaitKind::StepKey, [this] { return !m_stepFlag; });
}

void CScriptRunHooks::WaitWhileException()
{
    ConsoleTrace(">>>>> SetWaitException Start \n");
    RunWait(WaitKind::Exception, [this] {
        if (m_device.exceptionActive && m_device.exceptionActive()) {
            ConsoleTrace(">>>>> SetWaitException End GetExceptionActive\n");
            return true;
        }
        if (!m_device.exceptionPending || !m_device.exceptionPending()) {
            ConsoleTrace(">>>>> SetWaitException End GetExceptionChcek\n");
            return true;
        }
        return false;
    });
}

void CScriptRunHooks::RunWait(WaitKind kind, const std::function<bool()>& finished)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object, or with the condition already met, nothing is set up and the
    // call returns at once.
    if (!app || finished())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished())
            loop.quit();
    });
    // Nested waits share the one filter; popping the last wait removes it.
    if (m_waits.empty())
        app->installEventFilter(this);
    m_waits.push_back(Wait{kind, &loop});
    poll.start();
    loop.exec();
    m_waits.pop_back();
    if (m_waits.empty())
        app->removeEventFilter(this);
}

bool CScriptRunHooks::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_waits.empty() || (type != QEvent::KeyPress && type != QEvent::ShortcutOverride))
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_F5 && key != Qt::Key_F10)
        return QObject::eventFilter(watched, event);
    // Accepting a ShortcutOverride makes Qt deliver the key as a plain KeyPress, which the next
    // branch then consumes.
    event->accept(); // as a shortcut override: keeps F5 and F10 from the frame's shortcuts
    if (type == QEvent::ShortcutOverride)
        return true;
    // Only the innermost wait answers. F10 quits and leaves m_stepFlag set, so the next line stops
    // again; F5 clears the flag first, so the script runs on. During an exception wait both keys
    // are swallowed and do nothing.
    const Wait& wait = m_waits.back();
    if (wait.kind == WaitKind::StepKey) {
        if (key == Qt::Key_F5)
            m_stepFlag = false;
        wait.loop->quit();
    }
    return true;
}

QByteArray CScriptRunHooks::ScriptLineText(QByteArray text)
{
    // For example "a\r\nb\n" becomes "ab" and then "ab\r\n"; "a\rb" keeps its CR and becomes
    // "a\rb\r\n".
    text.replace("\r\n", "");
    text.replace('\n', "");
    text.append("\r\n");
    return text;
}

bool CScriptRunHooks::InsertScriptLine(const QByteArray& text, TextPos selectionStart, TextPos selectionEnd, CKxTextBufferListener* view, TextPos& cursor)
{
    if (!m_buffer || !m_buffer->IsInitialized() || m_buffer->IsReadOnly())
        return false;
    // The two selection ends may come in either order.
    const TextPos from = std::min(selectionStart, selectionEnd);
    const TextPos to = std::max(selectionStart, selectionEnd);
    if (!m_buffer->IsValidPosition(from.y, from.x) || !m_buffer->IsValidPosition(to.y, to.x))
        return false;
    // The delete and the insert share one undo group, so a single undo removes the line and brings
    // the selected text back.
    m_buffer->OpenUndoGroup(false);
    if (from < to)
        m_buffer->DeleteText(view, from.y, from.x, to.y, to.x, UNDO_DELETE_SELECTION);
    int endLine = from.y, endChar = from.x;
    m_buffer->InsertText(view, from.y, from.x, ScriptLineText(text), endLine, endChar, UNDO_PASTE);
    m_buffer->CloseUndoGroup(view);
    // TextPos is {x, y}; after the appended CR LF the cursor lands at column 0 of the following
    // line.
    cursor = TextPos{endChar, endLine};
    return true;
}
