/*
 * Implements the check-state rules over the storage the widget provides. A toggle sets the item,
 * pushes the new state down to every descendant, then recomputes each ancestor from its children.
 * States are kept as state image index state + 1.
 */
#include "plan/checktree.h"

void CCheckTree::SetCheckState(Item item, int state)
{
    // Writes are dropped unless the check mode is exactly 1, so any other mode makes toggling a
    // no-op.
    if (item && m_bCheckMode == 1)
        SetStateImage(item, state + 1);
}

int CCheckTree::GetCheckState(Item item) const
{
    return item ? StateImage(item) - 1 : NoState;
}

void CCheckTree::ToggleCheck(Item item)
{
    const int state = GetCheckState(item);
    int next;
    if (state == Unchecked || state == Partial)
        next = Checked;
    else if (state == Checked)
        next = Unchecked;
    else
        return; // an item without a check mark stays without one
    SetCheckState(item, next);
    SetChildrenState(item, next);
    UpdateParents(item);
}

void CCheckTree::SetChildrenState(Item item, int state)
{
    for (Item child : Children(item)) {
        SetCheckState(child, state);
        SetChildrenState(child, state);
    }
}

void CCheckTree::UpdateParents(Item item)
{
    // Going nearest-first lets each parent read the child state just recomputed below it.
    for (Item parent = Parent(item); parent; parent = Parent(parent))
        SetCheckState(parent, ComputeState(parent));
}

int CCheckTree::ComputeState(Item item) const
{
    if (!item)
        return Checked;
    int count = 0;
    int checked = 0;
    for (Item child : Children(item)) {
        const int state = GetCheckState(child);
        // One partial child settles the parent at once. Otherwise checked, checked gives Checked;
        // checked, unchecked gives Partial; no children gives Unchecked.
        if (state == Partial)
            return Partial;
        ++count;
        // A child with no state mark counts toward the total but not as checked, so beside checked
        // siblings it makes the parent Partial.
        if (state == Checked)
            ++checked;
    }
    if (checked == 0)
        return Unchecked;
    return checked == count ? Checked : Partial;
}

void CCheckTree::ExpandAll(bool expand, Item item)
{
    // A leaf (a case) has nothing to open; opening it anyway lays the tree
    // out again, once for each case of a large plan.
    const QList<Item> children = Children(item);
    if (children.isEmpty())
        return;
    Expand(item, expand);
    for (Item child : children)
        ExpandAll(expand, child);
}

CCheckTree::Item CCheckTree::InsertItemWithState(const QString& text, int image, int state, Item parent)
{
    const Item item = InsertItem(parent, text, image, image, QVariant());
    SetCheckState(item, state);
    return item;
}
