#include "terminal/pagelogic.h"
#include <algorithm>

bool SelectionRange::Contains(int line, int column) const
{
    if (line < startLine || line > endLine)
        return false;
    if (line == startLine && column < startColumn)
        return false;
    if (line == endLine && column >= endColumn)
        return false;
    return true;
}

SelectionRange OrderSelection(TextPos anchor, TextPos caret)
{
    const bool caretFirst = caret.line < anchor.line || (caret.line == anchor.line && caret.column < anchor.column);
    if (caretFirst)
        return {caret.line, caret.column, anchor.line, anchor.column};
    return {anchor.line, anchor.column, caret.line, caret.column + 1};
}

std::optional<TextPos> HitTest(const TextLines& lines, const PageGeometry& g, int x, int y)
{
    if (lines.empty())
        return std::nullopt;
    const int line = (y + g.verticalPos) / std::max(1, g.lineHeight);
    const int last = static_cast<int>(lines.size()) - 1;
    if (line > last)
        return TextPos{last, static_cast<int>(lines[last].text.size())};
    if (line < 0)
        return TextPos{0, 0};
    if (x < g.marginWidth)
        return TextPos{line, -1};
    const int target = (g.horizontalPos + x - g.marginWidth - 2) / std::max(1, g.charWidth);
    const QString& text = lines[line].text;
    return TextPos{line, static_cast<int>(WalkToCell(lines[line], text.size(), target, std::max(1, g.tabSize)).index)};
}

namespace {

// Units that may begin or join a character of more than one unit or more
// than one cell, or that take cells by where they stand.
bool IsSpecialUnit(char16_t c)
{
    return c >= 0x300 || c == u'\t' || c == u'\r';
}

// The first special unit in [from, end), or end. Sixteen units at a time
// while none is special (a loop without branches, which the compiler turns
// into vector code).
qsizetype NextSpecialUnit(const char16_t* chars, qsizetype from, qsizetype end)
{
    while (end - from >= 16) {
        unsigned special = 0;
        for (int k = 0; k < 16; ++k)
            special |= static_cast<unsigned>(IsSpecialUnit(chars[from + k]));
        if (special)
            break;
        from += 16;
    }
    while (from < end && !IsSpecialUnit(chars[from]))
        ++from;
    return from;
}

} // namespace

namespace {

// Walks from `at` (a character's start) as WalkToCell does. With `marks`,
// the first character start at or after each multiple of the spacing
// beyond the last mark is marked on the way.
CellPos WalkFrom(const QString& text, CellPos at, qsizetype end, int cell, int tabSize, std::vector<CellPos>* marks)
{
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const auto nextMark = [&] {
        return marks ? (marks->empty() ? 0 : marks->back().index / CellMarks::Spacing + 1) * CellMarks::Spacing
                     : end;
    };
    qsizetype markAt = nextMark();
    while (at.index < end) {
        if (marks && at.index >= markAt) {
            marks->push_back(at);
            markAt = nextMark();
        }
        // Before the next special unit every unit is a character of one
        // cell, but the last, which the special unit may join. (The search
        // stops at the next mark too, and two units past the cell sought,
        // taking the unit before either as special: a walk to a cell near
        // the start of a long plain line looks at what it passes only.)
        const qsizetype past = at.index + (static_cast<qsizetype>(cell) - at.cell) + 2;
        const qsizetype special = NextSpecialUnit(chars, at.index, std::min({end, markAt, past}));
        const qsizetype plain = special - at.index - (special < end ? 1 : 0);
        if (plain > 0) {
            if (at.cell + plain > cell)
                return {at.index + (cell - at.cell), cell};
            at.index += plain;
            at.cell += static_cast<int>(plain);
            continue;
        }
        const qsizetype next = CharacterEnd(text, at.index, end);
        const int after = at.cell + CharacterCells(text, at.index, next, at.cell, tabSize);
        if (after > cell)
            return at;
        at = {next, after};
    }
    return at;
}

} // namespace

CellPos WalkToCell(const QString& text, qsizetype end, int cell, int tabSize)
{
    return WalkFrom(text, CellPos{}, end, cell, tabSize, nullptr);
}

CellPos WalkToCell(const TextLine& line, qsizetype end, int cell, int tabSize)
{
    if (end < 2 * CellMarks::Spacing)
        return WalkFrom(line.text, CellPos{}, end, cell, tabSize, nullptr);
    std::vector<CellPos>& marks = line.cellMarks.For(tabSize);
    // The last mark at or before the cell, inside the units walked.
    const auto after = std::partition_point(marks.begin(), marks.end(), [&](const CellPos& mark) {
        return mark.cell <= cell && mark.index < end;
    });
    const CellPos from = after == marks.begin() ? CellPos{} : *std::prev(after);
    return WalkFrom(line.text, from, end, cell, tabSize, after == marks.end() ? &marks : nullptr);
}

int MarginCells(bool showNumbers, bool showTimes, int lastNumber)
{
    int cells = 0;
    if (showNumbers)
        cells = std::max(4, static_cast<int>(QString::number(lastNumber).size()) + 1);
    if (showTimes)
        cells += 15;
    return cells;
}

SelectionRange WholeCharacters(const TextLines& lines, SelectionRange r)
{
    const int count = static_cast<int>(lines.size());
    if (r.startLine >= 0 && r.startLine < count)
        r.startColumn = static_cast<int>(CharacterStart(lines[r.startLine].text, r.startColumn));
    if (r.endLine >= 0 && r.endLine < count) {
        const QString& text = lines[r.endLine].text;
        if (ContinuesCharacter(text, r.endColumn))
            r.endColumn = static_cast<int>(CharacterEnd(text, CharacterStart(text, r.endColumn), text.size()));
    }
    return r;
}

QString SelectionText(const TextLines& lines, const SelectionRange& r, const CopyOptions& o)
{
    const int count = static_cast<int>(lines.size());
    if (count == 0 || r.startLine >= count)
        return QString();
    auto prefix = [&o](const TextLine& line) {
        QString p;
        if (!o.withPrefix)
            return p;
        if (o.showNumbers)
            p += (line.number > 0 ? QString::number(line.number) : QString()) + QLatin1Char('\t');
        if (o.showTimes)
            p += FormatTimeStamp(line.timeMs) + QLatin1Char('\t');
        return p;
    };
    auto piece = [](const QString& text, int from, int to) {
        from = std::clamp(from, 0, static_cast<int>(text.size()));
        to = std::clamp(to, from, static_cast<int>(text.size()));
        return text.mid(from, to - from);
    };
    const TextLine& first = lines[r.startLine];
    QString out = r.startColumn == 0 ? prefix(first) : QString();
    if (r.startLine == r.endLine)
        return out + piece(first.text, r.startColumn, r.endColumn);
    out += piece(first.text, r.startColumn, static_cast<int>(first.text.size()));
    const int end = std::min(r.endLine, count - 1);
    for (int i = r.startLine + 1; i < end; ++i)
        out += prefix(lines[i]) + lines[i].text;
    if (r.endLine < count)
        out += prefix(lines[end]) + piece(lines[end].text, 0, r.endColumn);
    else
        out += prefix(lines[end]) + lines[end].text;
    return out;
}

bool IsWordDelimiter(QChar c)
{
    static const QString delimiters = QStringLiteral("\t\n\r !\"#$%&'()*+,-./:;<=>[\\]^{|}~");
    return delimiters.contains(c);
}

namespace {

struct Pen
{
    QRgb foreground;
    QRgb background;
};

void ApplyColorCode(Pen& pen, uint8_t code, const PageColours& colours, bool highlight)
{
    if (code >= 30 && code <= 37)
        pen.foreground = colours.ansi[code - 30];
    else if (code == 39)
        pen.foreground = colours.text;
    else if (code >= 40 && code <= 47)
        pen.background = colours.ansi[code - 40];
    else if (code == 49)
        pen.background = colours.background;
    else if (code == 7 || code == 27)
        std::swap(pen.foreground, pen.background);
    else if (code == AttrPair::HighlightCode) {
        if (highlight)
            pen.foreground = colours.highlight;
    } else {
        pen = {colours.text, colours.background};
    }
}

// Whether a code sets both colours whatever they were.
bool ResetsBothColours(uint8_t code)
{
    return !((code >= 30 && code <= 37) || code == 39 || (code >= 40 && code <= 47) || code == 49 || code == 7
             || code == 27 || code == AttrPair::HighlightCode);
}

// The colours after the pairs before `count`: applied from the last pair
// before it that sets both colours, so a line of any length costs what it
// holds since then.
Pen PenAfter(const std::vector<AttrPair>& attrs, size_t count, const PageColours& colours, bool highlight)
{
    size_t from = count;
    while (from > 0 && !ResetsBothColours(attrs[from - 1].code))
        --from;
    Pen pen{colours.text, colours.background};
    for (size_t k = from > 0 ? from - 1 : 0; k < count; ++k)
        ApplyColorCode(pen, attrs[k].code, colours, highlight);
    return pen;
}

} // namespace

std::vector<DrawSpan> LineSpans(const TextLine& line, int lineIndex, const PageColours& colours,
                                const DrawOptions& o, int* endOfLine)
{
    std::vector<DrawSpan> spans;
    const int shown = static_cast<int>(line.ShownLength());
    const int tab = std::max(1, o.tabSize);
    const QRgb selectionColour = o.focused ? colours.selection : UnfocusedSelection;
    // Straight to the first character in view, with the colours of the
    // pairs before it.
    const CellPos start = WalkToCell(line, shown, std::max(0, o.firstCell), tab);
    size_t next = static_cast<size_t>(
        std::partition_point(line.attrs.begin(), line.attrs.end(),
                             [&](const AttrPair& pair) { return pair.column < start.index; })
        - line.attrs.begin());
    Pen pen = PenAfter(line.attrs, next, colours, o.highlight);
    int cell = start.cell;
    int i = static_cast<int>(start.index);
    while (i < shown && cell < o.endCell) {
        while (next < line.attrs.size() && line.attrs[next].column <= i)
            ApplyColorCode(pen, line.attrs[next++].code, colours, o.highlight);
        const int end = static_cast<int>(CharacterEnd(line.text, i, shown));
        const bool selected = o.selection && o.selection->Contains(lineIndex, i);
        DrawSpan span{cell, 0, i, end - i, pen.foreground, pen.background, pen.background != colours.background};
        if (selected) {
            if (o.inversion && o.focused)
                span.foreground = pen.background, span.background = pen.foreground;
            else
                span.background = selectionColour;
            span.filled = true;
        }
        const int after = cell + CharacterCells(line.text, i, end, cell, tab);
        span.cells = after - cell;
        if (line.text[i] == QLatin1Char('\t')) {
            span.length = 0;
            if (selected && o.inversion)
                span.background = pen.foreground;
            spans.push_back(span);
        } else if (!spans.empty() && spans.back().length > 0 && spans.back().from + spans.back().length == i
                   && spans.back().foreground == span.foreground && spans.back().background == span.background
                   && spans.back().filled == span.filled) {
            spans.back().length += span.length;
            spans.back().cells += span.cells;
        } else {
            spans.push_back(span);
        }
        cell = after;
        i = end;
    }
    if (endOfLine)
        *endOfLine = i >= shown ? cell : -1;
    return spans;
}
