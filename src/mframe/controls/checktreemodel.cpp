/*
 * Keeps a tree of Node records for Qt's item views; each node owns its children through unique_ptr
 * and caches its row among them. A QModelIndex carries its Node pointer as the internal pointer,
 * and the invisible root stands for the invalid index, so index, parent and IndexOf convert
 * between the two without searching. Insert, Remove and Clear wrap each change in Qt's begin and
 * end notifications, and Changed reports an edited node. data then builds text, icon, check state,
 * font and colours from the node's fields.
 */
#include "mframe/controls/checktreemodel.h"

#include "plan/checktree.h"

#include <QBrush>
#include <QFont>

const QColor CheckTreeModel::kMarkColor(51, 153, 255);

CheckTreeModel::CheckTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

CheckTreeModel::Node* CheckTreeModel::Insert(Node* parent, QString text, int image, QVariant data)
{
    auto node = std::make_unique<Node>();
    node->parent = parent;
    node->text = std::move(text);
    node->data = std::move(data);
    // A new node always goes to the end: under a parent with 3 children it takes row 3.
    node->row = int(parent->children.size());
    node->image = qint16(image);
    // The notification must come before the push; children of the root take the invalid index as
    // their parent.
    beginInsertRows(parent == &m_root ? QModelIndex() : IndexOf(parent), node->row, node->row);
    parent->children.push_back(std::move(node));
    endInsertRows();
    // The pointer stays valid while the node lives, because the vector moves only the owning
    // pointers, not the nodes themselves.
    return parent->children.back().get();
}

void CheckTreeModel::Remove(Node* node)
{
    Node* parent = node->parent;
    const int row = node->row;
    beginRemoveRows(parent == &m_root ? QModelIndex() : IndexOf(parent), row, row);
    // Erasing destroys the node with its whole subtree, so no pointer into that subtree may be
    // used afterwards.
    parent->children.erase(parent->children.begin() + row);
    // Later siblings move up one: removing row 1 of 4 renumbers rows 2 and 3 to 1 and 2, which
    // IndexOf relies on.
    for (size_t i = size_t(row); i < parent->children.size(); ++i)
        parent->children[i]->row = int(i);
    endRemoveRows();
}

void CheckTreeModel::Clear()
{
    beginResetModel();
    // Every Node pointer handed out before this call is invalid afterwards.
    m_root.children.clear();
    endResetModel();
}

void CheckTreeModel::Changed(Node* node)
{
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
}

QModelIndex CheckTreeModel::IndexOf(const Node* node) const
{
    if (!node || node == &m_root)
        return {};
    // Built from the cached row, so Insert and Remove must keep rows current.
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

CheckTreeModel::Node* CheckTreeModel::NodeOf(const QModelIndex& index)
{
    return static_cast<Node*>(index.internalPointer());
}

QModelIndex CheckTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* p = NodeAt(parent);
    // Only column 0 exists, and rows out of range give an invalid index.
    if (column != 0 || row < 0 || size_t(row) >= p->children.size())
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex CheckTreeModel::parent(const QModelIndex& child) const
{
    return child.isValid() ? IndexOf(NodeOf(child)->parent) : QModelIndex();
}

int CheckTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(NodeAt(parent)->children.size());
}

int CheckTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CheckTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant CheckTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node& node = *NodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node.text;
    case Qt::DecorationRole:
        if (node.image >= 0 && node.image < m_images.size())
            return m_images[node.image];
        return {};
    case Qt::CheckStateRole:
        // stateImage holds the state plus one; any value that matches none of Checked, Partial and
        // NoState reports Unchecked.
        switch (node.stateImage - 1) {
        case CCheckTree::Checked: return int(Qt::Checked);
        case CCheckTree::Partial: return int(Qt::PartiallyChecked);
        case CCheckTree::NoState: return {};
        default: return int(Qt::Unchecked);
        }
    case Qt::FontRole:
        if (node.bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        return node.marked ? QVariant(QBrush(kMarkColor)) : QVariant();
    case Qt::ForegroundRole:
        return node.marked ? QVariant(QBrush(Qt::white)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags CheckTreeModel::flags(const QModelIndex& index) const
{
    // The check mark is drawn by the view but never toggled by Qt itself.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
