#pragma once
#include "support/tempprogramfolder.h"

#include <QBuffer>
#include <QImage>
#include <QRect>
#include <functional>

// Writes a PNG of one colour below the program folder.
inline void WriteSolidPng(const TempProgramFolder& folder, const QString& relative, QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    folder.write(relative, bytes);
}

// The bounding box of the pixels inside `area` that `match` accepts.
inline QRect PixelsWhere(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Ink of text: pixels darker than any face or skin colour of these tests.
inline bool IsInk(QRgb pixel)
{
    return qGray(pixel) < 130;
}

// The darkest grey level inside `area`.
inline int Darkest(const QImage& image, const QRect& area)
{
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}
