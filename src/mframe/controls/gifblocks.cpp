/*
 * Walks the block structure of GIF data byte by byte without decoding any pixels, and repackages
 * each graphic block as a GIF of its own. Walker reads bytes and little-endian words with bounds
 * checks, classifies the block at an offset and measures its length including its data sub-blocks.
 * Split reads the logical screen descriptor and the global colour table, then steps from block to
 * block. It gathers a graphic control extension and the image or plain text after it into one
 * Frame, whose bytes are the shared head, that block and a trailer.
 */
#include "mframe/controls/gifblocks.h"

namespace GifBlocks {

namespace {

// The 6-byte header and the 7-byte logical screen descriptor end at offset 13, where a global
// colour table would begin.
constexpr int kScreenDescriptorEnd = 13;

enum class Kind { PlainText, GraphicControl, Comment, Application, Image, Trailer, Unknown };

class Walker {
public:
    explicit Walker(const QByteArray& data)
        : m_data(data)
    {
    }

    // A read past the end gives -1, which matches no block kind and ends SubBlocks.
    int Byte(qsizetype at) const { return at < m_data.size() ? quint8(m_data[at]) : -1; }
    // Words are little-endian, as GIF stores sizes and offsets; a word that would run past the end
    // reads as 0.
    int Word(qsizetype at) const { return at + 1 < m_data.size() ? Byte(at) | (Byte(at + 1) << 8) : 0; }

    Kind KindAt(qsizetype at) const
    {
        switch (Byte(at)) {
        case 0x21:
            switch (Byte(at + 1)) {
            case 0x01: return Kind::PlainText;
            case 0xF9: return Kind::GraphicControl;
            case 0xFE: return Kind::Comment;
            case 0xFF: return Kind::Application;
            default: return Kind::Unknown;
            }
        case 0x2C: return Kind::Image;
        case 0x3B: return Kind::Trailer;
        default: return Kind::Unknown;
        }
    }

    // Length of a run of sub-blocks starting at `at` (its zero terminator
    // included), or -1 when it runs beyond the data.
    qsizetype SubBlocks(qsizetype at) const
    {
        qsizetype pos = at;
        for (;;) {
            const int size = Byte(pos);
            if (size < 0)
                return -1;
            // Each sub-block is a size byte followed by that many bytes: the bytes 3,a,b,c,0
            // measure 5.
            pos += size + 1;
            if (size == 0)
                return pos - at;
        }
    }

    // Length of the block at `at`, or -1 when it has none or runs beyond
    // the data.
    qsizetype BlockLength(qsizetype at) const
    {
        qsizetype head = 0;
        switch (KindAt(at)) {
        // Heads count the introducer and label plus any fixed first sub-block: application 2+1+11,
        // plain text 2+1+12, graphic control 2+1+4 plus its terminator; an image has a 10-byte
        // descriptor plus the LZW code-size byte.
        case Kind::Application: head = 14; break;
        case Kind::Comment: head = 2; break;
        case Kind::PlainText: head = 15; break;
        case Kind::GraphicControl: head = 8; break;
        case Kind::Trailer: head = 1; break;
        case Kind::Image: {
            // Bit 7 of the image descriptor's packed byte flags a local colour table, which sits
            // between the descriptor and the image data.
            const int packed = Byte(at + 9);
            head = 11 + ((packed >= 0 && (packed & 0x80)) ? ColourTableSize(packed) : 0);
            break;
        }
        case Kind::Unknown: return -1;
        }
        qsizetype length = head;
        // A graphic control extension's terminator is already counted in its head, and the trailer
        // has no data, so only the other kinds have sub-blocks after them.
        if (KindAt(at) != Kind::GraphicControl && KindAt(at) != Kind::Trailer) {
            const qsizetype tail = SubBlocks(at + head);
            if (tail < 0)
                return -1;
            length += tail;
        }
        // Kinds without sub-blocks are checked against the end of the data only here.
        return at + length <= m_data.size() ? length : -1;
    }

    // The low three bits n give 2^(n+1) RGB entries: n=7 gives 256 entries, which is 768 bytes.
    static qsizetype ColourTableSize(int packed) { return 3 * (qsizetype(1) << ((packed & 7) + 1)); }

private:
    const QByteArray& m_data;
};

} // namespace

bool IsGif(const QByteArray& data)
{
    return data.startsWith("GIF");
}

int FrameMilliseconds(int delay)
{
    // A delay of 7 gives 70 ms; a delay of 0 to 4 gives 100 ms.
    return delay < 5 ? 100 : delay * 10;
}

Layout Split(const QByteArray& data)
{
    Layout layout;
    const Walker walk(data);
    // Data too short for the screen descriptor gives an empty layout, with no screen size.
    if (!IsGif(data) || data.size() < kScreenDescriptorEnd)
        return layout;
    layout.screen = QSize(walk.Word(6), walk.Word(8));
    const int packed = walk.Byte(10);
    qsizetype tableSize = 0;
    if (packed & 0x80) {
        tableSize = Walker::ColourTableSize(packed);
        if (kScreenDescriptorEnd + tableSize > data.size())
            return layout;
        // Byte 11 is the background colour index into the global table, at 3 bytes per entry.
        const qsizetype entry = kScreenDescriptorEnd + 3 * qsizetype(walk.Byte(11));
        layout.hasBackground = true;
        layout.background = qRgb(walk.Byte(entry), walk.Byte(entry + 1), walk.Byte(entry + 2));
    }
    // Every frame's GIF starts with these same bytes: the header, the screen descriptor and the
    // global table.
    const QByteArray head = data.left(kScreenDescriptorEnd + tableSize);

    qsizetype pos = head.size();
    qsizetype blockStart = -1; // start of the graphic block being gathered
    Frame frame;
    for (;;) {
        const Kind kind = walk.KindAt(pos);
        if (kind == Kind::Trailer || kind == Kind::Unknown)
            break;
        const qsizetype length = walk.BlockLength(pos);
        if (length <= 0)
            break;
        // Only the first control extension before an image is read; a second one goes into the
        // frame bytes, but its delay and disposal are ignored.
        if (kind == Kind::GraphicControl && blockStart < 0) {
            blockStart = pos;
            // The delay is the word at offset 4 of the extension; the disposal is bits 2 to 4 of
            // its packed byte at offset 3.
            frame.delay = walk.Word(pos + 4);
            frame.disposal = (walk.Byte(pos + 3) >> 2) & 7;
        } else if (kind == Kind::Image || kind == Kind::PlainText) {
            // An image with no control extension begins its own block and keeps delay 0 and
            // disposal 0.
            if (blockStart < 0)
                blockStart = pos;
            if (kind == Kind::Image) {
                frame.offset = QPoint(walk.Word(pos + 1), walk.Word(pos + 3));
                frame.size = QSize(walk.Word(pos + 5), walk.Word(pos + 7));
            }
            // Comment and application blocks between the control extension and the image go into
            // the frame too, since the slice runs from blockStart to the image's end.
            frame.gif = head + data.mid(blockStart, pos + length - blockStart) + QByteArray(1, ';');
            layout.frames.append(frame);
            frame = Frame();
            blockStart = -1;
        }
        pos += length;
    }
    return layout;
}

} // namespace GifBlocks
