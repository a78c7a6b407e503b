#pragma once
#include "terminal/pagecolours.h"
#include "terminal/textline.h"
#include <QString>
#include <limits>
#include <optional>
#include <vector>

// What a page shows and selects, apart from the widget that paints it.

struct TextPos
{
    int line = 0;
    int column = 0;
    bool operator==(const TextPos&) const = default;
};

// A selection in reading order; the end column is exclusive.
struct SelectionRange
{
    int startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
    bool operator==(const SelectionRange&) const = default;
    // Whether character `column` of `line` is selected.
    bool Contains(int line, int column) const;
};

// From the caret to the anchor (the anchor's character excluded) when the
// caret lies before it, else from the anchor to the caret (its character
// included).
SelectionRange OrderSelection(TextPos anchor, TextPos caret);

// The selection widened to whole characters: an edge inside a surrogate
// pair or before a combining mark moves out to the character's edge.
SelectionRange WholeCharacters(const TextLines& lines, SelectionRange range);

struct PageGeometry
{
    int lineHeight = 1;
    int charWidth = 1;
    int marginWidth = 0; // pixels
    int verticalPos = 0; // pixels
    int horizontalPos = 0;
    int tabSize = 8;
};

// The character under the point (x, y) of the page's client area. Below
// the last line: the last line's end. Left of the margin: column -1.
std::optional<TextPos> HitTest(const TextLines& lines, const PageGeometry& geometry, int x, int y);

// The margin's width in character cells for numbers up to lastNumber.
int MarginCells(bool showNumbers, bool showTimes, int lastNumber);

struct CopyOptions
{
    bool withPrefix = false; // copy with numbers and times
    bool showNumbers = false;
    bool showTimes = false;
};
// The selected text as it goes to the clipboard.
QString SelectionText(const TextLines& lines, const SelectionRange& range, const CopyOptions& options);

// Word delimiters for word selection and whole-word matching.
bool IsWordDelimiter(QChar c);

// One piece of a drawn line: a run of characters (or one TAB gap) at a
// display cell, in its colours.
struct DrawSpan
{
    int cell = 0;
    int cells = 0;
    int from = 0;   // index of the first character
    int length = 0; // characters; 0 for a TAB gap
    QRgb foreground = 0;
    QRgb background = 0;
    bool filled = false; // the background is painted (selection, colour code)
    bool operator==(const DrawSpan&) const = default;
};

struct DrawOptions
{
    int tabSize = 8;
    bool highlight = false; // code 255 shows the highlight colour
    bool inversion = false; // selection drawn inverted
    bool focused = true;
    std::optional<SelectionRange> selection;
    // The display cells in view, [firstCell, endCell): characters wholly
    // outside make no spans, so a line of any length costs what is shown.
    int firstCell = 0;
    int endCell = std::numeric_limits<int>::max();
};

// Walks the first `end` units of `text` to the character whose cells reach
// past `cell` (or to `end`); of a wide character that is its start. Runs of
// narrow characters are crossed sixteen units at a time.
CellPos WalkToCell(const QString& text, qsizetype end, int cell, int tabSize);
// The same for a line, from the line's last cell mark before `cell`,
// marking the characters it passes on a long line.
CellPos WalkToCell(const TextLine& line, qsizetype end, int cell, int tabSize);

// Splits the shown part of a line into spans: every colour pair applies at
// its column, all pairs of one column in their recorded order; a pair at a
// TAB applies to what follows it. `endOfLine`, when given, receives the
// display cell after the last character, or -1 when the line runs on
// beyond the view.
std::vector<DrawSpan> LineSpans(const TextLine& line, int lineIndex, const PageColours& colours,
                                const DrawOptions& options, int* endOfLine = nullptr);
