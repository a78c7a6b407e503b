#include "mframe/panes/panetree.h"

#include "mframe/controls/fontfaces.h"
#include "mframe/controls/hstreectrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// The style draws a check mark in the item's text colour: on a marked item
// (the running case: white text on blue) that is white on a white box. The
// mark is drawn again in the tree's own colours over it.
class PaneItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(Qt::ForegroundRole).isValid())
            return;
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        if (!(item.features & QStyleOptionViewItem::HasCheckIndicator))
            return;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionViewItem mark = item;
        mark.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
        mark.palette = widget ? widget->palette() : QApplication::palette();
        mark.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_Selected);
        mark.state |= item.checkState == Qt::Checked            ? QStyle::State_On
                      : item.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &mark, painter, widget);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
    }

    static constexpr int kRowHeight = 20;
};

} // namespace

CHSTreeCtrl* MakePaneTree(QWidget* parent, const QString& objectName, const QList<QIcon>& images)
{
    auto* tree = new CHSTreeCtrl(parent);
    tree->setObjectName(objectName);
    tree->SetImageList(images);
    tree->setIconSize(QSize(16, 20));
    // A palette and the delegate's row height rather than a style sheet,
    // which costs each pane a style of its own before the window shows.
    QPalette white = tree->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        white.setColor(role, Qt::white);
    tree->setPalette(white);
    tree->setItemDelegate(new PaneItemDelegate(tree));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Long texts scroll sideways rather than being cut. The column follows
    // its contents from the first row on: sizing it measures the fonts,
    // which an empty pane need not load before the window shows.
    tree->header()->setStretchLastSection(false);
    tree->header()->setMinimumSectionSize(1); // not the widest glyph: no font is measured for it
    QObject::connect(
        tree->model(), &QAbstractItemModel::rowsInserted, tree,
        [tree] { tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents); }, Qt::SingleShotConnection);
    QFont font(FontFaces::Installed(QStringLiteral("Arial")));
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    tree->setFont(font);
    return tree;
}
