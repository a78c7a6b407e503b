/*
 * Builds a GIF byte by byte in m_data. The constructor writes the signature, the screen descriptor
 * and a four-entry global table, and each chained call appends one block. Bytes or Unterminated
 * then decides whether a trailer follows.
 */
#include "controls/gifwriter.h"

GifWriter::GifWriter(int width, int height, QList<QRgb> palette, int backgroundIndex, const char* version)
{
    // The version text is copied as given, so only a three-character version keeps the head at 13
    // bytes.
    m_data = QByteArray("GIF") + version;
    Word(width);
    Word(height);
    m_data += char(0x80 | 0x01); // global table of 4 entries
    m_data += char(backgroundIndex);
    m_data += char(0);
    // Pads or truncates the palette to four entries; any added entry is 0 and is written as black.
    palette.resize(4);
    for (QRgb colour : palette) {
        m_data += char(qRed(colour));
        m_data += char(qGreen(colour));
        m_data += char(qBlue(colour));
    }
}

void GifWriter::Word(int value)
{
    // Low byte first: 300 becomes 0x2C then 0x01, and bits above the sixteenth are dropped.
    m_data += char(value & 0xFF);
    m_data += char((value >> 8) & 0xFF);
}

GifWriter& GifWriter::Frame(const QRect& area, const QList<int>& pixels, int delay, int disposal, int transparent)
{
    m_data += QByteArray("\x21\xF9\x04", 3);
    // Disposal is shifted above two low bits and the transparency flag sits in bit 0, so disposal
    // 2 with no transparent index gives 8.
    m_data += char((disposal << 2) | (transparent >= 0 ? 1 : 0));
    Word(delay);
    m_data += char(transparent >= 0 ? transparent : 0);
    m_data += char(0);
    return Image(area, pixels);
}

GifWriter& GifWriter::Image(const QRect& area, const QList<int>& pixels)
{
    m_data += char(0x2C);
    Word(area.x());
    Word(area.y());
    Word(area.width());
    Word(area.height());
    m_data += char(0);
    m_data += char(2); // minimum code size: clear 4, end 5, codes of three bits

    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](int code) {
        // Codes are packed least significant bit first: clear 4 then pixel 1 gives 12 in six bits,
        // the next clear adds 256, and the byte 12 is flushed with one bit left over.
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            codes += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            put(4);
        put(pixels[i]);
    }
    put(5);
    if (count > 0)
        codes += char(bits & 0xFF);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray chunk = codes.mid(at, 255);
        m_data += char(chunk.size());
        m_data += chunk;
    }
    m_data += char(0);
    return *this;
}

GifWriter& GifWriter::Comment(const QByteArray& text)
{
    m_data += QByteArray("\x21\xFE", 2);
    m_data += char(text.size());
    m_data += text;
    m_data += char(0);
    return *this;
}

GifWriter& GifWriter::Looping()
{
    m_data += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    return *this;
}

GifWriter& GifWriter::Raw(const QByteArray& bytes)
{
    m_data += bytes;
    return *this;
}
