#pragma once
// A mouse click on an item's check mark, where the user clicks it.
#include "mframe/controls/hstreectrl.h"

#include <QStyleOptionViewItem>
#include <QTest>

// Where an item's check mark lies on the tree's viewport.
inline QRect CheckMarkRect(CHSTreeCtrl& tree, quintptr item)
{
    tree.scrollTo(tree.IndexOf(item));
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualRect(tree.IndexOf(item));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
}

inline void ClickCheckMark(CHSTreeCtrl& tree, quintptr item)
{
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckMarkRect(tree, item).center());
}
