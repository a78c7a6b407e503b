#pragma once
#include <QIcon>
#include <QList>

// The 16 x 20 images of the pane trees, drawn in code.
namespace PaneIcons {

// Plan tree: 0 collapsed suite or plan, 1 expanded one, 2 a case (its
// selected form is the selected-case picture), 3 a selected case.
QList<QIcon> PlanImages();
// Object tree: 0 top items, 1 button, 2 text view, 5 image view, 6 bar,
// 7 tab view, 8 any other view.
QList<QIcon> ObjectImages();

} // namespace PaneIcons
