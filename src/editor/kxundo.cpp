// Undo groups: every edit records how to reverse itself; a group is undone
// and redone as one step.
#include "kxtextbuffer.h"

// The saved point is set to 0 together with the position, so UpdateModifiedAfterUndo treats the
// text as saved (for example, just after a load) until an edit moves the position. The open-group
// state is cleared as well.
void CKxTextBuffer::ResetUndo()
{
    m_undo.clear();
    m_undoPosition = 0;
    m_savedPosition = 0;
    m_undoLimit = kUndoLimit;
    m_undoGroupOpen = false;
    m_openGroupStart = -1;
    m_newUndoGroup = false;
}

// The text is inserted first and recorded only if that succeeds, so a failed insert leaves the
// history untouched. Outside an open group, the record gets a group of its own, opened and closed
// here. Inside an open group, it joins that group.
bool CKxTextBuffer::InsertText(CKxTextBufferListener* source, int line, int charIndex, const QByteArray& text, int& endLine, int& endChar, int action)
{
    const QByteArrayList pieces = SplitInsertedText(text);
    if (!InsertLinesNoUndo(source, line, charIndex, pieces, endLine, endChar))
        return false;
    const bool openedHere = !m_undoGroupOpen;
    if (openedHere)
        OpenUndoGroup(false);
    PushUndoRecord(true, TextPos{charIndex, line}, TextPos{endChar, endLine}, pieces, action);
    if (openedHere)
        CloseUndoGroup(source);
    return true;
}

// The removed lines are read before the delete, because Undo must insert exactly those bytes back.
// An empty or reversed range is refused and nothing is recorded.
bool CKxTextBuffer::DeleteText(CKxTextBufferListener* source, int startLine, int startChar, int endLine, int endChar, int action)
{
    if (!IsValidPosition(startLine, startChar) || !IsValidPosition(endLine, endChar)
        || !(TextPos{startChar, startLine} < TextPos{endChar, endLine}))
        return false;
    const QByteArrayList removed = GetTextLines(startLine, startChar, endLine, endChar);
    if (!DeleteTextNoUndo(source, startLine, startChar, endLine, endChar))
        return false;
    const bool openedHere = !m_undoGroupOpen;
    if (openedHere)
        OpenUndoGroup(false);
    PushUndoRecord(false, TextPos{startChar, startLine}, TextPos{endChar, endLine}, removed, action);
    if (openedHere)
        CloseUndoGroup(source);
    return true;
}

// With merge, the next record continues the group before it, unless the position is 0 and there is
// no group to continue. Without merge, the next record starts a new group. Groups do not nest.
void CKxTextBuffer::OpenUndoGroup(bool merge)
{
    Q_ASSERT(!m_undoGroupOpen);
    m_undoGroupOpen = true;
    m_openGroupStart = -1;
    m_newUndoGroup = !(merge && m_undoPosition > 0);
}

// The listener hears of the finished step only when a source is given and the newest record is the
// last one in the history, that is, when nothing has been undone since.
void CKxTextBuffer::CloseUndoGroup(CKxTextBufferListener* source)
{
    Q_ASSERT(m_undoGroupOpen);
    if (source && !m_undo.empty() && m_undoPosition == int(m_undo.size())) {
        m_newUndoGroup = true;
        const SUndoRecord& last = m_undo.back();
        source->AfterEditAction(last.action, last.GetText());
    }
    m_undoGroupOpen = false;
    m_openGroupStart = -1;
}

// Removes whole groups from the front until a new record fits under the
// limit. The group being built is never cut: undoing it must find its start.
// A group larger than the limit therefore stays whole until the next group
// begins.
void CKxTextBuffer::DropOldestGroups(bool newRecordStartsGroup)
{
    // A group that outgrows the limit (a Replace All) is kept whole; when it is
    // the only group left there is nothing to look for.
    if (!newRecordStartsGroup && m_openGroupStart == 0)
        return;
    // Each pass finds where the second group starts and erases everything before it. Example: with
    // a limit of 3, the history [A-start, a, B-start], and a new record that starts a group, next
    // is 2. Two records go, and the position and saved point drop by 2.
    while (int(m_undo.size()) >= m_undoLimit) {
        size_t next = 1;
        while (next < m_undo.size() && !m_undo[next].StartsGroup())
            ++next;
        // No later group starts and the new record continues the current group, so the oldest
        // group is the one being built, and it is kept.
        if (next == m_undo.size() && !newRecordStartsGroup)
            return; // the oldest group is the open one
        m_undo.erase(m_undo.begin(), m_undo.begin() + qsizetype(next));
        m_undoPosition -= int(next);
        if (m_openGroupStart >= 0)
            m_openGroupStart -= int(next);
        // A saved point inside the erased records becomes -1, so the text can no longer count as
        // saved.
        m_savedPosition = m_savedPosition >= int(next) ? m_savedPosition - int(next) : -1;
    }
}

void CKxTextBuffer::PushUndoRecord(bool isInsertion, TextPos start, TextPos end, QByteArrayList lines, int action)
{
    Q_ASSERT(m_undoGroupOpen);
    // A push after an undo discards the redo records. A saved point among them can never be
    // reached again, so it becomes -1.
    if (m_undoPosition < int(m_undo.size())) {
        if (m_savedPosition > m_undoPosition)
            m_savedPosition = -1; // the saved text was in the redo history
        m_undo.erase(m_undo.begin() + m_undoPosition, m_undo.end());
        if (m_openGroupStart >= int(m_undo.size()))
            m_openGroupStart = -1;
    }
    SUndoRecord record;
    record.flags = isInsertion ? uint32_t(SUndoRecord::UNDO_INSERT) : 0u;
    // The first record of an empty history always starts a group, which keeps the rule checked by
    // UndoStateConsistent that the front record starts a group.
    if (m_newUndoGroup || m_undo.empty()) {
        record.flags |= SUndoRecord::UNDO_BEGINGROUP;
        m_newUndoGroup = false;
    }
    DropOldestGroups(record.StartsGroup());
    // This is set after DropOldestGroups, so the index refers to the trimmed history.
    if (record.StartsGroup() && m_undoGroupOpen)
        m_openGroupStart = int(m_undo.size());
    // Example: the third record of a group gets 2. GetUndoLabel steps back by this offset to reach
    // the group's first record.
    record.groupOffset = record.StartsGroup() ? 0 : m_undo.back().groupOffset + 1;
    record.start = start;
    record.end = end;
    record.action = action;
    record.lines = std::move(lines);
    m_undo.push_back(std::move(record));
    m_undoPosition = int(m_undo.size());
}

bool CKxTextBuffer::UndoStateConsistent() const
{
    return m_initialized && !m_readOnly && m_undoPosition >= 0 && m_undoPosition <= int(m_undo.size())
        && (m_undo.empty() || m_undo.front().StartsGroup());
}

bool CKxTextBuffer::CanUndo() const
{
    return m_undoPosition > 0;
}

bool CKxTextBuffer::CanRedo() const
{
    return m_undoPosition < int(m_undo.size());
}

void CKxTextBuffer::UpdateModifiedAfterUndo()
{
    if (m_modified && m_savedPosition == m_undoPosition)
        MarkModified(false);
    else if (!m_modified && m_savedPosition != m_undoPosition)
        MarkModified(true);
}

// Records are reversed from the newest backwards until a group's first record has been reversed.
// Insertions are undone by deleting their range, and deletions by inserting their lines again. The
// cursor ends at the group's first change.
bool CKxTextBuffer::Undo(TextPos& cursor)
{
    if (!CanUndo() || !UndoStateConsistent())
        return false;
    for (;;) {
        const SUndoRecord& record = m_undo[size_t(--m_undoPosition)];
        if (record.IsInsertion()) {
            Q_ASSERT(GetTextLines(record.start.y, record.start.x, record.end.y, record.end.x) == record.lines);
            // An empty insertion has nothing to delete.
            if (record.start < record.end)
                DeleteTextNoUndo(nullptr, record.start.y, record.start.x, record.end.y, record.end.x);
            cursor = record.start;
        } else {
            int endLine = 0, endChar = 0;
            InsertLinesNoUndo(nullptr, record.start.y, record.start.x, record.lines, endLine, endChar);
            Q_ASSERT((TextPos{endChar, endLine} == record.end));
            cursor = record.end;
        }
        if (record.StartsGroup() || m_undoPosition == 0)
            break;
    }
    UpdateModifiedAfterUndo();
    return true;
}

bool CKxTextBuffer::Redo(TextPos& cursor)
{
    // Redo starts only at a group's first record and replays forward up to the next group start,
    // leaving the cursor after the last replayed change.
    if (!CanRedo() || !UndoStateConsistent() || !m_undo[size_t(m_undoPosition)].StartsGroup())
        return false;
    do {
        const SUndoRecord& record = m_undo[size_t(m_undoPosition)];
        if (record.IsInsertion()) {
            int endLine = 0, endChar = 0;
            InsertLinesNoUndo(nullptr, record.start.y, record.start.x, record.lines, endLine, endChar);
            cursor = record.end;
        } else {
            DeleteTextNoUndo(nullptr, record.start.y, record.start.x, record.end.y, record.end.x);
            cursor = record.start;
        }
        ++m_undoPosition;
    } while (m_undoPosition < int(m_undo.size()) && !m_undo[size_t(m_undoPosition)].StartsGroup());
    UpdateModifiedAfterUndo();
    return true;
}

bool CKxTextBuffer::GetUndoActionText(int action, QString& text) const
{
    // These are indexed by KxUndoAction code. Out of range, the function answers false and leaves
    // the text as it was.
    static const char* const texts[] = {"Unknown", "Paste", "Delete Selection", "Cut", "Typing", "Backspace",
                                        "Indent", "Drag And Drop", "Replace", "Delete", "Auto Indent"};
    if (action < 0 || action >= int(std::size(texts)))
        return false;
    text = QString::fromLatin1(texts[action]);
    return true;
}

QString CKxTextBuffer::GetUndoLabel() const
{
    QString text;
    if (!CanUndo())
        return text;
    const SUndoRecord& last = m_undo[size_t(m_undoPosition - 1)];
    // Example: at position 5, with the last record's offset 2, the label comes from record 2,
    // which starts the group.
    GetUndoActionText(m_undo[size_t(m_undoPosition - 1 - last.groupOffset)].action, text);
    return text;
}

QString CKxTextBuffer::GetRedoLabel() const
{
    QString text;
    // The record at the position is the start of the group a redo would replay.
    if (CanRedo())
        GetUndoActionText(m_undo[size_t(m_undoPosition)].action, text);
    return text;
}
