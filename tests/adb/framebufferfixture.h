#pragma once
// Framebuffer replies built in memory: the version-1 header and pixel rows
// of a small test picture, in 32-bpp RGBA or 16-bpp RGB 565.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

namespace adbtest {

inline QByteArray FramebufferData(const QImage& picture, int bpp)
{
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width();
    const int h = rgba.height();
    const quint32 words32[13] = {1, 32, quint32(w * h * 4), quint32(w), quint32(h), 0, 8, 16, 8, 8, 8, 24, 8};
    const quint32 words16[13] = {1, 16, quint32(w * h * 2), quint32(w), quint32(h), 11, 5, 0, 5, 5, 6, 0, 0};
    const quint32* words = bpp == 32 ? words32 : words16;
    QByteArray data(52, '\0');
    for (int i = 0; i < 13; ++i)
        qToLittleEndian<quint32>(words[i], data.data() + 4 * i);
    for (int y = 0; y < h; ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar* p = line + 4 * x;
            if (bpp == 32) {
                data.append(reinterpret_cast<const char*>(p), 4);
            } else {
                const quint16 v = quint16(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
                char two[2];
                qToLittleEndian<quint16>(v, two);
                data.append(two, 2);
            }
        }
    }
    return data;
}

// A 12 x 10 picture: every pixel a colour of its own, (x * 20, y * 25, 200 - x * 10).
inline QImage TestPicture(int width = 12, int height = 10)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 20) % 256, (y * 25) % 256, (200 + 256 - x * 10) % 256));
    return image;
}

} // namespace adbtest
