#pragma once
#include "kxlinelayout.h"
#include "editor/scriptcolorizer.h"
#include <QByteArrayView>
#include <functional>
#include <vector>

// A point of a long line: a byte where its characters can be read from (the
// line's start, or a byte after an ASCII byte, which is a character's start
// in UTF-8 and in CP949 alike), with the cell and the character index there.
struct KxLineMark {
    int byte = 0;
    int cell = 0;
    int character = 0;
};

// What the view keeps of one long line so that painting, the caret and an
// edit cost what they touch, not the line's length: marks about every
// kSpacing bytes with their cells and characters, the colouring state at each
// mark once a colouring passed it, the line's cells and its end cookie.
//
// An edit walks the line again from the mark before it to the mark after it,
// and moves the marks after it: their bytes and characters by what the edit
// added, their cells the same way up to the first tab after the edit and by
// that tab's new stop after it. Their colouring states are kept as they were,
// unconfirmed: a colouring that reaches one of them with the same state
// confirms it and every state after it that was known with it.
class KxLongLine {
public:
    static constexpr int kSpacing = 1024;
    // Lines of this many bytes or more are kept so.
    static constexpr int kMinLength = 16 * kSpacing;

    // Colours bytes [from, to) of the line from the state before `from`,
    // leaving the state before `to`; at the line's end it returns the cookie
    // for the end (else anything).
    using ColourSpan = std::function<int(ScriptColorState& state, int from, int to)>;

    void Build(QByteArrayView line, ScriptEncoding encoding, int tabSize);
    // Bytes [at, oldEnd) of the line became bytes [at, newEnd) of `line`.
    void AdjustForEdit(QByteArrayView line, int at, int oldEnd, int newEnd, ScriptEncoding encoding, int tabSize);

    const std::vector<KxLineMark>& Marks() const { return m_marks; }
    const KxLineMark& End() const { return m_end; }
    // The last mark before byte `byte` (the first mark for byte 0).
    int MarkBefore(int byte) const;
    // The last mark before cell `cell` (the first mark for cell 0).
    int MarkBeforeCell(int cell) const;
    // The first mark after `byte`, or the mark count for the line's end.
    int MarkAfter(int byte) const;
    // The first mark after cell `cell`, or the mark count for the line's end.
    int MarkAfterCell(int cell) const;

    // The colouring state at mark `mark` for a line that starts in `cookie`.
    ScriptColorState ColourStateAt(int mark, int cookie, const ColourSpan& colour);
    // The cookie at the line's end for a line that starts in `cookie`.
    int EndCookie(int cookie, const ColourSpan& colour);

private:
    // Run numbers of colouring states: none, known, or a number shared by
    // the states an edit left unconfirmed together.
    static constexpr int kNoState = 0;
    static constexpr int kKnown = 1;

    void StartColours(int cookie);
    // Makes the state at mark `mark` known, walking from the last known one.
    void Confirm(int mark, const ColourSpan& colour);
    // Marks every state of run `run` from `from` on as known.
    void Settle(int from, int run);

    std::vector<KxLineMark> m_marks;
    KxLineMark m_end;
    std::vector<ScriptColorState> m_colours;
    std::vector<int> m_runs;
    int m_startCookie = -1;
    int m_endCookie = 0;
    int m_endRun = kNoState;
    int m_nextRun = kKnown + 1;
};
