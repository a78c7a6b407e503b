#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// A tree whose items carry a check state (0 unchecked, 1 checked, 4
// partial), stored as the state image index state + 1; an item without a
// state image reads -1. The widget (the plan, object and property panes'
// tree) implements the storage; the propagation rules live here once.
class CCheckTree {
public:
    using Item = quintptr; // 0: no item (as a parent: the top level)

    enum CheckState { Unchecked = 0, Checked = 1, Partial = 4, NoState = -1 };

    virtual ~CCheckTree() = default;

    // Storage, implemented by the tree.
    virtual Item InsertItem(Item parent, const QString& text, int image, int selectedImage, const QVariant& data) = 0;
    virtual Item Parent(Item item) const = 0;
    virtual QList<Item> Children(Item parent) const = 0;
    virtual int StateImage(Item item) const = 0;
    virtual void SetStateImage(Item item, int image) = 0;
    virtual void Expand(Item item, bool expand) = 0;
    virtual QString ItemText(Item item) const = 0;
    virtual QVariant ItemData(Item item) const = 0;

    // Written only while the check mode is exactly 1.
    void SetCheckState(Item item, int state);
    int GetCheckState(Item item) const;
    // Unchecked and partial become checked, checked unchecked; the new state
    // goes to every descendant and every ancestor is recomputed.
    void ToggleCheck(Item item);
    void SetChildrenState(Item item, int state);
    void UpdateParents(Item item);
    // The state an item should have from its children.
    int ComputeState(Item item) const;
    void ExpandAll(bool expand, Item item);
    Item InsertItemWithState(const QString& text, int image, int state, Item parent);

    void SetCheckMode(int mode) { m_bCheckMode = mode; }

private:
    int m_bCheckMode = 1;
};
