#pragma once
#include <QProxyStyle>

// The look of the dividers between docked panes (and of splitter handles):
// flat grey bars, 3 pixels wide, without 3-D edges. Set it as the style of
// the main window, or of the application, before the panes are docked.
class CSkinPaneDivider : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kExtent = 3;

    // On top of `base`; the Fusion style when null. Takes ownership of base.
    explicit CSkinPaneDivider(QStyle* base = nullptr);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
