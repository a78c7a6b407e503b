#pragma once
#include <QRect>
#include <cstdint>

class QPainter;

constexpr int kMarginIconSize = 12;

// The icon a line's flags show in the margin (the first match of the table:
// execution line, break point, 0x40000, bookmarks 1..9, bookmark 0, 0x80000),
// or -1.
int MarginIconForFlags(uint32_t flags);
void PaintMarginIcon(QPainter& painter, int icon, const QRect& rect);
