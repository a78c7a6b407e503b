#include "mframeview.h"

#include <QPainter>

CMFrameView::CMFrameView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CMFrameView"));
    setAutoFillBackground(false);
}

const QImage& CMFrameView::Logo()
{
    if (!m_logoRead) {
        m_logoRead = true;
        // Premultiplied once here: drawn as read (straight alpha), every
        // paint would convert each pixel before blending it.
        m_logo = QImage(QStringLiteral(":/shell/logo.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return m_logo;
}

void CMFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QImage& logo = Logo();
    if (!logo.isNull())
        painter.drawImage(width() - 20 - logo.width(), height() - 20 - logo.height(), logo);
}
