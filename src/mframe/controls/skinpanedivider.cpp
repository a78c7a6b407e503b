/*
 * Overrides three style hooks so that dock-widget separators and splitter handles are kExtent
 * pixels thick and filled with one flat grey. Every other metric and element goes to the wrapped
 * style.
 */
#include "mframe/controls/skinpanedivider.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
const QColor kDividerColor(200, 200, 200);
}

CSkinPaneDivider::CSkinPaneDivider(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int CSkinPaneDivider::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_DockWidgetSeparatorExtent || metric == PM_SplitterWidth)
        return kExtent;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void CSkinPaneDivider::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (element == PE_IndicatorDockWidgetResizeHandle) {
        // Filling the whole handle without calling the base style leaves out its grip lines and
        // edges.
        painter->fillRect(option->rect, kDividerColor);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CSkinPaneDivider::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element == CE_Splitter) {
        painter->fillRect(option->rect, kDividerColor);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
