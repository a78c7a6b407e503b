/*
 * Implements the check-tree interface on a QTreeView backed by a CheckTreeModel, turning item
 * handles into model node pointers and back. Setters edit the node in place and then pass it to
 * the model's Changed. The root node stands for the invisible top level and is exposed as handle
 * 0. A press on an item's check indicator is caught, may be refused by m_allowToggle, and
 * otherwise becomes ToggleCheck with the model's signals blocked, followed by one viewport repaint
 * and checkToggled.
 */
#include "mframe/controls/hstreectrl.h"

#include "common/programend.h"
#include "mframe/controls/checktreemodel.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <vector>

namespace {

using Node = CheckTreeModel::Node;

Node* NodeOf(CCheckTree::Item item)
{
    // A handle is the node's address; handle 0 would give a null node, so callers that accept 0
    // test for it first.
    return reinterpret_cast<Node*>(item);
}

CCheckTree::Item ItemOfNode(const Node* node)
{
    return CCheckTree::Item(node);
}

} // namespace

CHSTreeCtrl::CHSTreeCtrl(QWidget* parent) : QTreeView(parent), m_model(new CheckTreeModel(this))
{
    setModel(m_model);
    setHeaderHidden(true);
}

void CHSTreeCtrl::SetImageList(const QList<QIcon>& images)
{
    m_model->SetImages(images);
}

// One face serves selected and unselected items.
CCheckTree::Item CHSTreeCtrl::InsertItem(Item parent, const QString& text, int image, int, const QVariant& data)
{
    // A parent of 0 inserts at the top level under the invisible root; the selected-image argument
    // is not used.
    return ItemOfNode(m_model->Insert(parent ? NodeOf(parent) : m_model->Root(), text, image, data));
}

CCheckTree::Item CHSTreeCtrl::Parent(Item item) const
{
    if (!item)
        return 0;
    const Node* parent = NodeOf(item)->parent;
    // Top-level items answer 0 rather than the root, so the root's address is never handed out as
    // an item.
    return parent == m_model->Root() ? 0 : ItemOfNode(parent);
}

QList<CCheckTree::Item> CHSTreeCtrl::Children(Item parent) const
{
    const Node* node = parent ? NodeOf(parent) : m_model->Root();
    QList<Item> out;
    out.reserve(qsizetype(node->children.size()));
    for (const auto& child : node->children)
        out.append(ItemOfNode(child.get()));
    return out;
}

int CHSTreeCtrl::StateImage(Item item) const
{
    return NodeOf(item)->stateImage;
}

void CHSTreeCtrl::SetStateImage(Item item, int image)
{
    NodeOf(item)->stateImage = qint16(image);
    m_model->Changed(NodeOf(item));
}

void CHSTreeCtrl::Expand(Item item, bool expand)
{
    if (item)
        setExpanded(IndexOf(item), expand);
}

QString CHSTreeCtrl::ItemText(Item item) const
{
    return NodeOf(item)->text;
}

QVariant CHSTreeCtrl::ItemData(Item item) const
{
    return NodeOf(item)->data;
}

int CHSTreeCtrl::ItemImage(Item item) const
{
    return NodeOf(item)->image;
}

void CHSTreeCtrl::SetItemImage(Item item, int image)
{
    NodeOf(item)->image = qint16(image);
    m_model->Changed(NodeOf(item));
}

void CHSTreeCtrl::SetItemText(Item item, const QString& text)
{
    NodeOf(item)->text = text;
    m_model->Changed(NodeOf(item));
}

void CHSTreeCtrl::SetItemData(Item item, const QVariant& data)
{
    // Unlike the other setters, no Changed follows, since only the item's data changes.
    NodeOf(item)->data = data;
}

void CHSTreeCtrl::SetItemBold(Item item, bool bold)
{
    NodeOf(item)->bold = bold;
    m_model->Changed(NodeOf(item));
}

void CHSTreeCtrl::SetItemMarked(Item item, bool marked)
{
    // An unchanged mark returns early, so no needless change is reported.
    if (NodeOf(item)->marked == marked)
        return;
    NodeOf(item)->marked = marked;
    m_model->Changed(NodeOf(item));
}

bool CHSTreeCtrl::IsItemMarked(Item item) const
{
    return NodeOf(item)->marked;
}

void CHSTreeCtrl::MarkItems(const std::function<bool(const QVariant& data)>& match)
{
    // An explicit stack replaces recursion, so deep trees cost heap rather than call stack; the
    // visiting order does not matter because each item is judged on its own.
    std::vector<Node*> pending{m_model->Root()};
    while (!pending.empty()) {
        const Node* parent = pending.back();
        pending.pop_back();
        for (const auto& child : parent->children) {
            const bool marked = match(child->data);
            // Only items whose mark actually flips are reported: moving the mark from one case to
            // the next in a plan of 100000 items reports just those two.
            if (child->marked != marked) {
                child->marked = marked;
                m_model->Changed(child.get());
            }
            // Leaves are not pushed, which saves one stack round trip per leaf.
            if (!child->children.empty())
                pending.push_back(child.get());
        }
    }
}

void CHSTreeCtrl::LeaveItemsToExit()
{
    // The model outlives the view, which lets go of it when it goes.
    m_model->setParent(nullptr);
    ProgramEnd::LeaveToExit(m_model);
}

void CHSTreeCtrl::RemoveItem(Item item)
{
    m_model->Remove(NodeOf(item));
}

void CHSTreeCtrl::Clear()
{
    m_model->Clear();
}

QModelIndex CHSTreeCtrl::IndexOf(Item item) const
{
    return m_model->IndexOf(NodeOf(item));
}

CCheckTree::Item CHSTreeCtrl::ItemOf(const QModelIndex& index)
{
    // Invalid indexes, such as nothing under the cursor or no current item, map to handle 0.
    return index.isValid() ? ItemOfNode(CheckTreeModel::NodeOf(index)) : 0;
}

void CHSTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const Item item = ItemOf(index);
    // Only items with a positive state image carry a check mark that a click can toggle.
    if (item && event->button() == Qt::LeftButton && StateImage(item) > 0) {
        // The hit area is where the style places a check indicator within this row's rectangle.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect mark = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
        if (mark.contains(event->position().toPoint())) {
            // The event is accepted before the veto, so a refused click neither toggles nor
            // reaches the base class to change the selection.
            event->accept();
            if (m_allowToggle && !m_allowToggle())
                return;
            {
                // A suite of thousands of cases: one repaint of the tree
                // instead of a view update for every item changed.
                const QSignalBlocker quiet(m_model);
                ToggleCheck(item);
            }
            // The blocked model sent no updates, so the whole viewport is repainted once here.
            viewport()->update();
            emit checkToggled(item);
            return;
        }
    }
    // Clicks elsewhere keep the normal selection and expansion handling.
    QTreeView::mousePressEvent(event);
}
