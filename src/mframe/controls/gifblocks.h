#pragma once
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QSize>

// The block structure of GIF data, read without decoding any pixels.
namespace GifBlocks {

// One graphic block (a graphic control extension with the image or plain
// text that follows it, or an image alone) as a GIF of its own.
struct Frame {
    QByteArray gif; // header, screen descriptor, global colour table, the block, trailer
    QPoint offset;  // in the logical screen (from the image descriptor)
    QSize size;
    int delay = 0;    // hundredths of a second
    int disposal = 0; // 0..7
};

struct Layout {
    QSize screen;
    bool hasBackground = false; // a global colour table gives the background colour
    QRgb background = 0;
    QList<Frame> frames; // every graphic block, in order
};

// Data that begins with "GIF" (any version text follows).
bool IsGif(const QByteArray& data);

// The logical screen and graphic blocks of GIF data. The walk stops at the
// trailer, at an unrecognised block and at a block that runs beyond the
// data; the blocks before that are kept. Data shorter than the screen
// descriptor (or its colour table) gives no frames.
Layout Split(const QByteArray& data);

// Milliseconds a frame stays: its delay, but 100 ms for delays below 5.
int FrameMilliseconds(int delay);

} // namespace GifBlocks
