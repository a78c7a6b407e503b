#include "mframe/panes/panetree.h"

#include "mframe/controls/hstreectrl.h"

#include <QHeaderView>

CHSTreeCtrl* MakePaneTree(QWidget* parent, const QString& objectName, const QList<QIcon>& images)
{
    auto* tree = new CHSTreeCtrl(parent);
    tree->setObjectName(objectName);
    tree->SetImageList(images);
    tree->setIconSize(QSize(16, 20));
    tree->setStyleSheet(QStringLiteral("QTreeView { background: white; } QTreeView::item { height: 20px; }"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    tree->setFont(font);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Long texts scroll sideways rather than being cut.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return tree;
}
