#pragma once
#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>
#include <optional>

// How one coloured list line is drawn: with the line's colour word c
// (0x00BBGGRR, 0 = none) a selected line is filled with c (black for none)
// and written in c's inverse (the highlight-text colour for none); an
// unselected line is written in c on the window colour; a disabled list
// writes in grey.
struct ItemColors {
    std::optional<QColor> background; // nothing: leave the background alone
    QColor text;
};
ItemColors ColorsForItem(quint32 color, bool selected, bool enabled, const QPalette& palette);
QColor ColorFromWord(quint32 color);

// Draws the lines of a CColorListBox: one line of text, centred vertically,
// tabs expanded, in the colours above.
class ColorItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
