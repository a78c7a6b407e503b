/*
 * Reads little-endian 32-bit header words by index and fills in a default channel layout when all
 * three channel lengths are zero. It then hands the bytes to screen::Framebuffer, which parses
 * them and renders the whole frame as an image.
 */
#include "mframe/dialogs/framebufferimage.h"

#include "iface/screenimage.h"

#include <QtEndian>

namespace {

// Word positions of the channel fields in the header.
enum { kBpp = 1, kRedOffset = 5, kRedLength, kBlueOffset, kBlueLength, kGreenOffset, kGreenLength };

// Word `index` occupies bytes 4*index to 4*index+3; for example kRedLength (6) is bytes 24 to 27.
quint32 WordAt(const QByteArray& data, int index)
{
    return qFromLittleEndian<quint32>(data.constData() + 4 * index);
}

void PutWord(QByteArray& data, int index, quint32 value)
{
    qToLittleEndian<quint32>(value, data.data() + 4 * index);
}

bool NamesNoChannel(const QByteArray& data)
{
    return WordAt(data, kRedLength) == 0 && WordAt(data, kGreenLength) == 0 && WordAt(data, kBlueLength) == 0;
}

void PutUsualLayout(QByteArray& data)
{
    struct Layout {
        quint32 red, redLength, green, greenLength, blue, blueLength;
    };
    // At 16 bpp red takes bits 11 to 15, green bits 5 to 10 and blue bits 0 to 4. Any other depth
    // gets 8-bit channels at offsets 0, 8 and 16.
    const Layout layout = WordAt(data, kBpp) == 16 ? Layout{11, 5, 5, 6, 0, 5} : Layout{0, 8, 8, 8, 16, 8};
    PutWord(data, kRedOffset, layout.red);
    PutWord(data, kRedLength, layout.redLength);
    PutWord(data, kGreenOffset, layout.green);
    PutWord(data, kGreenLength, layout.greenLength);
    PutWord(data, kBlueOffset, layout.blue);
    PutWord(data, kBlueLength, layout.blueLength);
}

} // namespace

QImage FramebufferImage(const QByteArray& data)
{
    // This size check comes before any header word is read or written.
    if (data.size() < screen::kHeaderBytes)
        return QImage();
    QByteArray laidOut = data; // shares the bytes unless the layout is filled in
    if (NamesNoChannel(laidOut))
        PutUsualLayout(laidOut);
    screen::Framebuffer framebuffer;
    if (!framebuffer.Parse(reinterpret_cast<const unsigned char*>(laidOut.constData()), laidOut.size()))
        return QImage();
    return framebuffer.RegionImage(0, 0, framebuffer.Width(), framebuffer.Height());
}
