#include "mframeview.h"

#include <QPainter>

CMFrameView::CMFrameView(QWidget* parent) : QWidget(parent), m_logo(QStringLiteral(":/shell/logo.png"))
{
    setObjectName(QStringLiteral("CMFrameView"));
    setAutoFillBackground(false);
}

void CMFrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_logo.isNull())
        painter.drawImage(width() - 20 - m_logo.width(), height() - 20 - m_logo.height(), m_logo);
}
