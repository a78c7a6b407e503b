/*
 * Tests the GIF control by building small images with GifWriter, loading them into a CGif and
 * reading pixels back from a grab of the widget. A FakeClock is handed to the control through
 * SetClock, so each test moves the animation on by calling Fire and can check every wait the
 * control asked for. The expected order is Load, then Draw to show the first frame and start
 * playing, then one Fire per following frame.
 */
#include "controls/gifwriter.h"
#include "mframe/controls/gif.h"
#include "mframe/controls/gifclock.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kGreen = qRgb(0, 160, 0);

// Records the waits the animation asks for; Fire() ends the current one.
class FakeClock : public CGifClock {
public:
    // Each call is kept in waits, so a test can compare the whole list of delays the control asked
    // for, in order.
    void Start(int milliseconds) override
    {
        waits.append(milliseconds);
        running = true;
    }
    void Stop() override { running = false; }
    void Fire()
    {
        // A Fire with no pending wait fails the test, which catches a control that tries to move
        // on without starting the clock.
        ASSERT_TRUE(running);
        running = false;
        emit Elapsed();
    }
    QList<int> waits;
    bool running = false;
};

// An 8 x 8 GIF on a white background: a red frame that leaves the
// top row out, then a blue square at (2, 2) and a green one at (4, 4), with
// the given disposal methods and delays.
QByteArray Animation(int blueDisposal, int delays[3])
{
    // The red frame starts at row 1, so row 0 shows whatever lies under the first frame.
    const QRect red(0, 1, 8, 7);
    const QRect blue(2, 2, 2, 2);
    const QRect green(4, 4, 2, 2);
    return GifWriter(8, 8, kPalette, 0)
        .Looping()
        .Frame(red, GifWriter::Fill(red, 1), delays[0], 1)
        .Frame(blue, GifWriter::Fill(blue, 2), delays[1], blueDisposal)
        .Frame(green, GifWriter::Fill(green, 3), delays[2], 1)
        .Bytes();
}

class GifControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        gif.resize(8, 8);
        clock = new FakeClock;
        gif.SetClock(clock);
    }
    QRgb Pixel(int x, int y) { return gif.grab().toImage().pixel(x, y); }

    CGif gif;
    FakeClock* clock = nullptr;
};

TEST_F(GifControl, PlaysFramesWithTheirDelaysAndRestoresTheBackground)
{
    int delays[3] = {3, 20, 0};
    // Load returns 1 on success and 0 on failure, as the later tests show.
    ASSERT_EQ(gif.Load(Animation(2, delays)), 1);
    EXPECT_TRUE(gif.IsAnimatedGIF());
    EXPECT_EQ(gif.GetFrameCount(), 3);
    EXPECT_EQ(gif.GetSize(), QSize(8, 8));
    const QRgb menuBackground = gif.palette().color(QPalette::Window).rgb();

    // Draw returns 0 while an animation plays and 1 for a still picture.
    EXPECT_EQ(gif.Draw(), 0); // the animation runs on
    EXPECT_TRUE(gif.IsPlaying());
    EXPECT_EQ(Pixel(0, 1), kRed);
    // Before the first loop the uncovered top row shows the widget's window colour, not the GIF's
    // white background.
    EXPECT_EQ(Pixel(0, 0), menuBackground);

    clock->Fire();
    EXPECT_EQ(Pixel(2, 2), kBlue);
    EXPECT_EQ(Pixel(0, 1), kRed);

    clock->Fire(); // the blue square gives way to the background colour
    EXPECT_EQ(Pixel(2, 2), kWhite);
    EXPECT_EQ(Pixel(4, 4), kGreen);
    EXPECT_EQ(Pixel(1, 1), kRed);

    // Restarting clears to white, so the row that showed the window colour now shows white, and
    // the red frame covers (4, 4) again.
    clock->Fire(); // after the last frame the image starts again from the background
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(Pixel(4, 4), kRed);

    // The frame delays of 3, 20 and 0 come out as 100, 200 and 100 ms; the fourth wait is the
    // first frame's again, after the loop.
    EXPECT_EQ(clock->waits, (QList<int>{100, 200, 100, 100}));
}

TEST_F(GifControl, RestorePreviousPutsBackWhatLayUnderTheFrame)
{
    int delays[3] = {10, 10, 10};
    ASSERT_EQ(gif.Load(Animation(3, delays)), 1);
    gif.Draw();
    clock->Fire();
    EXPECT_EQ(Pixel(2, 2), kBlue);
    clock->Fire();
    // With disposal 3 the blue square's area goes back to the red that lay under it before blue
    // was drawn.
    EXPECT_EQ(Pixel(2, 2), kRed);
    EXPECT_EQ(Pixel(4, 4), kGreen);
}

TEST_F(GifControl, TransparentPixelsLeaveTheImageBelow)
{
    const QRect all(0, 0, 4, 4);
    QList<int> holed = GifWriter::Fill(all, 2);
    holed[0] = 0; // transparent index
    // The last Frame argument names palette index 0 as transparent, so pixel (0, 0) of the second
    // frame keeps the first frame's red.
    const QByteArray data = GifWriter(4, 4, kPalette)
                                .Frame(all, GifWriter::Fill(all, 1), 10, 1)
                                .Frame(all, holed, 10, 1, 0)
                                .Bytes();
    gif.resize(4, 4);
    ASSERT_EQ(gif.Load(data), 1);
    gif.Draw();
    clock->Fire();
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(1, 0), kBlue);
}

TEST_F(GifControl, FramesThatDoNotDecodeAreLeftOut)
{
    // A plain-text block is a graphic block, but no picture comes of it.
    const QByteArray plainText = QByteArray("\x21\x01\x0C", 3) + QByteArray(12, '\0') + QByteArray("\x03" "abc" "\x00", 5);
    const QRect all(0, 0, 4, 4);
    const QByteArray data = GifWriter(4, 4, kPalette)
                                .Frame(all, GifWriter::Fill(all, 1), 10, 1)
                                .Raw(plainText)
                                .Frame(all, GifWriter::Fill(all, 2), 10, 1)
                                .Bytes();
    ASSERT_EQ(gif.Load(data), 1);
    // Only the two image frames count; the plain-text block adds none.
    EXPECT_EQ(gif.GetFrameCount(), 2);
    gif.Draw();
    clock->Fire();
    EXPECT_EQ(Pixel(0, 0), kBlue);
}

TEST_F(GifControl, StopEndsTheAnimationAndDrawGoesOnFromTheCurrentFrame)
{
    int delays[3] = {10, 10, 10};
    ASSERT_EQ(gif.Load(Animation(1, delays)), 1);
    gif.Draw();
    clock->Fire();
    gif.Stop();
    EXPECT_FALSE(gif.IsPlaying());
    EXPECT_FALSE(clock->running);
    // Stop already turned the clock off, and this Elapsed must not move on to the green frame.
    emit clock->Elapsed(); // a late tick changes nothing
    EXPECT_EQ(Pixel(4, 4), kRed);

    gif.Draw();
    EXPECT_TRUE(gif.IsPlaying());
    EXPECT_EQ(Pixel(2, 2), kBlue);
    gif.Draw(); // a second Draw starts no second animation
    // One wait from the first Draw, one after the Fire, one from the resumed Draw; the second Draw
    // added none.
    EXPECT_EQ(clock->waits.size(), 3);
}

TEST_F(GifControl, UnloadReturnsToTheInitialState)
{
    int delays[3] = {10, 10, 10};
    ASSERT_EQ(gif.Load(Animation(1, delays)), 1);
    gif.SetBkColor(Qt::black);
    gif.Draw();
    gif.Unload();
    EXPECT_FALSE(gif.IsPlaying());
    EXPECT_FALSE(clock->running);
    EXPECT_FALSE(gif.IsGIF());
    EXPECT_EQ(gif.GetFrameCount(), 0);
    EXPECT_EQ(gif.GetSize(), QSize());
    EXPECT_TRUE(gif.GetPaintRect().isNull());
    // Unload also resets the background colour set before it, back to white.
    EXPECT_EQ(gif.GetBkColor(), QColor(Qt::white));
    EXPECT_EQ(gif.Draw(), 0);
}

TEST_F(GifControl, OneImageIsAStillPictureStretchedToTheControl)
{
    const QRect all(0, 0, 4, 4);
    QList<int> pixels = GifWriter::Fill(all, 1);
    pixels[0] = 3;
    gif.resize(8, 8);
    ASSERT_EQ(gif.Load(GifWriter(4, 4, kPalette, 0, "xyz").Comment("still").Frame(all, pixels, 50, 0).Bytes()), 1);
    EXPECT_TRUE(gif.IsGIF());
    EXPECT_FALSE(gif.IsAnimatedGIF());
    // A single image does not count as frames, so it is drawn as a still picture and asks for no
    // wait.
    EXPECT_EQ(gif.GetFrameCount(), 0);
    EXPECT_EQ(gif.Draw(), 1);
    EXPECT_TRUE(clock->waits.isEmpty());
    // Drawn at 8 x 8, each source pixel covers 2 x 2, so the green top-left pixel spans (0, 0) to
    // (1, 1) and (2, 2) is already red.
    EXPECT_EQ(Pixel(1, 1), kGreen); // the top-left pixel, twice as large
    EXPECT_EQ(Pixel(2, 2), kRed);
    EXPECT_EQ(Pixel(7, 7), kRed);
}

TEST_F(GifControl, OtherPicturesAndFilesLoadAsStillPictures)
{
    QImage png(3, 2, QImage::Format_RGB32);
    png.fill(kGreen);
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.png");
    ASSERT_TRUE(png.save(path));

    ASSERT_EQ(gif.LoadFile(path), 1);
    EXPECT_FALSE(gif.IsGIF());
    EXPECT_EQ(gif.GetSize(), QSize(3, 2));
    gif.SetPaintRect(QRect());
    EXPECT_EQ(gif.Draw(), 1);

    // A missing file, a bare GIF header and bytes that are no picture each fail with 0.
    EXPECT_EQ(gif.LoadFile(dir.filePath("missing.gif")), 0);
    EXPECT_EQ(gif.Load(QByteArray("GIF89a")), 0);
    EXPECT_EQ(gif.Load(QByteArray("not a picture")), 0);
    // After those failed loads nothing is left to draw, so the earlier PNG is not shown and Draw
    // returns 0.
    EXPECT_EQ(gif.Draw(), 0);
}

} // namespace
