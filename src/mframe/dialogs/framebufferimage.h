#pragma once
#include <QByteArray>
#include <QImage>

// The picture of a framebuffer capture: the 52-byte header, then the pixel
// rows with the top row first. The colour channels are read where the
// header places them; a header that names no channel gets the usual layout
// of its depth (16 bits: red 0xF800, green 0x07E0, blue 0x001F; 24 and 32
// bits: red, green and blue in the first three bytes). A null image when the
// depth is not 16, 24 or 32 bits or the data hold fewer pixels than the
// header says.
QImage FramebufferImage(const QByteArray& data);
