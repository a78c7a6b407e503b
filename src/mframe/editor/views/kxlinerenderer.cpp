#include "kxlinerenderer.h"
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

QFont KxLineRenderer::CellFont(QFont font, QPaintDevice* device)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const qreal advance = QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('X'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, std::ceil(advance) - advance);
    return font;
}

void KxLineRenderer::DrawRuns(QPainter& painter, const KxLineLayout& layout, const std::vector<KxLineRun>& runs,
                              const QRect& rect, int originX) const
{
    const int baseline = rect.top() + ascent;
    for (const KxLineRun& run : runs) {
        const int x = originX + layout.cellStart[size_t(run.fromChar)] * charWidth;
        if (x > rect.right())
            break;
        if (run.background.isValid()) {
            const int cells = layout.cellStart[size_t(run.toChar)] - layout.cellStart[size_t(run.fromChar)];
            painter.fillRect(QRect(x, rect.top(), cells * charWidth, rect.height()), run.background);
        }
        painter.setPen(run.text);
        DrawCells(painter, layout, run.fromChar, run.toChar, originX, baseline);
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
        if (ch == QLatin1Char('\t') || (ch == QLatin1Char(' ') && viewTabs)) {
            flush();
            if (viewTabs) {
                const int cells = layout.cellStart[size_t(c) + 1] - layout.cellStart[size_t(c)];
                QString shown = ch == QLatin1Char('\t') ? QString(QChar(0xBB)) + QString(cells - 1, QChar(0x2022))
                                                         : QString(QChar(0x2022));
                painter.drawText(x, baseline, shown);
            }
            continue;
        }
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F) {
            if (run.isEmpty())
                runX = x;
            run.append(ch);
            continue;
        }
        flush();
        const int from = layout.chars.textStart[size_t(c)];
        const int to = layout.chars.textStart[size_t(c) + 1];
        if (ch.unicode() >= 0x20) {
            // Centred in its cells: a fallback glyph rarely fills them exactly.
            const QString glyph = text.mid(from, to - from);
            const int advance = painter.fontMetrics().horizontalAdvance(glyph);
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
        const int limit = layout.cellStart[size_t(start)] + std::max(1, cells);
        int end = start;
        while (end < count && layout.cellStart[size_t(end) + 1] <= limit)
            ++end;
        if (end == count)
            break;
        if (blank(end)) {
            while (end < count && blank(end))
                ++end;
        } else {
            int cut = end;
            while (cut > start && !blank(cut - 1))
                --cut;
            end = cut > start ? cut : std::max(end, start + 1);
        }
        if (end >= count)
            break;
        starts.push_back(end);
        start = end;
    }
    return starts;
}
