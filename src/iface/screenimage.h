#pragma once
// The adb framebuffer reply (version 1 header, then the pixel rows) and the
// region work done on it: pixel read, region to image, compare with a
// reference image, crop. Pure functions; regions are addressed from the
// first pixel, never from the header.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>

namespace screen {

inline constexpr int kHeaderBytes = 52;

// The 13 little-endian words in the protocol's order.
struct FramebufferHeader {
    uint32_t version = 0, bpp = 0, size = 0, width = 0, height = 0;
    uint32_t redOffset = 0, redLength = 0, blueOffset = 0, blueLength = 0;
    uint32_t greenOffset = 0, greenLength = 0, alphaOffset = 0, alphaLength = 0;

    int BytesPerPixel() const { return int(bpp / 8); }
};

// The framebuffer data after "OKAY": the header and the pixels.
class Framebuffer {
public:
    // False when the data are shorter than the header, the pixel size is not
    // 2, 3 or 4 bytes, or the data do not hold every row the header names.
    bool Parse(const unsigned char* data, qsizetype length);
    int Width() const { return int(m_header.width); }
    int Height() const { return int(m_header.height); }

    bool Contains(int x, int y) const;
    // The region lies on the screen and is not empty.
    bool ContainsRegion(int left, int top, int width, int height) const;

    // Colour of one pixel, each channel scaled to 8 bits. Point must be on
    // the screen.
    void Pixel(int x, int y, uint8_t* red, uint8_t* green, uint8_t* blue) const;
    // The region's raw rows one after the other. Region must be on the screen.
    QByteArray Region(int left, int top, int width, int height) const;
    // The region as a 24-bit RGB image.
    QImage RegionImage(int left, int top, int width, int height) const;

private:
    const unsigned char* PixelAt(int x, int y) const;
    FramebufferHeader m_header;
    const unsigned char* m_pixels = nullptr;
};

// The raw words of a header (for DeviceState::sFbHeader).
void HeaderWords(const unsigned char* data, int words[13]);

// Tolerances as the options give them: a negative range becomes 1, one
// above 100 becomes 100.
int ClampRange(int range);

// Compares `region` with `reference` drawn at (0, 0) into a black image of
// the region's size (a larger reference is clipped). True when no more than
// width x height x pixelRange / 100 pixels differ by more than
// rgbRange x 255 / 100 in one of red, green and blue.
bool RegionMatches(const QImage& region, const QImage& reference, int rgbRange, int pixelRange);

// "MASTER___2021.03.03__09.05.07" / "SLAVE____...".
QString DumpFolderName(int device, const QDateTime& time);

// A file name that stays inside its folder: relative, without "..", not empty.
// The file an image name stands for in a folder: a name written on Windows
// ("\\" sub-folders, any letter case) resolved as stored paths are. The
// save, its check and the reference load all go through this one rule.
QString ImageFile(const QString& folder, const QString& name);
bool IsPlainImageName(const QString& name);

} // namespace screen
