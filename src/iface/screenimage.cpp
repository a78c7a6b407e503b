/*
 * Reads an adb framebuffer reply in place. Parse copies the 13 header words and keeps a pointer to
 * the pixel rows inside the caller's buffer, which must stay alive and unchanged while the
 * Framebuffer is used. Pixel, Region and RegionImage address pixels row by row with no padding,
 * and they rely on the caller checking Contains or ContainsRegion first. The free functions
 * compare regions with reference images and name dump folders and image files.
 */
#include "iface/screenimage.h"

#include "common/storedpath.h"

#include <QPainter>
#include <QtEndian>

namespace screen {

namespace {

uint32_t Word(const unsigned char* data, int index) { return qFromLittleEndian<uint32_t>(data + 4 * index); }

uint8_t Channel(uint32_t value, uint32_t offset, uint32_t length)
{
    // The guards keep the shift defined; a channel longer than 8 bits or absent reads as 0.
    // Scaling moves the top bit to bit 7: a 5-bit value 31 becomes 31 << 3 = 248.
    if (length == 0 || length > 8 || offset >= 32)
        return 0;
    const uint32_t bits = (value >> offset) & ((1u << length) - 1u);
    return uint8_t(bits << (8 - length));
}

} // namespace

// Reads 52 bytes without a length check, so the caller must hold a whole header.
void HeaderWords(const unsigned char* data, int words[13])
{
    for (int i = 0; i < 13; ++i)
        words[i] = int(Word(data, i));
}

bool Framebuffer::Parse(const unsigned char* data, qsizetype length)
{
    // The pointer is cleared first, so after a failed parse Contains and ContainsRegion answer
    // false.
    m_pixels = nullptr;
    if (!data || length < kHeaderBytes)
        return false;
    FramebufferHeader& h = m_header;
    uint32_t* fields[] = {&h.version,     &h.bpp,        &h.size,        &h.width,      &h.height,
                          &h.redOffset,   &h.redLength,  &h.blueOffset,  &h.blueLength, &h.greenOffset,
                          &h.greenLength, &h.alphaOffset, &h.alphaLength};
    for (int i = 0; i < 13; ++i)
        *fields[i] = Word(data, i);
    const int b = h.BytesPerPixel();
    // bpp is divided down to whole bytes, so 16, 24 and 32 pass. The 65535 limits keep the sizes
    // within int and the product below within qint64.
    if (b < 2 || b > 4 || h.width == 0 || h.height == 0 || h.width > 65535 || h.height > 65535)
        return false;
    const qint64 needed = qint64(h.width) * h.height * b;
    if (length - kHeaderBytes < needed)
        return false;
    m_pixels = data + kHeaderBytes;
    return true;
}

bool Framebuffer::Contains(int x, int y) const
{
    return m_pixels && x >= 0 && y >= 0 && x < Width() && y < Height();
}

bool Framebuffer::ContainsRegion(int left, int top, int width, int height) const
{
    // Comparing width with Width() - left instead of adding left keeps the test free of int
    // overflow.
    return m_pixels && left >= 0 && top >= 0 && width > 0 && height > 0 && width <= Width() - left &&
           height <= Height() - top;
}

const unsigned char* Framebuffer::PixelAt(int x, int y) const
{
    return m_pixels + (qint64(Width()) * y + x) * m_header.BytesPerPixel();
}

void Framebuffer::Pixel(int x, int y, uint8_t* red, uint8_t* green, uint8_t* blue) const
{
    const unsigned char* p = PixelAt(x, y);
    uint32_t v = 0;
    // The pixel bytes are assembled little-endian into one value for the channel offsets.
    for (int i = 0; i < m_header.BytesPerPixel(); ++i)
        v |= uint32_t(p[i]) << (8 * i);
    *red = Channel(v, m_header.redOffset, m_header.redLength);
    *green = Channel(v, m_header.greenOffset, m_header.greenLength);
    *blue = Channel(v, m_header.blueOffset, m_header.blueLength);
}

QByteArray Framebuffer::Region(int left, int top, int width, int height) const
{
    const int rowBytes = width * m_header.BytesPerPixel();
    QByteArray block;
    block.reserve(qsizetype(rowBytes) * height);
    for (int r = top; r < top + height; ++r)
        block.append(reinterpret_cast<const char*>(PixelAt(left, r)), rowBytes);
    return block;
}

QImage Framebuffer::RegionImage(int left, int top, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            Pixel(left + x, top + y, line + 3 * x, line + 3 * x + 1, line + 3 * x + 2);
    }
    return image;
}

int ClampRange(int range)
{
    if (range < 0)
        return 1;
    return range > 100 ? 100 : range;
}

bool RegionMatches(const QImage& region, const QImage& reference, int rgbRange, int pixelRange)
{
    const int width = region.width();
    const int height = region.height();
    QImage drawn(width, height, QImage::Format_RGB888);
    // Wherever a smaller reference leaves the canvas uncovered, the region's pixels are compared
    // with black.
    drawn.fill(Qt::black);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(0, 0, reference);
    }
    const QImage actual = region.format() == QImage::Format_RGB888 ? region
                                                                    : region.convertToFormat(QImage::Format_RGB888);
    // Example: a 100 x 50 region with pixelRange 5 allows 250 differing pixels; rgbRange 10 gives
    // a tolerance of 25, since 2550 / 100 truncates.
    const qint64 allowed = qint64(width) * height * ClampRange(pixelRange) / 100;
    const int tolerance = ClampRange(rgbRange) * 255 / 100;
    qint64 differing = 0;
    for (int y = 0; y < height; ++y) {
        const uchar* a = actual.constScanLine(y);
        const uchar* b = drawn.constScanLine(y);
        for (int x = 0; x < 3 * width; x += 3) {
            if (qAbs(a[x] - b[x]) > tolerance || qAbs(a[x + 1] - b[x + 1]) > tolerance ||
                qAbs(a[x + 2] - b[x + 2]) > tolerance) {
                // Stops at the first pixel past the allowance; a pixelRange of 0 allows none.
                if (++differing > allowed)
                    return false;
            }
        }
    }
    return true;
}

QString DumpFolderName(int device, const QDateTime& time)
{
    // Both prefixes are nine characters long, so the names line up; any device other than 0 is
    // named a slave.
    return (device == 0 ? QStringLiteral("MASTER___") : QStringLiteral("SLAVE____")) +
           time.toString(QStringLiteral("yyyy.MM.dd__HH.mm.ss"));
}

QString ImageFile(const QString& folder, const QString& name) { return StoredPath::Join(folder, name); }

bool IsPlainImageName(const QString& name)
{
    // A colon as the second character rejects drive forms such as C:, and a leading slash of
    // either kind rejects absolute paths.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    // Only a whole ".." part is rejected: "a..b" passes, and the empty parts from doubled
    // separators are allowed.
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace screen
