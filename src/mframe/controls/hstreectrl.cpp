#include "mframe/controls/hstreectrl.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>

namespace {

enum Role { DataRole = Qt::UserRole, StateImageRole, ImageRole, SelectedImageRole };

Qt::CheckState Shown(int state)
{
    switch (state) {
    case CCheckTree::Checked: return Qt::Checked;
    case CCheckTree::Partial: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

} // namespace

CHSTreeCtrl::CHSTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

void CHSTreeCtrl::SetImageList(const QList<QIcon>& images)
{
    m_images = images;
}

CCheckTree::Item CHSTreeCtrl::InsertItem(Item parent, const QString& text, int image, int selectedImage, const QVariant& data)
{
    auto* item = parent ? new QTreeWidgetItem(ToWidgetItem(parent)) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, DataRole, data);
    item->setData(0, StateImageRole, 0);
    SetItemImage(ToItem(item), image, selectedImage);
    // The check mark is drawn by the view but never toggled by Qt itself.
    item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate));
    return ToItem(item);
}

CCheckTree::Item CHSTreeCtrl::Parent(Item item) const
{
    return item ? ToItem(ToWidgetItem(item)->parent()) : 0;
}

QList<CCheckTree::Item> CHSTreeCtrl::Children(Item parent) const
{
    QList<Item> out;
    if (!parent) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            out.append(ToItem(topLevelItem(i)));
        return out;
    }
    const QTreeWidgetItem* p = ToWidgetItem(parent);
    for (int i = 0; i < p->childCount(); ++i)
        out.append(ToItem(p->child(i)));
    return out;
}

int CHSTreeCtrl::StateImage(Item item) const
{
    return ToWidgetItem(item)->data(0, StateImageRole).toInt();
}

void CHSTreeCtrl::SetStateImage(Item item, int image)
{
    QTreeWidgetItem* w = ToWidgetItem(item);
    w->setData(0, StateImageRole, image);
    if (image > 0)
        w->setData(0, Qt::CheckStateRole, Shown(image - 1));
    else
        w->setData(0, Qt::CheckStateRole, QVariant());
}

void CHSTreeCtrl::Expand(Item item, bool expand)
{
    if (item)
        ToWidgetItem(item)->setExpanded(expand);
}

QString CHSTreeCtrl::ItemText(Item item) const
{
    return ToWidgetItem(item)->text(0);
}

QVariant CHSTreeCtrl::ItemData(Item item) const
{
    return ToWidgetItem(item)->data(0, DataRole);
}

int CHSTreeCtrl::ItemImage(Item item) const
{
    return ToWidgetItem(item)->data(0, ImageRole).toInt();
}

void CHSTreeCtrl::SetItemImage(Item item, int image, int selectedImage)
{
    QTreeWidgetItem* w = ToWidgetItem(item);
    w->setData(0, ImageRole, image);
    w->setData(0, SelectedImageRole, selectedImage);
    w->setIcon(0, image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
}

void CHSTreeCtrl::SetItemText(Item item, const QString& text)
{
    ToWidgetItem(item)->setText(0, text);
}

void CHSTreeCtrl::SetItemData(Item item, const QVariant& data)
{
    ToWidgetItem(item)->setData(0, DataRole, data);
}

void CHSTreeCtrl::SetItemBold(Item item, bool bold)
{
    QTreeWidgetItem* w = ToWidgetItem(item);
    QFont font = w->font(0);
    font.setBold(bold);
    w->setFont(0, font);
}

void CHSTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item && event->button() == Qt::LeftButton && StateImage(ToItem(item)) > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualItemRect(item);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect mark = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
        if (mark.contains(event->position().toPoint())) {
            {
                // A suite of thousands of cases: one repaint of the tree
                // instead of a view update for every item changed.
                const QSignalBlocker quiet(model());
                ToggleCheck(ToItem(item));
            }
            viewport()->update();
            emit checkToggled(ToItem(item));
            event->accept();
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}
