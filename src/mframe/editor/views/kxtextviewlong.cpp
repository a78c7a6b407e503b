// Long lines of the text view: what is kept of them, the layouts of their
// parts and their colouring a part at a time.
#include "kxtextview.h"
#include <algorithm>
#include <climits>

QByteArrayView CKxTextView::PeekLine(int line) const
{
    return (m_buffer && m_buffer->IsInitialized()) ? QByteArrayView(m_buffer->PeekLine(line)) : QByteArrayView();
}

int CKxTextView::ColorizeSpan(ScriptColorState&, int, int, int, std::vector<TEXTBLOCK>*)
{
    return 0;
}

KxLongLine* CKxTextView::LongLine(int line)
{
    if (GetLineLength(line) < KxLongLine::kMinLength)
        return nullptr;
    const auto [it, added] = m_longLines.try_emplace(line);
    if (added)
        it->second.Build(PeekLine(line), m_encoding, m_tabSize);
    return &it->second;
}

const KxLineLayout& CKxTextView::PartLayout(int line, int fromMark, int toMark)
{
    const KxLongLine& longLine = *LongLine(line);
    const KxLineMark& from = longLine.Marks()[size_t(fromMark)];
    const KxLineMark& to = toMark < int(longLine.Marks().size()) ? longLine.Marks()[size_t(toMark)] : longLine.End();
    if (m_partLine != line || m_partEpoch != m_epoch || m_partFrom != from.byte || m_partTo != to.byte) {
        const QByteArrayView bytes = PeekLine(line).sliced(from.byte, to.byte - from.byte);
        m_partLayout.BuildPart(QByteArray::fromRawData(bytes.data(), bytes.size()), m_encoding, m_tabSize, from.byte,
                               from.cell, from.character);
        m_partLine = line;
        m_partEpoch = m_epoch;
        m_partFrom = from.byte;
        m_partTo = to.byte;
    }
    return m_partLayout;
}

// The part laid out last serves when it holds what is asked: the caret and
// the painting mostly ask for the same part of a line.
bool CKxTextView::PartLayoutHolds(int line, bool inCells, int fromLimit, int toLimit, int end) const
{
    if (m_partLine != line || m_partEpoch != m_epoch)
        return false;
    const int from = inCells ? m_partLayout.cellStart.front() : m_partFrom;
    const int to = inCells ? m_partLayout.Cells() : m_partTo;
    return (from < fromLimit || from == 0) && (to > toLimit || to == end);
}

const KxLineLayout& CKxTextView::LayoutAt(int line, bool inCells, int at)
{
    KxLongLine* longLine = LongLine(line);
    if (!longLine)
        return LineLayout(line);
    if (PartLayoutHolds(line, inCells, at, at, inCells ? longLine->End().cell : longLine->End().byte))
        return m_partLayout;
    if (inCells)
        return PartLayout(line, longLine->MarkBeforeCell(at), longLine->MarkAfterCell(at));
    return PartLayout(line, longLine->MarkBefore(at), longLine->MarkAfter(at));
}

int CKxTextView::WalkLine(int line, int byte, const std::function<int(const KxLineLayout&)>& walk)
{
    if (LongLine(line)) {
        const KxLineLayout& part = LayoutAtByte(line, byte);
        const int stop = walk(part);
        const bool atStart = stop == part.ByteOfChar(0) && part.firstChar > 0;
        const bool atEnd = stop == part.ByteOfChar(part.CharCount()) && stop < GetLineLength(line);
        if (!atStart && !atEnd)
            return stop;
    }
    return walk(LineLayout(line));
}

KxLongLine::ColourSpan CKxTextView::SpanColourer(int line)
{
    return [this, line](ScriptColorState& state, int from, int to) {
        return ColorizeSpan(state, line, from, to, nullptr);
    };
}

int CKxTextView::LineEndCookie(int cookie, int line)
{
    if (KxLongLine* longLine = LongLine(line))
        return longLine->EndCookie(cookie, SpanColourer(line));
    return ColorizeLine(cookie, line, nullptr);
}

void CKxTextView::ColourLongLinePart(KxLongLine& longLine, int line, int fromMark, int from, int to)
{
    ScriptColorState state = longLine.ColourStateAt(fromMark, GetParseCookie(line - 1), SpanColourer(line));
    // The block in force where the colouring resumes.
    if (state.last.charPos >= 0)
        m_blocks.push_back(state.last);
    const int length = GetLineLength(line);
    ColorizeSpan(state, line, from, to, &m_blocks);
    // A word open at the part's end gets its block at its start, a pending
    // block one byte back: colour on until neither is left, or the word can
    // no longer get a block.
    const auto pending = [&] {
        return state.newBlock || (state.wordStart >= 0 && ScriptWordMayColour(PeekLine(line), state.wordStart, to));
    };
    for (int step = 64; to < length && pending(); step *= 2) {
        const int next = std::min(length, to + step);
        ColorizeSpan(state, line, to, next, &m_blocks);
        to = next;
    }
}

void CKxTextView::AdjustLongLines(const CUpdateContext* context, unsigned bits, int line)
{
    if (m_longLines.empty())
        return;
    const auto* insert = dynamic_cast<const CKxTextBuffer::CInsertContext*>(context);
    const auto* remove = dynamic_cast<const CKxTextBuffer::CDeleteContext*>(context);
    if (bits & UPDATE_SINGLELINE) {
        const auto it = m_longLines.find(line);
        if (it == m_longLines.end())
            return;
        if (GetLineLength(line) < KxLongLine::kMinLength || !(insert || remove)) {
            m_longLines.erase(it);
            return;
        }
        const int at = insert ? insert->m_start.x : remove->m_start.x;
        const int oldEnd = insert ? at : remove->m_end.x;
        const int newEnd = insert ? insert->m_end.x : at;
        it->second.AdjustForEdit(PeekLine(line), at, oldEnd, newEnd, m_encoding, m_tabSize);
        return;
    }
    // Lines added or removed: the lines the change touched are made again
    // when next needed; the ones after it move.
    const int from = std::max(0, line);
    int added = 0;
    int touchedEnd = INT_MAX; // old numbering, exclusive
    if (insert) {
        added = insert->m_end.y - insert->m_start.y;
        touchedEnd = from + 1;
    } else if (remove) {
        added = remove->m_start.y - remove->m_end.y;
        touchedEnd = remove->m_end.y + 1;
    }
    std::map<int, KxLongLine> kept;
    for (auto& [index, longLine] : m_longLines) {
        if (index < from)
            kept.emplace(index, std::move(longLine));
        else if (index >= touchedEnd)
            kept.emplace(index + added, std::move(longLine));
    }
    m_longLines.swap(kept);
}
