#pragma once
#include "kxlinelayout.h"
#include <QColor>
#include <QFont>
#include <QRect>
#include <vector>

class QPainter;
class QPaintDevice;

// A piece of a line in one colour: characters [fromChar, toChar) of its
// layout, on its background (none when invalid).
struct KxLineRun {
    int fromChar = 0;
    int toChar = 0;
    QColor text;
    QColor background;
};

// Draws a line of the text view on the cell grid, into any painter: the
// view's paint and the printed page both go through it, so a line looks the
// same on screen and on paper. Characters are placed by their cells (tabs
// expanded, wide characters two cells), ASCII runs in one call.
struct KxLineRenderer {
    int charWidth = 1;
    int ascent = 0;
    bool viewTabs = false; // tabs and spaces shown as marks
    int left = 0;          // characters ending at or before this x are skipped
    int right = 0;         // drawing stops at the first character past this x

    // The font with whole-pixel cells on the device: the letter spacing
    // rounds every advance up to the cell.
    static QFont CellFont(QFont font, QPaintDevice* device);

    // The runs in the row `rect`, cell 0 of the line at originX.
    void DrawRuns(QPainter& painter, const KxLineLayout& layout, const std::vector<KxLineRun>& runs, const QRect& rect,
                  int originX) const;
    // Characters fromChar..toChar in the painter's pen, cell 0 at originX.
    void DrawCells(QPainter& painter, const KxLineLayout& layout, int fromChar, int toChar, int originX,
                   int baseline) const;
};

// Where the rows of a line wrapped at `cells` start (the first is 0): a row
// breaks after the last blank that fits, blanks at the break stay on the row
// they follow, and a word longer than a row is cut where the row ends.
std::vector<int> KxWrapRows(const KxLineLayout& layout, int cells);
