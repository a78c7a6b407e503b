/*
 * Keeps a CCheckTree in plain memory: each Node is allocated on the heap and owned by m_nodes, and
 * an Item is simply that node's address as an integer. The vector stores unique_ptrs, so growing
 * it moves only the pointers, and every id stays valid for the tree's lifetime. Parent 0 stands
 * for the top level, whose items sit in m_top. No node is ever removed.
 */
#pragma once
#include "plan/checktree.h"

#include <map>
#include <memory>
#include <vector>

// The check tree's storage in plain memory, for tests of the logic and the
// plan file without the widget.
class MemoryTree : public CCheckTree {
public:
    struct Node {
        Item parent = 0;
        QString text;
        int image = 0, selectedImage = 0, stateImage = 0;
        bool expanded = false;
        QVariant data;
        QList<Item> children;
    };

    Item InsertItem(Item parent, const QString& text, int image, int selectedImage, const QVariant& data) override
    {
        auto node = std::make_unique<Node>();
        node->parent = parent;
        node->text = text;
        node->image = image;
        node->selectedImage = selectedImage;
        node->data = data;
        // The id is the node's own address, which get() casts back, so looking an item up needs no
        // search.
        const Item id = Item(node.get());
        (parent ? get(parent).children : m_top).append(id);
        m_nodes.push_back(std::move(node));
        return id;
    }
    Item Parent(Item item) const override { return get(item).parent; }
    QList<Item> Children(Item parent) const override { return parent ? get(parent).children : m_top; }
    int StateImage(Item item) const override { return get(item).stateImage; }
    void SetStateImage(Item item, int image) override { get(item).stateImage = image; }
    void Expand(Item item, bool expand) override { get(item).expanded = expand; }
    QString ItemText(Item item) const override { return get(item).text; }
    QVariant ItemData(Item item) const override { return get(item).data; }

    // The item must be an id this tree's InsertItem returned; 0 is not a node, so callers test for
    // it first, as Children does.
    static Node& get(Item item) { return *reinterpret_cast<Node*>(item); }
    // i must be below the child count, or at() fails.
    Item child(Item parent, int i) const { return Children(parent).at(i); }

private:
    std::vector<std::unique_ptr<Node>> m_nodes;
    QList<Item> m_top;
};
