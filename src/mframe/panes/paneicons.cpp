/*
 * Draws the pane trees' images in code on transparent 16 x 20 pixmaps: folders, lined pages and
 * rounded coloured squares with a white letter. The position of each icon in the returned lists is
 * the image number the trees use.
 */
#include "mframe/panes/paneicons.h"

#include <QPainter>
#include <QPixmap>

namespace PaneIcons {
namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 20;

QPixmap Canvas() 
{
    QPixmap pixmap(kWidth, kHeight);
    // Pixels that are not painted stay transparent, so the row background shows through.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap Folder(bool open)
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(1, 6, 13, 9);
    p.drawRect(1, 4, 6, 2);
    // An open folder adds a lighter slanted flap over the body.
    if (open) {
        p.setBrush(QColor(255, 225, 130));
        p.drawPolygon(QPolygon({QPoint(3, 9), QPoint(15, 9), QPoint(13, 15), QPoint(1, 15)}));
    }
    return pixmap;
}

QPixmap Page(const QColor& fill)
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(fill);
    p.drawRect(3, 3, 10, 13);
    p.drawLine(5, 7, 11, 7);
    p.drawLine(5, 10, 11, 10);
    p.drawLine(5, 13, 9, 13);
    return pixmap;
}

QPixmap Shape(const QColor& fill, const QString& letter)
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill.darker(160));
    p.setBrush(fill);
    // The half-pixel offsets put the one-pixel antialiased outline on pixel centres.
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 13), 3, 3);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 3, 14, 14), Qt::AlignCenter, letter);
    return pixmap;
}

} // namespace

QList<QIcon> PlanImages()
{
    // The case icon shows the blue page when its item is selected.
    QIcon caseIcon(Page(Qt::white));
    caseIcon.addPixmap(Page(QColor(150, 200, 255)), QIcon::Selected);
    return {QIcon(Folder(false)), QIcon(Folder(true)), caseIcon, QIcon(Page(QColor(150, 200, 255)))};
}

QList<QIcon> ObjectImages()
{
    const QIcon other(Shape(QColor(120, 120, 120), QStringLiteral("V")));
    // The grey "V" fills 3, 4 and 8, so numbers that IconOf never returns still have an image; 8
    // is its fallback for any other class.
    return {QIcon(Folder(true)),
            QIcon(Shape(QColor(40, 120, 200), QStringLiteral("B"))),
            QIcon(Shape(QColor(60, 150, 60), QStringLiteral("T"))),
            other,
            other,
            QIcon(Shape(QColor(170, 90, 170), QStringLiteral("I"))),
            QIcon(Shape(QColor(200, 120, 40), QStringLiteral("R"))),
            QIcon(Shape(QColor(200, 60, 60), QStringLiteral("A"))),
            other};
}

} // namespace PaneIcons
