#pragma once
// A mouse click on an item's check mark, where the user clicks it.
#include "mframe/controls/hstreectrl.h"

#include <QStyleOptionViewItem>
#include <QTest>

inline void ClickCheckMark(CHSTreeCtrl& tree, quintptr item)
{
    tree.scrollToItem(CHSTreeCtrl::ToWidgetItem(item));
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualItemRect(CHSTreeCtrl::ToWidgetItem(item));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect mark = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, mark.center());
}
