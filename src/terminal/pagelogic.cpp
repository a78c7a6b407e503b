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
    return TextPos{line, static_cast<int>(WalkToCell(text, text.size(), target, std::max(1, g.tabSize)).index)};
}

CellPos WalkToCell(const QString& text, qsizetype end, int cell, int tabSize)
{
    constexpr int Block = 256;
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    CellPos at;
    CellPos before;
    while (at.index < end) {
        if (end - at.index >= Block && cell - at.cell >= Block) {
            // One cell per character when none is a TAB, wide or a mark (a
            // loop without branches, which the compiler turns into vector code).
            unsigned special = 0;
            for (int k = 0; k < Block; ++k) {
                const unsigned c = chars[at.index + k];
                special |= static_cast<unsigned>(c == u'\t') | static_cast<unsigned>(c >= 0x300);
            }
            if (special == 0) {
                at.index += Block;
                at.cell += Block;
                continue;
            }
        }
        const int next = NextCell(at.cell, text, at.index, tabSize);
        if (next > cell)
            return ContinuesCharacter(text, at.index) ? before : at; // a character is never split
        before = at;
        at.cell = next;
        ++at.index;
    }
    return at;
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
        while (ContinuesCharacter(lines[r.startLine].text, r.startColumn))
            --r.startColumn;
    if (r.endLine >= 0 && r.endLine < count)
        while (ContinuesCharacter(lines[r.endLine].text, r.endColumn))
            ++r.endColumn;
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

} // namespace

std::vector<DrawSpan> LineSpans(const TextLine& line, int lineIndex, const PageColours& colours,
                                const DrawOptions& o, int* endOfLine)
{
    std::vector<DrawSpan> spans;
    const int shown = static_cast<int>(line.ShownLength());
    const int tab = std::max(1, o.tabSize);
    const QRgb selectionColour = o.focused ? colours.selection : UnfocusedSelection;
    Pen pen{colours.text, colours.background};
    // Straight to the first character in view.
    const CellPos start = WalkToCell(line.text, shown, std::max(0, o.firstCell), tab);
    size_t next = 0;
    int cell = start.cell;
    int i = static_cast<int>(start.index);
    for (; i < shown && cell < o.endCell; ++i) {
        while (next < line.attrs.size() && line.attrs[next].column <= i)
            ApplyColorCode(pen, line.attrs[next++].code, colours, o.highlight);
        const QChar c = line.text[i];
        const bool selected = o.selection && o.selection->Contains(lineIndex, i);
        DrawSpan span{cell, 0, i, 1, pen.foreground, pen.background, pen.background != colours.background};
        if (selected) {
            if (o.inversion && o.focused)
                span.foreground = pen.background, span.background = pen.foreground;
            else
                span.background = selectionColour;
            span.filled = true;
        }
        const int after = NextCell(cell, line.text, i, tab);
        span.cells = after - cell;
        if (c == QLatin1Char('\t')) {
            span.length = 0;
            if (selected && o.inversion)
                span.background = pen.foreground;
            spans.push_back(span);
        } else if (!spans.empty() && spans.back().length > 0 && spans.back().from + spans.back().length == i
                   && spans.back().foreground == span.foreground && spans.back().background == span.background
                   && spans.back().filled == span.filled) {
            spans.back().length += 1;
            spans.back().cells += span.cells;
        } else {
            spans.push_back(span);
        }
        cell = after;
    }
    if (endOfLine)
        *endOfLine = i >= shown ? cell : -1;
    return spans;
}
