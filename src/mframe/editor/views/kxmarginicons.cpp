/*
 * Maps a line's flag bits to a margin icon index and paints that icon from QPainter shapes.
 * MarginIconForFlags picks the index, and PaintMarginIcon draws it into the given rectangle.
 */
#include "kxmarginicons.h"
#include <QPainter>
#include <QPolygon>

namespace {
// 0x100000 has a line colour but its icon slot holds no picture.
constexpr uint32_t kIconMasks[] = {0x10000, 0x20000, 0x40000, 0x2,   0x4,  0x8,     0x10,     0x20,
                                   0x40,    0x80,    0x100,   0x200, 0x1,  0x80000, 0x100000, 0};
constexpr int kPictureCount = 14;
} // namespace

int MarginIconForFlags(uint32_t flags)
{
    // The order of the table sets the priority, not the bit value: flags 0x3 hold 0x2 at index 3
    // before 0x1 at index 12, so 3 is returned.
    for (int i = 0; kIconMasks[i] != 0; ++i)
        if (flags & kIconMasks[i])
            return i < kPictureCount ? i : -1;
    return -1;
}

void PaintMarginIcon(QPainter& painter, int icon, const QRect& r)
{
    // save and restore keep the pen, brush, font and antialiasing from carrying over to the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case 0: { // execution line: a yellow arrow
        const QPolygon arrow({QPoint(r.left(), r.top() + 3), QPoint(r.left() + 6, r.top() + 3),
                              QPoint(r.left() + 6, r.top()), QPoint(r.right(), r.center().y()),
                              QPoint(r.left() + 6, r.bottom()), QPoint(r.left() + 6, r.bottom() - 3),
                              QPoint(r.left(), r.bottom() - 3)});
        painter.setPen(QColor(96, 64, 0));
        painter.setBrush(QColor(255, 220, 0));
        painter.drawPolygon(arrow);
        break;
    }
    case 1: // break point: a red disc
        painter.setPen(QColor(128, 0, 0));
        painter.setBrush(QColor(220, 0, 0));
        painter.drawEllipse(r.adjusted(0, 0, -1, -1));
        break;
    case 2:
    case 13: // unused marks: a diamond, a square
        painter.setPen(Qt::darkGray);
        painter.setBrush(icon == 2 ? QColor(0, 160, 0) : QColor(160, 160, 160));
        if (icon == 2)
            painter.drawPolygon(QPolygon({QPoint(r.center().x(), r.top()), QPoint(r.right(), r.center().y()),
                                          QPoint(r.center().x(), r.bottom()), QPoint(r.left(), r.center().y())}));
        else
            painter.drawRect(r.adjusted(1, 1, -2, -2));
        break;
    default: { // numbered bookmarks: the digit on a blue tag
        // Icons 3 to 11 show the digits 1 to 9, and icon 12 shows 0.
        const int digit = icon == 12 ? 0 : icon - 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 64, 192));
        painter.drawRoundedRect(r, 2, 2);
        QFont font = painter.font();
        // A fixed pixel size keeps the digit the same size whatever the painter's font is.
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(r, Qt::AlignCenter, QString::number(digit));
        break;
    }
    }
    painter.restore();
}
