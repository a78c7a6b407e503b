#pragma once
#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// The items of a check tree as one small record each; the view's texts,
// icons, check marks and colours are made from the record when the view
// asks. A plan of a hundred thousand cases holds a hundred thousand of
// these and nothing more per item.
class CheckTreeModel : public QAbstractItemModel {
public:
    struct Node {
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        QString text;
        QVariant data;
        int row = 0;            // position among the parent's children
        qint16 stateImage = 0;  // check state + 1; 0: no check mark
        qint16 image = -1;
        bool bold = false;
        bool marked = false;    // white on blue
    };

    // The marked item's background.
    static const QColor kMarkColor;

    explicit CheckTreeModel(QObject* parent = nullptr);

    // Images by index; a missing index shows no icon.
    void SetImages(const QList<QIcon>& images) { m_images = images; }

    Node* Root() { return &m_root; }
    Node* Insert(Node* parent, QString text, int image, QVariant data);
    void Remove(Node* node);
    void Clear();
    // The node's row changed in a way the view shows.
    void Changed(Node* node);

    QModelIndex IndexOf(const Node* node) const;
    static Node* NodeOf(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Node* NodeAt(const QModelIndex& index) const { return index.isValid() ? NodeOf(index) : &m_root; }

    Node m_root;
    QList<QIcon> m_images;
};
