/*
 * Implements the editor's text model: a vector of lines with flag words, the list of attached
 * views, and edit primitives that keep no undo record. Each edit first checks that the buffer is
 * initialised, not read-only, and given valid positions. It then changes m_lines, sets
 * m_textChanged, and tells every view through NotifyViews, passing an insert or delete context
 * that describes how held positions move. Finally it marks the buffer modified. Lines of a loaded
 * file may point into m_fileBytes; Lasting turns such a line into an array that keeps that storage
 * alive. ClearAll must run before destruction.
 */
#include "kxtextbuffer.h"
#include <cstring>
#include "common/consoletrace.h"
#include "common/scripttextcodec.h"
#include <algorithm>

CKxTextBuffer::~CKxTextBuffer()
{
    // The owner must call ClearAll first. This check is only a debug assertion.
    Q_ASSERT(!m_initialized);
}

void CKxTextBuffer::CInsertContext::AdjustPoint(TextPos& p) const
{
    // Points before the start, or exactly at it, stay put, so a cursor at the insertion point ends
    // up before the inserted text. For example, inserting "ab" at (2,0) gives an end of (4,0): a
    // point at (2,0) stays, and a point at (5,0) goes to (7,0).
    if (p.y < m_start.y || (p.y == m_start.y && p.x <= m_start.x))
        return;
    if (p.y > m_start.y) {
        // On a later line only the line number shifts, by the number of added lines.
        p.y += m_end.y - m_start.y;
        return;
    }
    // The column is measured from the start and re-based at the end. For example, inserting
    // "x\nyz" at (3,1) gives an end of (2,2), and a point at (5,1) goes to (4,2).
    p = TextPos{m_end.x + (p.x - m_start.x), m_end.y};
}

void CKxTextBuffer::CDeleteContext::AdjustPoint(TextPos& p) const
{
    if (p.y < m_start.y)
        return;
    // Lines after the deleted range move up by the number of removed line breaks.
    if (p.y > m_end.y) {
        p.y -= m_end.y - m_start.y;
        return;
    }
    // A point at or after the end on the end line joins the start line. For example, deleting
    // (2,1)..(4,3) moves a point at (6,3) to (4,1).
    if (p.y == m_end.y && p.x >= m_end.x) {
        p = TextPos{m_start.x + (p.x - m_end.x), m_start.y};
        return;
    }
    // A point still inside the removed range collapses to its start. Points on the start line at
    // or before the start column are untouched.
    if (p.y > m_start.y || p.x > m_start.x)
        p = m_start;
}

bool CKxTextBuffer::InitEmpty(int crlfMode)
{
    // The call is refused on a buffer already initialised, on one that still holds lines, or for
    // an unknown line-end mode.
    if (m_initialized || !m_lines.empty() || !IsCRLFMode(crlfMode))
        return false;
    m_lines.push_back(SLineInfo{});
    m_initialized = true;
    m_readOnly = false;
    m_modified = false;
    m_crlfMode = crlfMode;
    m_reading = StoredEncoding::Utf8;
    m_readingChosen = false;
    m_bytesStamp = {};
    m_diskVersion = {};
    m_textChanged = false;
    m_toldReadingDeleted = false;
    ResetUndo();
    // UPDATE_RESET with line -1 tells views the whole text was replaced, and no context is given
    // for moving positions.
    NotifyViews(nullptr, nullptr, UPDATE_RESET, -1);
    return true;
}

void CKxTextBuffer::ClearAll()
{
    m_lines.clear();
    // shrink_to_fit releases the line storage itself, not just its contents.
    m_lines.shrink_to_fit();
    m_undo.clear();
    m_fileBytes = QByteArray(); // last: no line nor undo record points into it
    m_undoPosition = 0;
    m_savedPosition = 0;
    m_undoGroupOpen = false;
    m_openGroupStart = -1;
    m_newUndoGroup = false;
    // Clearing this satisfies the destructor's assertion.
    m_initialized = false;
}

void CKxTextBuffer::SetCRLFMode(int mode)
{
    // An unknown mode is ignored silently and the current mode is kept.
    if (IsCRLFMode(mode))
        m_crlfMode = mode;
}

void CKxTextBuffer::MarkModified(bool modified)
{
    m_modified = modified;
}

QByteArrayList CKxTextBuffer::SnapshotLines() const
{
    QByteArrayList lines;
    lines.reserve(qsizetype(m_lines.size()));
    for (const SLineInfo& line : m_lines)
        lines.append(Lasting(line.text));
    return lines;
}

QByteArray CKxTextBuffer::Lasting(const QByteArray& text) const
{
    // The subtraction is unsigned, so a pointer before the file data wraps to a huge value and one
    // comparison tests both bounds. An edited or built line, which has its own storage, is
    // returned as is.
    const quintptr offset = quintptr(text.constData()) - quintptr(m_fileBytes.constData());
    if (offset >= quintptr(m_fileBytes.size()))
        return text;
    // A slice that holds a reference to the file's storage: it outlives the
    // buffer, and a write to it copies first while anything else shares it.
    QByteArray file = m_fileBytes;
    // The data pointer is copied from the file's array, and only its start and length are narrowed
    // to the line. The shared storage header stays the same, so the reference count keeps the file
    // bytes alive.
    QByteArray::DataPointer slice = file.data_ptr();
    slice.ptr += offset;
    slice.size = text.size();
    return QByteArray(std::move(slice));
}

bool CKxTextBuffer::IsValidPosition(int line, int charIndex) const
{
    // charIndex may equal the line length, which is the position after the last byte.
    return line >= 0 && line < GetLineCount() && charIndex >= 0 && charIndex <= GetLineLength(line);
}

QByteArrayList CKxTextBuffer::GetTextLines(int startLine, int startChar, int endLine, int endChar) const
{
    QByteArrayList pieces;
    if (startLine == endLine) {
        pieces.append(m_lines[size_t(startLine)].text.mid(startChar, endChar - startChar));
        return pieces;
    }
    // The range is split into the first line from startChar, whole middle lines, and the last line
    // up to endChar; the caller joins the pieces.
    pieces.append(m_lines[size_t(startLine)].text.mid(startChar));
    for (int i = startLine + 1; i < endLine; ++i)
        pieces.append(m_lines[size_t(i)].text);
    pieces.append(m_lines[size_t(endLine)].text.left(endChar));
    return pieces;
}

QByteArray CKxTextBuffer::GetText(int startLine, int startChar, int endLine, int endChar, const QByteArray& lineEnd) const
{
    // An invalid or reversed range gives an empty array.
    if (!IsValidPosition(startLine, startChar) || !IsValidPosition(endLine, endChar)
        || TextPos{endChar, endLine} < TextPos{startChar, startLine})
        return QByteArray();
    // An empty lineEnd falls back to CRLF. For example, lines "abcd" and "efgh" with range
    // (0,2)..(1,3) and lineEnd "\n" give "cd\nefg".
    return GetTextLines(startLine, startChar, endLine, endChar).join(lineEnd.isEmpty() ? QByteArray("\r\n") : lineEnd);
}

int CKxTextBuffer::FindLineWithAnyFlag(uint32_t mask) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].flags & mask)
            return int(i);
    return -1;
}

int CKxTextBuffer::FlagBitIndex(uint32_t flag)
{
    // flag & (flag - 1) clears the lowest set bit, so anything but a single bit returns -1.
    if (flag == 0 || (flag & (flag - 1)) != 0)
        return -1;
    int bit = 0;
    // The loop shifts until only the top bit remains; 0x00020000 gives 17.
    while ((flag >> bit) != 1)
        ++bit;
    return bit;
}

int CKxTextBuffer::FindLineWithFlag(uint32_t flag) const
{
    return FlagBitIndex(flag) < 0 ? -1 : FindLineWithAnyFlag(flag);
}

void CKxTextBuffer::SetLineFlag(int line, uint32_t flag, bool set, bool moveFromOtherLine)
{
    if (!m_initialized || FlagBitIndex(flag) < 0)
        return;
    // Line -1 can only clear a flag, so a set request on -1 is ignored. The clear acts on the
    // first line holding the flag.
    if (line == -1) {
        if (set)
            return;
        line = FindLineWithFlag(flag);
        if (line < 0)
            return;
        moveFromOtherLine = false;
    }
    if (line < 0 || line >= GetLineCount())
        return;
    const uint32_t oldFlags = m_lines[size_t(line)].flags;
    const uint32_t newFlags = set ? (oldFlags | flag) : (oldFlags & ~flag);
    // When the flag is already in the requested state, nothing changes and no view is told.
    if (newFlags == oldFlags)
        return;
    if (moveFromOtherLine && set) {
        // The target line does not yet hold the flag, so any line found here is another line. That
        // line is cleared and notified before the target.
        const int other = FindLineWithFlag(flag);
        if (other >= 0) {
            m_lines[size_t(other)].flags &= ~flag;
            NotifyViews(nullptr, nullptr, UPDATE_SINGLELINE | UPDATE_FLAGSONLY, other);
        }
    }
    m_lines[size_t(line)].flags = newFlags;
    NotifyViews(nullptr, nullptr, UPDATE_SINGLELINE | UPDATE_FLAGSONLY, line);
}

int CKxTextBuffer::FindNextBreakpointLine(int line) const
{
    const int count = GetLineCount();
    if (line < 0 || line >= count)
        return -1;
    const int from = (m_lines[size_t(line)].flags & LF_BREAKPOINT) ? line + 1 : line;
    for (int i = from; i < count; ++i)
        if (m_lines[size_t(i)].flags & LF_BREAKPOINT)
            return i;
    for (int i = 0; i < count; ++i)
        if (m_lines[size_t(i)].flags & LF_BREAKPOINT)
            return i;
    return -1;
}

int CKxTextBuffer::FindPrevBreakpointLine(int line) const
{
    const int count = GetLineCount();
    if (line < 0 || line >= count)
        return -1;
    // This mirrors the forward search: it starts before a breakpoint line and wraps to the bottom.
    const int from = (m_lines[size_t(line)].flags & LF_BREAKPOINT) ? line - 1 : line;
    for (int i = from; i >= 0; --i)
        if (m_lines[size_t(i)].flags & LF_BREAKPOINT)
            return i;
    for (int i = count - 1; i >= 0; --i)
        if (m_lines[size_t(i)].flags & LF_BREAKPOINT)
            return i;
    return -1;
}

QByteArrayList SplitInsertedText(const QByteArray& text)
{
    QByteArrayList pieces;
    // Everything from the first zero byte on is ignored.
    const qsizetype zero = text.indexOf('\0');
    const qsizetype size = zero < 0 ? text.size() : zero;
    const char* data = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n' && c != '\a')
            continue;
        pieces.append(QByteArray(data + start, i - start));
        // A CR directly followed by LF consumes both, so CRLF makes one break.
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The last piece always follows the final break, even when empty. For example, "a\r\nb\n"
    // gives "a", "b" and "", which is one more piece than there are breaks.
    pieces.append(QByteArray(data + start, size - start));
    return pieces;
}

bool CKxTextBuffer::InsertTextNoUndo(CKxTextBufferListener* source, int line, int charIndex, const QByteArray& text, int& endLine, int& endChar)
{
    return InsertLinesNoUndo(source, line, charIndex, SplitInsertedText(text), endLine, endChar);
}

bool CKxTextBuffer::InsertLinesNoUndo(CKxTextBufferListener* source, int line, int charIndex, const QByteArrayList& pieces, int& endLine, int& endChar)
{
    if (!m_initialized || m_readOnly || !IsValidPosition(line, charIndex) || pieces.isEmpty())
        return false;
    QByteArray& first = m_lines[size_t(line)].text;
    if (pieces.size() == 1) {
        // Within the line: the bytes after the insertion move in place, and
        // the line grows with room to spare, so typing into a long line
        // costs no copy of it.
        const QByteArray& piece = pieces.front();
        const qsizetype oldSize = first.size();
        const qsizetype newSize = oldSize + piece.size();
        // The line grows with an eighth to spare. For example, a full 800-byte line gaining one
        // byte reserves 901.
        if (newSize > first.capacity())
            first.reserve(newSize + newSize / 8);
        first.resize(newSize);
        char* bytes = first.data();
        // The regions overlap, so memmove is needed; this moves the tail before the piece is
        // copied into the gap.
        std::memmove(bytes + charIndex + piece.size(), bytes + charIndex, size_t(oldSize - charIndex));
        std::memcpy(bytes + charIndex, piece.constData(), size_t(piece.size()));
        endLine = line;
        endChar = charIndex + int(piece.size());
    } else {
        // The bytes after the insertion point are saved, and later end up after the last inserted
        // piece.
        const QByteArray tail = first.mid(charIndex);
        first.truncate(charIndex);
        first.append(pieces.front());
        std::vector<SLineInfo> added(size_t(pieces.size() - 1));
        for (qsizetype i = 1; i < pieces.size(); ++i)
            added[size_t(i - 1)].text = pieces[i];
        m_lines.insert(m_lines.begin() + line + 1, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        endLine = line + int(pieces.size()) - 1;
        QByteArray& last = m_lines[size_t(endLine)].text;
        // endChar is taken before the tail is appended, so the end marks where the inserted text
        // stops. For example, inserting "X\nY" at column 2 of "abcd" gives "abX" and "Ycd", with
        // an end of (1,1).
        endChar = int(last.size());
        last.append(tail);
    }

    const CInsertContext context(TextPos{charIndex, line}, TextPos{endChar, endLine});
    m_textChanged = true;
    // A single piece is reported as a one-line length change; more pieces also change the line
    // count.
    NotifyViews(source, &context, pieces.size() > 1 ? (UPDATE_LINELEN | UPDATE_LINECOUNT) : (UPDATE_SINGLELINE | UPDATE_LINELEN), line);
    // MarkModified is virtual, so it is called only when the flag changes from false to true.
    if (!m_modified)
        MarkModified(true);
    return true;
}

bool CKxTextBuffer::DeleteTextNoUndo(CKxTextBufferListener* source, int startLine, int startChar, int endLine, int endChar)
{
    if (!m_initialized || m_readOnly || !IsValidPosition(startLine, startChar) || !IsValidPosition(endLine, endChar)
        || !(TextPos{startChar, startLine} < TextPos{endChar, endLine}))
        return false;
    // Deleted text may be what told the reading the text was read in: the
    // next save then weighs the whole text, not the edited lines alone.
    for (int line = startLine; line <= endLine && !m_toldReadingDeleted; ++line)
        m_toldReadingDeleted = !IsAsciiText(m_lines[size_t(line)].text);
    unsigned bits;
    if (startLine == endLine) {
        m_lines[size_t(startLine)].text.remove(startChar, endChar - startChar);
        bits = UPDATE_SINGLELINE | UPDATE_LINELEN;
    } else {
        // The part of the end line after endChar is kept, lines startLine+1..endLine are erased,
        // and the kept part is joined onto the start line.
        const QByteArray kept = m_lines[size_t(endLine)].text.mid(endChar);
        m_lines.erase(m_lines.begin() + startLine + 1, m_lines.begin() + endLine + 1);
        QByteArray& start = m_lines[size_t(startLine)].text;
        start.truncate(startChar);
        start.append(kept);
        bits = UPDATE_LINELEN | UPDATE_LINECOUNT;
    }
    m_textChanged = true;
    const CDeleteContext context(TextPos{startChar, startLine}, TextPos{endChar, endLine});
    NotifyViews(source, &context, bits, startLine);
    if (!m_modified)
        MarkModified(true);
    return true;
}

void CKxTextBuffer::AddLine(const QByteArray& text, int index)
{
    SLineInfo info{text, 0};
    m_textChanged = true;
    // An index that is negative or past the end appends the line.
    if (index < 0 || index >= GetLineCount())
        m_lines.push_back(std::move(info));
    else
        m_lines.insert(m_lines.begin() + index, std::move(info));
    // A trace is written for every 5000th line, to show progress on large loads.
    if (m_lines.size() % 5000 == 0)
        ConsoleTrace("%d lines loaded!\n", GetLineCount());
}

void CKxTextBuffer::AppendToLine(int line, const QByteArray& text)
{
    // An out-of-range line or empty text is ignored, and m_textChanged is left as it was.
    if (line >= 0 && line < GetLineCount() && !text.isEmpty()) {
        m_lines[size_t(line)].text.append(text);
        m_textChanged = true;
    }
}

void CKxTextBuffer::AppendTextLine(const QByteArray& text)
{
    if (!m_initialized)
        return;
    const int previous = GetLineCount() - 1;
    const TextPos start{GetLineLength(previous), previous};
    m_lines.push_back(SLineInfo{text, 0});
    m_textChanged = true;
    const CInsertContext context(start, TextPos{int(text.size()), previous + 1});
    NotifyViews(nullptr, &context, UPDATE_LINELEN | UPDATE_LINECOUNT, previous);
}

void CKxTextBuffer::AddView(CKxTextBufferListener* view)
{
    // Views are not checked for duplicates, so a view added twice is told twice.
    m_views.push_back(view);
}

void CKxTextBuffer::RemoveView(CKxTextBufferListener* view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    // Removing an unknown view fails the assertion in debug builds and is ignored otherwise.
    Q_ASSERT(it != m_views.end());
    if (it != m_views.end())
        m_views.erase(it);
}

void CKxTextBuffer::NotifyViews(CKxTextBufferListener* source, const CUpdateContext* context, unsigned bits, int line)
{
    // A view may detach itself while being told; walk a copy.
    const std::vector<CKxTextBufferListener*> views = m_views;
    for (CKxTextBufferListener* view : views)
        view->OnBufferUpdate(source, context, bits, line);
}
