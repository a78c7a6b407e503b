/*
 * Turns a line's 0x00BBGGRR colour word into background and text colours for its selection and
 * enabled state, and paints each list line with them. paint reads the word from OutputLineModel's
 * ColorRole and the text from DisplayRole, fills the background, draws a focus frame when the item
 * has focus, and writes the text.
 */
#include "mframe/controls/coloritemdelegate.h"

#include "mframe/controls/outputlinemodel.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

// The top byte is ignored: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
QColor ColorFromWord(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

ItemColors ColorsForItem(quint32 c, bool selected, bool enabled, const QPalette& palette)
{
    ItemColors out;
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    // Both branches set a background, so the optional always holds a colour when it leaves here.
    if (selected)
        out.background = c ? ColorFromWord(c) : QColor(Qt::black);
    else
        out.background = palette.color(QPalette::Active, QPalette::Base);

    if (c) {
        const QColor own = ColorFromWord(c);
        // Selected text is the inverse of the line's colour: a line of (255, 0, 0) is written in
        // (0, 255, 255) on a red fill.
        if (selected)
            out.text = QColor(255 - own.red(), 255 - own.green(), 255 - own.blue());
        else
            out.text = enabled ? own : grey;
    } else {
        if (selected)
            out.text = palette.color(QPalette::Active, QPalette::HighlightedText);
        else
            out.text = enabled ? palette.color(QPalette::Active, QPalette::Text) : grey;
    }
    return out;
}

void ColorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return;
    const quint32 color = index.data(OutputLineModel::ColorRole).toUInt();
    const bool selected = option.state & QStyle::State_Selected;
    const bool enabled = option.state & QStyle::State_Enabled;
    const ItemColors colors = ColorsForItem(color, selected, enabled, option.palette);

    // Saved and restored so the pen and font set here do not carry over to other items.
    painter->save();
    if (colors.background)
        painter->fillRect(option.rect, *colors.background);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies the base option's fields, such as rect, state and palette, so the focus frame is
        // drawn over the item.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = colors.background.value_or(option.palette.color(QPalette::Base));
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->setPen(colors.text);
    painter->setFont(option.font);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
