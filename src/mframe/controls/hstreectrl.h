#pragma once
#include <functional>
#include "plan/checktree.h"

#include <QIcon>
#include <QList>
#include <QTreeView>

class CheckTreeModel;

// The tree of the plan, object and property panes: items with a three-state
// check mark (unchecked, checked, partial) that follows the check-tree rules
// rather than Qt's own tristate handling. A click on an item's check mark
// toggles it and emits checkToggled. An item handle is the address of the
// item's record in the tree's own model.
class CHSTreeCtrl : public QTreeView, public CCheckTree {
    Q_OBJECT
public:
    explicit CHSTreeCtrl(QWidget* parent = nullptr);

    // Images by index, as the panes install them (0 folder closed, 1 open,
    // 2 and 3 a case, ...). Missing indexes show no icon.
    void SetImageList(const QList<QIcon>& images);

    Item InsertItem(Item parent, const QString& text, int image, int selectedImage, const QVariant& data) override;
    Item Parent(Item item) const override;
    QList<Item> Children(Item parent) const override;
    int StateImage(Item item) const override;
    void SetStateImage(Item item, int image) override;
    void Expand(Item item, bool expand) override;
    QString ItemText(Item item) const override;
    QVariant ItemData(Item item) const override;

    int ItemImage(Item item) const;
    void SetItemImage(Item item, int image);
    void SetItemText(Item item, const QString& text);
    void SetItemData(Item item, const QVariant& data);
    void SetItemBold(Item item, bool bold);
    // The marked item shows white on blue (the plan's running case).
    void SetItemMarked(Item item, bool marked);
    bool IsItemMarked(Item item) const;
    void RemoveItem(Item item);
    void Clear();
    // Marks every item whose data `match` takes and unmarks the others, in
    // one walk over the records as they are: a run marks its case at each
    // step, in plans of hundreds of thousands of items.
    void MarkItems(const std::function<bool(const QVariant& data)>& match);
    // The program ends: the items are left to the process, not freed one by
    // one (ProgramEnd::LeaveToExit). The tree shows them until it goes.
    void LeaveItemsToExit();

    QModelIndex IndexOf(Item item) const;
    static Item ItemOf(const QModelIndex& index);
    // The item under a point of the viewport, or 0.
    Item ItemAt(const QPoint& pos) const { return ItemOf(indexAt(pos)); }
    Item CurrentItem() const { return ItemOf(currentIndex()); }
    void SetCurrentItem(Item item) { setCurrentIndex(IndexOf(item)); }

    // The pane's current item (the one a click or context menu hit).
    Item m_hCurrentItem = 0;
    // Asked before a click toggles a check mark; false leaves the mark (and
    // the tree, which the answer may have rebuilt) alone.
    std::function<bool()> m_allowToggle;

signals:
    void checkToggled(quintptr item);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CheckTreeModel* m_model;
};
