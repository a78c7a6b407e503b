/*
 * Builds the reply a handset gives to a framebuffer request from a QImage, and reads that reply's
 * 13-word header back. FramebufferReply converts the image to RGBA8888 and writes the header words
 * through PutU32. It then appends every scanline, either as raw R,G,B,A bytes or packed into
 * little-endian RGB 565. ParseFramebufferHeader reverses only the header step.
 */
#include "framebuffer.h"
#include "adbmessage.h"

#include <QtEndian>

namespace qbsim {

QByteArray FramebufferReply(const QImage& image, int bpp)
{
    if (image.isNull() || (bpp != 32 && bpp != 16))
        return {};
    // Converting first makes every row 4 bytes per pixel in R,G,B,A order whatever the source
    // format, so the 32-bit path can copy rows unchanged.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const quint32 width = static_cast<quint32>(rgba.width());
    const quint32 height = static_cast<quint32>(rgba.height());
    // Counts payload bytes only, without the header: a 120x200 image at 32 bpp gives 120*200*4 =
    // 96000.
    const quint32 size = width * height * static_cast<quint32>(bpp / 8);

    QByteArray out;
    out.reserve(kFramebufferHeaderSize + static_cast<qsizetype>(size));
    // The words follow FramebufferHeader's field order, whose offset/length pairs are red, blue,
    // green, alpha; the 16-bit set matches the packing below (red bits 11-15, green 5-10, blue
    // 0-4, no alpha).
    const quint32 words32[] = {1, 32, size, width, height, 0, 8, 16, 8, 8, 8, 24, 8};
    const quint32 words16[] = {1, 16, size, width, height, 11, 5, 0, 5, 5, 6, 0, 0};
    for (quint32 word : (bpp == 32 ? words32 : words16))
        PutU32(out, word);

    for (quint32 y = 0; y < height; ++y) {
        // constScanLine follows bytesPerLine, so any padding at the end of a row never reaches the
        // output.
        const auto* row = reinterpret_cast<const char*>(rgba.constScanLine(static_cast<int>(y)));
        if (bpp == 32) {
            out.append(row, static_cast<qsizetype>(width) * 4);
            continue;
        }
        for (quint32 x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(row) + x * 4;
            // Keeps the top 5, 6 and 5 bits of R, G and B: (255,128,0) gives (31<<11)|(32<<5)|0 =
            // 0xFC00.
            const quint16 pixel = static_cast<quint16>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
            char bytes[2];
            qToLittleEndian(pixel, bytes);
            out.append(bytes, 2);
        }
    }
    return out;
}

bool ParseFramebufferHeader(const QByteArray& bytes, FramebufferHeader* header)
{
    // Only the length is checked; bytes after the header are ignored and no field is validated.
    if (bytes.size() < kFramebufferHeaderSize)
        return false;
    quint32 words[13];
    for (int i = 0; i < 13; ++i)
        words[i] = qFromLittleEndian<quint32>(bytes.constData() + 4 * i);
    *header = {words[0], words[1], words[2], words[3], words[4], words[5], words[6],
               words[7], words[8], words[9], words[10], words[11], words[12]};
    return true;
}

} // namespace qbsim
