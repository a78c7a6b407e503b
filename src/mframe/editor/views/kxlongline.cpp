/*
 * Keeps marks along a long line so that cells, characters and colouring states can be found near
 * any byte without walking the whole line. Walk lays marks about every kSpacing bytes, each at a
 * character start, measuring with KxMeasurePart; Build walks the whole line, and AdjustForEdit
 * walks only the edited stretch again and shifts the rest. m_colours and m_runs run parallel to
 * m_marks, and m_runs tags each state as absent, known or one of a group an edit left unconfirmed.
 * StartColours has to run before Confirm, as ColourStateAt and EndCookie do.
 */
#include "kxlongline.h"
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Walks from `from` (a mark) to byte `stop` (a mark's byte or the line's
// end), putting a mark at the first byte after an ASCII byte at or past each
// kSpacing bytes from the mark before; returns the position at `stop`.
KxLineMark Walk(QByteArrayView line, KxLineMark from, int stop, ScriptEncoding encoding, int tabSize,
                std::vector<KxLineMark>* marks)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    KxLineMark at = from;
    while (at.byte < stop) {
        int next = std::min(stop, at.byte + KxLongLine::kSpacing);
        // A mark must follow an ASCII byte: non-ASCII bytes 1020 to 1030 followed by ASCII at 1031
        // move `next` to 1032.
        while (next < stop && p[next - 1] >= 0x80)
            ++next;
        const KxPartExtent extent = KxMeasurePart(line.sliced(at.byte, next - at.byte), encoding, tabSize, at.cell);
        at = KxLineMark{next, extent.cell, at.character + extent.characters};
        // No mark goes at `stop`, which is either the line's end, kept as m_end, or an existing
        // mark.
        if (marks && next < stop)
            marks->push_back(at);
    }
    return at;
}

} // namespace

void KxLongLine::Build(QByteArrayView line, ScriptEncoding encoding, int tabSize)
{
    m_marks.assign(1, KxLineMark{});
    m_end = Walk(line, KxLineMark{}, int(line.size()), encoding, tabSize, &m_marks);
    m_colours.assign(m_marks.size(), ScriptColorState{});
    m_runs.assign(m_marks.size(), kNoState);
    // -1 makes the next StartColours seed the states for any cookie but -1.
    m_startCookie = -1;
    m_endRun = kNoState;
}

void KxLongLine::AdjustForEdit(QByteArrayView line, int at, int oldEnd, int newEnd, ScriptEncoding encoding,
                               int tabSize)
{
    const int moved = newEnd - oldEnd;
    // The marks up to the edit stand; the first one after the old bytes is
    // where the walk meets the old marks again.
    const int before = int(std::upper_bound(m_marks.begin(), m_marks.end(), at,
                                            [](int byte, const KxLineMark& m) { return byte < m.byte; })
                           - m_marks.begin())
        - 1;
    const int after = int(std::upper_bound(m_marks.begin(), m_marks.end(), oldEnd,
                                           [](int byte, const KxLineMark& m) { return byte < m.byte; })
                          - m_marks.begin());
    const bool meets = after < int(m_marks.size());
    std::vector<KxLineMark> fresh;
    // The walk ends where the old mark after the edit now lies, or at the line's end when there is
    // none.
    const KxLineMark reached = Walk(line, m_marks[size_t(before)], meets ? m_marks[size_t(after)].byte + moved : int(line.size()),
                                    encoding, tabSize, &fresh);

    // The old marks after the edit: the colouring states move with their
    // bytes; positions inside the changed bytes match no state any more.
    auto movePosition = [&](int& byte) {
        // -2 is a value that no byte position takes.
        if (byte >= oldEnd)
            byte += moved;
        else if (byte >= at)
            byte = -2;
    };
    if (!meets) {
        m_end = reached;
    } else {
        const KxLineMark old = m_marks[size_t(after)];
        const int cellShift = reached.cell - old.cell;
        const int charShift = reached.character - old.character;
        // Up to the first tab after the edit every cell moves by the same;
        // from that tab on, by what its stop moved.
        int tabByte = INT_MAX;
        int tabShift = cellShift;
        // When the shift is a multiple of the tab size, every tab stop moves with it, so one shift
        // holds for the rest of the line.
        if (tabSize > 0 && cellShift % tabSize != 0) {
            const void* tab = std::memchr(line.data() + reached.byte, '\t', size_t(line.size() - reached.byte));
            if (tab) {
                tabByte = int(static_cast<const char*>(tab) - line.data());
                int k = after;
                while (k + 1 < int(m_marks.size()) && m_marks[size_t(k) + 1].byte + moved <= tabByte)
                    ++k;
                KxLineMark from = m_marks[size_t(k)];
                from.byte += moved;
                // Walking to the tab from the nearest old mark before it, with that mark's old
                // cell, gives the tab's old cell, since those bytes are unchanged.
                const int oldTab = Walk(line, from, tabByte, encoding, tabSize, nullptr).cell;
                const int newTab = oldTab + cellShift;
                // Tab size 4, tab at old cell 5 (stop 8), shift 1: the new cell is 6, the stop is
                // still 8, so cells after the tab move by 0.
                tabShift = (newTab + tabSize - newTab % tabSize) - (oldTab + tabSize - oldTab % tabSize);
            }
        }
        for (size_t k = size_t(after); k < m_marks.size(); ++k) {
            KxLineMark& m = m_marks[k];
            m.byte += moved;
            m.character += charShift;
            m.cell += m.byte <= tabByte ? cellShift : tabShift;
            movePosition(m_colours[k].wordStart);
            movePosition(m_colours[k].last.charPos);
        }
        m_end.byte += moved;
        m_end.character += charShift;
        m_end.cell += tabByte == INT_MAX ? cellShift : tabShift;
    }

    // States after the edit that were known, or unconfirmed together, stay
    // together under a run number of their own.
    int lastOld = -1, lastNew = kNoState;
    // Known states become unconfirmed too, and each stretch of equal numbers gets a new one: runs
    // 1, 1, 5, 5, 1 become n, n, n+1, n+1, n+2.
    auto renumber = [&](int& run) {
        if (run == kNoState)
            return;
        if (run != lastOld) {
            lastOld = run;
            lastNew = m_nextRun++;
        }
        run = lastNew;
    };
    for (size_t k = size_t(after); k < m_marks.size(); ++k)
        renumber(m_runs[k]);
    // The end cookie joins the group of the last marks when it had their number.
    renumber(m_endRun);

    // The splice comes last because the loops above index the marks as they were before it; all
    // three vectors are spliced alike, so they keep the same length.
    const size_t first = size_t(before) + 1;
    m_marks.erase(m_marks.begin() + first, m_marks.begin() + after);
    m_marks.insert(m_marks.begin() + first, fresh.begin(), fresh.end());
    m_colours.erase(m_colours.begin() + first, m_colours.begin() + after);
    m_colours.insert(m_colours.begin() + first, fresh.size(), ScriptColorState{});
    m_runs.erase(m_runs.begin() + first, m_runs.begin() + after);
    m_runs.insert(m_runs.begin() + first, fresh.size(), kNoState);
}

int KxLongLine::MarkBefore(int byte) const
{
    const auto it = std::lower_bound(m_marks.begin(), m_marks.end(), byte,
                                     [](const KxLineMark& m, int b) { return m.byte < b; });
    // With marks at bytes 0, 1030 and 2050, byte 1030 gives 0 and byte 1031 gives 1.
    return std::max(0, int(it - m_marks.begin()) - 1);
}

int KxLongLine::MarkBeforeCell(int cell) const
{
    const auto it = std::lower_bound(m_marks.begin(), m_marks.end(), cell,
                                     [](const KxLineMark& m, int c) { return m.cell < c; });
    return std::max(0, int(it - m_marks.begin()) - 1);
}

int KxLongLine::MarkAfter(int byte) const
{
    return int(std::upper_bound(m_marks.begin(), m_marks.end(), byte,
                                [](int b, const KxLineMark& m) { return b < m.byte; })
               - m_marks.begin());
}

int KxLongLine::MarkAfterCell(int cell) const
{
    return int(std::upper_bound(m_marks.begin(), m_marks.end(), cell,
                                [](int c, const KxLineMark& m) { return c < m.cell; })
               - m_marks.begin());
}

void KxLongLine::StartColours(int cookie)
{
    // The same cookie keeps the states confirmed so far; another cookie discards them all.
    if (cookie == m_startCookie)
        return;
    m_startCookie = cookie;
    std::fill(m_runs.begin(), m_runs.end(), kNoState);
    m_endRun = kNoState;
    m_colours[0] = ScriptColorStateAtStart(cookie);
    m_runs[0] = kKnown;
}

void KxLongLine::Settle(int from, int run)
{
    size_t k = size_t(from);
    // Stops at the first mark with another number, so only the contiguous group is settled.
    for (; k < m_runs.size() && m_runs[k] == run; ++k)
        m_runs[k] = kKnown;
    if (k == m_runs.size() && m_endRun == run)
        m_endRun = kKnown;
}

void KxLongLine::Confirm(int mark, const ColourSpan& colour)
{
    int known = mark;
    // Mark 0 is known after StartColours and no edit renumbers it, so this search ends there at
    // the latest.
    while (m_runs[size_t(known)] != kKnown)
        --known;
    ScriptColorState state = m_colours[size_t(known)];
    for (int k = known; k < mark; ++k) {
        const size_t next = size_t(k) + 1;
        if (m_runs[next] == kKnown) {
            state = m_colours[next];
            continue;
        }
        colour(state, m_marks[size_t(k)].byte, m_marks[next].byte);
        // When colouring reaches an unconfirmed state equal to its own, its whole group is
        // confirmed, and the next steps then only read those states.
        if (m_runs[next] != kNoState && m_colours[next] == state) {
            Settle(k + 1, m_runs[next]);
            continue;
        }
        m_colours[next] = state;
        m_runs[next] = kKnown;
    }
}

ScriptColorState KxLongLine::ColourStateAt(int mark, int cookie, const ColourSpan& colour)
{
    StartColours(cookie);
    Confirm(mark, colour);
    return m_colours[size_t(mark)];
}

int KxLongLine::EndCookie(int cookie, const ColourSpan& colour)
{
    StartColours(cookie);
    const int last = int(m_marks.size()) - 1;
    Confirm(last, colour);
    // A settled end keeps the cookie cached before the edit, without colouring the tail again.
    if (m_endRun != kKnown) {
        ScriptColorState state = m_colours[size_t(last)];
        m_endCookie = colour(state, m_marks[size_t(last)].byte, m_end.byte);
        m_endRun = kKnown;
    }
    return m_endCookie;
}
