/*
 * Checks GifBlocks on GIFs that GifWriter builds. Split walks the blocks after the head and counts
 * one frame per image, stopping at the first block it cannot read. Each frame keeps its place,
 * delay and disposal, and comes out as a GIF that decodes on its own. FrameMilliseconds turns
 * delays in hundredths of a second into milliseconds.
 */
#include "controls/gifwriter.h"
#include "mframe/controls/gifblocks.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    QByteArray data;
    int frames;
};

// A 6 by 4 screen with background index 2, and a looping and a comment extension ahead of three
// images: red with delay 3 and disposal 1, a blue 3 by 2 at (2, 1) with delay 20 and disposal 2,
// and a green 2 by 2 with no control extension.
QByteArray ThreeFrames(const char* version = "89a")
{
    const QRect all(0, 0, 6, 4);
    return GifWriter(6, 4, kPalette, 2, version)
        .Looping()
        .Comment("made for a test")
        .Frame(all, GifWriter::Fill(all, 1), 3, 1)
        .Frame(QRect(2, 1, 3, 2), GifWriter::Fill(QRect(0, 0, 3, 2), 2), 20, 2)
        .Image(QRect(1, 1, 2, 2), GifWriter::Fill(QRect(0, 0, 2, 2), 3))
        .Bytes();
}

TEST(GifBlocks, WalkCountsGraphicBlocksAndStopsWhereTheDataEnds)
{
    const QByteArray full = ThreeFrames();
    const QRect all(0, 0, 6, 4);
    // One full-screen frame with no trailer, so other bytes can be appended after its last block.
    const QByteArray oneFrame = GifWriter(6, 4, kPalette).Frame(all, GifWriter::Fill(all, 1), 0, 0).Unterminated();
    const SplitCase cases[] = {
        {"extensions and comments are skipped", full, 3},
        {"any version text", ThreeFrames("xyz"), 3},
        {"no trailer", GifWriter(6, 4, kPalette).Frame(all, GifWriter::Fill(all, 1), 0, 0).Image(all, GifWriter::Fill(all, 2)).Unterminated(), 2},
        {"image cut short", full.left(full.size() - 4), 2},
        {"unrecognised block ends the walk",
         GifWriter(6, 4, kPalette).Image(all, GifWriter::Fill(all, 1)).Raw("\x07garbage").Image(all, GifWriter::Fill(all, 2)).Bytes(), 1},
        {"control extension without an image", oneFrame + QByteArray("\x21\xF9\x04\x00\x05\x00\x00\x00;", 9), 1},
        {"sub-block size beyond the data", oneFrame + QByteArray("\x21\xFE\x40" "abc", 6), 1},
        {"header only", full.left(13), 0},
        {"global table cut short", full.left(20), 0},
        {"not a GIF", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\0'), 0},
    };
    // Only the frame count is compared: a walk that stops early keeps the frames it read before
    // that point, as the cut-short and garbage cases expect.
    for (const SplitCase& c : cases)
        EXPECT_EQ(GifBlocks::Split(c.data).frames.size(), c.frames) << c.name;
}

TEST(GifBlocks, FramesCarryTheirPlaceDelayAndDisposal)
{
    const GifBlocks::Layout layout = GifBlocks::Split(ThreeFrames());
    EXPECT_EQ(layout.screen, QSize(6, 4));
    ASSERT_TRUE(layout.hasBackground);
    EXPECT_EQ(layout.background, qRgb(0, 0, 255)); // entry 2 of the table
    ASSERT_EQ(layout.frames.size(), 3);

    struct Expected {
        QRect area;
        int delay;
        int disposal;
        QRgb colour;
    };
    const Expected expected[] = {
        {QRect(0, 0, 6, 4), 3, 1, qRgb(255, 0, 0)},
        {QRect(2, 1, 3, 2), 20, 2, qRgb(0, 0, 255)},
        {QRect(1, 1, 2, 2), 0, 0, qRgb(0, 160, 0)},
    };
    const QByteArray data = ThreeFrames();
    for (int i = 0; i < 3; ++i) {
        const GifBlocks::Frame& frame = layout.frames[i];
        EXPECT_EQ(QRect(frame.offset, frame.size), expected[i].area) << i;
        EXPECT_EQ(frame.delay, expected[i].delay) << i;
        EXPECT_EQ(frame.disposal, expected[i].disposal) << i;
        // Each frame is a GIF of its own: the original's head, its block, a trailer.
        EXPECT_TRUE(frame.gif.startsWith(data.left(13 + 12))) << i;
        EXPECT_TRUE(frame.gif.endsWith(';')) << i;
        const QImage decoded = QImage::fromData(frame.gif, "GIF");
        ASSERT_FALSE(decoded.isNull()) << i;
        EXPECT_EQ(decoded.pixel(expected[i].area.topLeft()), expected[i].colour) << i;
    }
}

TEST(GifBlocks, ShortDelaysPlayAsATenthOfASecond)
{
    // Delays of 4 hundredths or less are expected to play as 100 ms, and longer ones are scaled by
    // ten, so 5 gives 50 ms.
    const std::pair<int, int> cases[] = {{0, 100}, {3, 100}, {4, 100}, {5, 50}, {20, 200}, {150, 1500}};
    for (auto [delay, ms] : cases)
        EXPECT_EQ(GifBlocks::FrameMilliseconds(delay), ms) << delay;
}

} // namespace
