#pragma once
#include <QString>

// What a person sees as one character (an extended grapheme cluster: a
// letter with its accents, an emoji with its modifiers and joined emoji, a
// flag, a Hangul syllable written as jamo) and the display cells it takes.
// Indices are UTF-16 units of a line's text.

// Whether text[i] belongs to the character before it (no cluster boundary
// between i - 1 and i).
bool ContinuesCharacter(const QString& text, qsizetype i);

// The end of the character that starts at `start`, no further than `end`.
qsizetype CharacterEnd(const QString& text, qsizetype start, qsizetype end);

// The first unit of the character that holds text[i].
qsizetype CharacterStart(const QString& text, qsizetype i);

// The cells of the character text[start, end) drawn at `cell`: a TAB runs to
// the next multiple of the tab size, a line end (CR LF) takes one cell, and
// any other character the sum of its code points' cells (CodePointCells, the
// rule the script editor draws by too).
int CharacterCells(const QString& text, qsizetype start, qsizetype end, int cell, int tabSize);

// The display cell after unit `i` of `text` when unit i - 1 ended at `cell`:
// a character's cells are counted at its units as they come, each adding
// what it widens the character by, so a line taken in unit by unit counts
// the same as the whole line.
int NextCell(int cell, const QString& text, qsizetype i, int tabSize);
