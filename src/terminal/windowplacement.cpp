#include "terminal/windowplacement.h"
#include <algorithm>

namespace {
// Enough of a window's top to see it and take it by its frame.
constexpr int ReachableWidth = 100;
constexpr int ReachableHeight = 40;
} // namespace

QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens)
{
    if (screens.isEmpty() || stored.isEmpty())
        return stored;
    // The top of the window, where its frame is taken, must show.
    const int needWidth = std::min(ReachableWidth, stored.width());
    const QRect top(stored.topLeft(), QSize(stored.width(), std::min(ReachableHeight, stored.height())));
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(top);
        if (shown.width() >= needWidth && shown.height() == top.height())
            return stored;
    }
    const QRect& primary = screens.first();
    QRect placed(stored.topLeft(), stored.size().boundedTo(primary.size()));
    placed.moveLeft(std::clamp(placed.left(), primary.left(), primary.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), primary.top(), primary.bottom() + 1 - placed.height()));
    return placed;
}
