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
        m_logo.load(QStringLiteral(":/shell/logo.png"));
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
