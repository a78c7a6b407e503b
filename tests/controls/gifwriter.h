#pragma once
#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRgb>

// Writes small GIFs for tests: a four-colour global table and frames given
// pixel by pixel as colour indexes. The image data is coded with a clear
// code before every second pixel, so every code stays three bits wide.
// The colour table of the tests' GIFs: white, red, blue and green.
inline const QList<QRgb> kPalette = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 160, 0)};

class GifWriter {
public:
    GifWriter(int width, int height, QList<QRgb> palette, int backgroundIndex = 0, const char* version = "89a");

    // A graphic control extension (delay in hundredths of a second,
    // disposal method, transparent index or -1) followed by the image.
    GifWriter& Frame(const QRect& area, const QList<int>& pixels, int delay, int disposal, int transparent = -1);
    // An image without a graphic control extension.
    GifWriter& Image(const QRect& area, const QList<int>& pixels);
    GifWriter& Comment(const QByteArray& text);
    GifWriter& Looping(); // the usual application extension
    GifWriter& Raw(const QByteArray& bytes);

    QByteArray Bytes() const { return m_data + ';'; }
    QByteArray Unterminated() const { return m_data; }

    // A frame of one colour index.
    static QList<int> Fill(const QRect& area, int index) { return QList<int>(area.width() * area.height(), index); }

private:
    void Word(int value);
    QByteArray m_data;
};
