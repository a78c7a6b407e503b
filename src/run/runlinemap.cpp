/*
 * Follows the lines of a run's starting text through later edits. Take sets two anchors per line,
 * Insert and Delete shift every anchor and mark lines deleted whole, and EditorLine and RunLinesOn
 * read the anchors back. Before Take, both readers return their input unchanged. Drop empties the
 * anchors but keeps the taken flag, so afterwards EditorLine gives -1 and RunLinesOn an empty
 * list.
 */
#include "run/runlinemap.h"
#include <algorithm>

namespace {

// A point at or after an insertion's start moves with the inserted text.
void MoveWithInsertion(TextPos& p, TextPos start, TextPos end)
{
    // Callers only pass points at or after start. On start's row the column keeps its offset:
    // start (4,2), end (2,3), point (10,2) becomes (8,3). Later rows only gain the inserted rows.
    if (p.y == start.y)
        p = TextPos{end.x + (p.x - start.x), end.y};
    else
        p.y += end.y - start.y;
}

// A point inside a deletion goes to its start; one after it moves back.
void MoveWithDeletion(TextPos& p, TextPos start, TextPos end)
{
    if (p < start)
        return;
    // At or after the deletion's end: delete (3,1) to (5,2), point (9,2) becomes (7,1).
    if (end < p || p == end) {
        if (p.y == end.y)
            p = TextPos{start.x + (p.x - end.x), start.y};
        else
            p.y -= end.y - start.y;
        return;
    }
    p = start;
}

} // namespace

void CRunLineMap::Take(const QByteArrayList& lines)
{
    m_anchors.clear();
    m_anchors.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& text = lines[i];
        int first = 0;
        // A line of blanks only gets first at its end, so both anchors coincide.
        while (first < text.size() && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        const int y = int(i);
        m_anchors.push_back({TextPos{first, y}, TextPos{int(text.size()), y}, false});
    }
    m_taken = true;
}

void CRunLineMap::Drop()
{
    if (m_taken)
        m_anchors.clear();
}

void CRunLineMap::Insert(TextPos start, TextPos end)
{
    for (Anchor& a : m_anchors) {
        // An insertion at a line's first character pushes that anchor along.
        if (!(a.first < start))
            MoveWithInsertion(a.first, start, end);
        // Text typed at a line's end stays on it.
        if (start < a.end)
            MoveWithInsertion(a.end, start, end);
    }
}

bool CRunLineMap::Delete(TextPos start, TextPos end)
{
    bool went = false;
    for (Anchor& a : m_anchors) {
        // first counts inside for [start, end), end for [start, end]; a line is gone only when
        // both are inside.
        const bool firstInside = !(a.first < start) && a.first < end;
        const bool endInside = !(a.end < start) && !(end < a.end);
        if (!a.gone && firstInside && endInside) {
            a.gone = true;
            went = true;
        }
        // The anchors of gone lines still move with the text.
        MoveWithDeletion(a.first, start, end);
        MoveWithDeletion(a.end, start, end);
    }
    return went;
}

int CRunLineMap::EditorLine(int runLine) const
{
    if (!m_taken)
        return runLine;
    if (runLine < 0 || size_t(runLine) >= m_anchors.size() || m_anchors[size_t(runLine)].gone)
        return -1;
    return m_anchors[size_t(runLine)].first.y;
}

std::vector<int> CRunLineMap::RunLinesOn(const std::vector<int>& editorLines) const
{
    if (!m_taken)
        return editorLines;
    std::vector<int> runLines;
    for (size_t r = 0; r < m_anchors.size(); ++r) {
        const Anchor& a = m_anchors[r];
        // binary_search needs ascending editorLines; a line matches by its first anchor's row.
        if (!a.gone && std::binary_search(editorLines.begin(), editorLines.end(), a.first.y))
            runLines.push_back(int(r));
    }
    return runLines;
}
