#pragma once
#include <QList>
#include <QRect>

// Where a window stored at `stored` goes so the user can reach it: kept
// when a fair part of its top lies on one of `screens` (available areas,
// the primary first); otherwise moved onto the primary screen, shrunk to
// fit when larger. A screen added or removed since the window was stored is the
// usual cause.
QRect PlaceOnScreens(const QRect& stored, const QList<QRect>& screens);
