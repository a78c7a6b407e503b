/*
 * Paints a line's characters on a fixed cell grid and splits a line into wrapped rows, both
 * working from a KxLineLayout's cellStart. DrawRuns fills each run's background and passes its
 * characters to DrawCells, which draws printable ASCII as one string and every other character
 * alone within its cells; combining marks go with the letter before them. An ASCII string lands on
 * the grid only when the font's advance equals charWidth, which CellFont arranges.
 */
#include "kxlinerenderer.h"
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

QFont KxLineRenderer::CellFont(QFont font, QPaintDevice* device)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const qreal advance = QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('X'));
    // An advance of 7.4 gets 0.6 of spacing and steps 8; the spacing is cleared first so that a
    // font already padded is measured by its own advance.
    font.setLetterSpacing(QFont::AbsoluteSpacing, std::ceil(advance) - advance);
    return font;
}

namespace {
// A character of no cells (a combining mark, a joiner) but a tab.
bool ZeroCells(const KxLineLayout& layout, int c)
{
    // A tab is left out because with a tab size of 0 it takes no cells either.
    return layout.cellStart[size_t(c) + 1] == layout.cellStart[size_t(c)]
        && layout.chars.text[layout.chars.textStart[size_t(c)]] != QLatin1Char('\t');
}

// A format character (a zero-width space, a joiner): it shows nothing.
bool IsFormat(const KxLineLayout& layout, int c)
{
    return QChar::category(layout.CodePoint(c)) == QChar::Other_Format;
}

QString Chars(const KxLineLayout& layout, int c)
{
    const int from = layout.chars.textStart[size_t(c)];
    return layout.chars.text.mid(from, layout.chars.textStart[size_t(c) + 1] - from);
}
} // namespace

void KxLineRenderer::DrawRuns(QPainter& painter, const KxLineLayout& layout, const std::vector<KxLineRun>& runs,
                              const QRect& rect, int originX) const
{
    const int baseline = rect.top() + ascent;
    for (const KxLineRun& run : runs) {
        const int x = originX + layout.cellStart[size_t(run.fromChar)] * charWidth;
        // Runs are taken in order, so the first one past the right edge ends the row.
        if (x > rect.right())
            break;
        if (run.background.isValid()) {
            const int cells = layout.cellStart[size_t(run.toChar)] - layout.cellStart[size_t(run.fromChar)];
            painter.fillRect(QRect(x, rect.top(), cells * charWidth, rect.height()), run.background);
        }
        // Marks of no cells go with the letter before them, in its run.
        int from = run.fromChar, to = run.toChar;
        // Example: a run [5, 8) whose char 5 is a mark draws from 6, because the run before took
        // it; a mark at char 8 makes `to` 9, so it is drawn with char 7.
        while (from > 0 && from < to && ZeroCells(layout, from))
            ++from;
        while (to < layout.CharCount() && ZeroCells(layout, to))
            ++to;
        painter.setPen(run.text);
        DrawCells(painter, layout, from, to, originX, baseline);
    }
}

void KxLineRenderer::DrawCells(QPainter& painter, const KxLineLayout& layout, int fromChar, int toChar, int originX,
                               int baseline) const
{
    const QString& text = layout.chars.text;
    QString run;
    int runX = 0;
    auto flush = [&] {
        if (!run.isEmpty())
            painter.drawText(runX, baseline, run);
        run.clear();
    };
    for (int c = fromChar; c < toChar; ++c) {
        const int x = originX + layout.cellStart[size_t(c)] * charWidth;
        const int endX = originX + layout.cellStart[size_t(c) + 1] * charWidth;
        if (x > right)
            break;
        if (endX <= left)
            continue;
        const QChar ch = text[layout.chars.textStart[size_t(c)]];
        // With viewTabs off a tab draws nothing and leaves its cells to the run's background.
        if (ch == QLatin1Char('\t') || (ch == QLatin1Char(' ') && viewTabs)) {
            flush();
            if (viewTabs) {
                const int cells = layout.cellStart[size_t(c) + 1] - layout.cellStart[size_t(c)];
                // A tab from cell 5 at tab size 4 covers 3 cells and shows as » and two bullets.
                QString shown = ch == QLatin1Char('\t') ? QString(QChar(0xBB)) + QString(cells - 1, QChar(0x2022))
                                                         : QString(QChar(0x2022));
                painter.drawText(x, baseline, shown);
            }
            continue;
        }
        if (ZeroCells(layout, c) && IsFormat(layout, c))
            continue; // nothing to see
        if (ZeroCells(layout, c) && !run.isEmpty()) {
            // A combining mark is shaped with the letter it follows.
            run.append(Chars(layout, c));
            continue;
        }
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
            if (run.isEmpty())
                runX = x;
            run.append(ch);
            continue;
        }
        flush();
        // Control characters below 0x20 draw nothing but keep their cells.
        if (ch.unicode() >= 0x20) {
            // With the marks that follow it, shaped as one and centred in its
            // cells: a fallback glyph rarely fills them exactly.
            QString glyph = Chars(layout, c);
            for (; c + 1 < toChar && ZeroCells(layout, c + 1); ++c) {
                if (!IsFormat(layout, c + 1))
                    glyph += Chars(layout, c + 1);
            }
            const int advance = painter.fontMetrics().horizontalAdvance(glyph);
            // Cells from x 100 to 116 and a glyph 12 wide put it at 102; a glyph wider than its
            // cells starts at x.
            painter.drawText(x + std::max(0, (endX - x - advance) / 2), baseline, glyph);
        }
    }
    flush();
}

std::vector<int> KxWrapRows(const KxLineLayout& layout, int cells)
{
    const int count = layout.CharCount();
    auto blank = [&](int c) {
        const QChar ch = layout.chars.text[layout.chars.textStart[size_t(c)]];
        return ch == QLatin1Char(' ') || ch == QLatin1Char('\t');
    };
    std::vector<int> starts{0};
    int start = 0;
    while (true) {
        // max(1, cells) still gives rows when the width is 0 or less.
        const int limit = layout.cellStart[size_t(start)] + std::max(1, cells);
        int end = start;
        while (end < count && layout.cellStart[size_t(end) + 1] <= limit)
            ++end;
        if (end == count)
            break;
        // With 10 cells, 'hello world foo' fits chars 0 to 9; char 10 'd' is not blank, so the cut
        // goes back to 6 and the next row starts at 'world'.
        if (blank(end)) {
            while (end < count && blank(end))
                ++end;
        } else {
            int cut = end;
            while (cut > start && !blank(cut - 1))
                --cut;
            // With no blank in the row, start + 1 keeps the loop moving even when one character is
            // wider than the row.
            end = cut > start ? cut : std::max(end, start + 1);
        }
        if (end >= count)
            break;
        starts.push_back(end);
        start = end;
    }
    return starts;
}
