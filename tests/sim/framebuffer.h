#pragma once
#include <QByteArray>
#include <QImage>

// The "framebuffer:" reply of a handset: the version-1 header (13
// little-endian 32-bit words) followed by the pixel rows, top row first.
namespace qbsim {

struct FramebufferHeader {
    quint32 version = 0;
    quint32 bpp = 0;
    quint32 size = 0;
    quint32 width = 0;
    quint32 height = 0;
    quint32 redOffset = 0, redLength = 0;
    quint32 blueOffset = 0, blueLength = 0;
    quint32 greenOffset = 0, greenLength = 0;
    quint32 alphaOffset = 0, alphaLength = 0;
};

constexpr int kFramebufferHeaderSize = 13 * 4;

// Header and pixels of `image` at 32 bpp (bytes R, G, B, A) or 16 bpp
// (RGB 565, little-endian). Any other depth or a null image gives an empty
// array.
QByteArray FramebufferReply(const QImage& image, int bpp);
bool ParseFramebufferHeader(const QByteArray& bytes, FramebufferHeader* header);

} // namespace qbsim
