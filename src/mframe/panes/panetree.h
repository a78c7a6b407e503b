#pragma once
#include <QIcon>
#include <QList>

class CHSTreeCtrl;
class QWidget;

// The check tree of a pane as all three panes show it: white, Arial 11
// pixels, 20-pixel rows, the given images and a context menu on request.
CHSTreeCtrl* MakePaneTree(QWidget* parent, const QString& objectName, const QList<QIcon>& images = {});
