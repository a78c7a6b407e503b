// Framebuffer addressing, pixel read, region image, compare and crop
// bounds, the dump folder's name and the image-name check.
#include "iface/screenimage.h"

#include "framebufferfixture.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace screen;
using adbtest::FramebufferData;
using adbtest::TestPicture;

namespace {

// Holds its own copy of the bytes beside fb for the object's whole life.
struct Parsed {
    QByteArray data;
    Framebuffer fb;
    explicit Parsed(const QByteArray& bytes) : data(bytes)
    {
        EXPECT_TRUE(fb.Parse(reinterpret_cast<const unsigned char*>(data.constData()), data.size()));
    }
};

} // namespace

TEST(ScreenFramebuffer, PixelsAreAddressedFromTheFirstPixelInBothDepths)
{
    const QImage picture = TestPicture();
    for (int bpp : {32, 16}) {
        Parsed p(FramebufferData(picture, bpp));
        ASSERT_EQ(p.fb.Width(), 12);
        ASSERT_EQ(p.fb.Height(), 10);
        // First pixel, end of the first row, an inner point and the last pixel.
        for (const QPoint pt : {QPoint(0, 0), QPoint(11, 0), QPoint(5, 7), QPoint(11, 9)}) {
            uint8_t r, g, b;
            p.fb.Pixel(pt.x(), pt.y(), &r, &g, &b);
            const QColor want = picture.pixelColor(pt);
            // 565 keeps the top 5, 6 and 5 bits of each channel.
            const int mr = bpp == 32 ? 0xFF : 0xF8, mg = bpp == 32 ? 0xFF : 0xFC;
            EXPECT_EQ(r, want.red() & mr) << bpp << " at " << pt.x() << "," << pt.y();
            EXPECT_EQ(g, want.green() & mg) << bpp;
            EXPECT_EQ(b, want.blue() & mr) << bpp;
        }
        // The region image of the whole screen is the picture (to the depth's precision).
        const QImage region = p.fb.RegionImage(0, 0, 12, 10);
        EXPECT_EQ(region.format(), QImage::Format_RGB888);
        // Only 32 bpp is compared whole, since 565 drops low bits.
        if (bpp == 32) {
            EXPECT_EQ(region, picture.convertToFormat(QImage::Format_RGB888));
        }
        // Raw rows of a region: row after row, b bytes per pixel, from the pixels not the header.
        const QByteArray block = p.fb.Region(2, 3, 4, 2);
        const int b = bpp / 8;
        ASSERT_EQ(block.size(), 4 * 2 * b);
        // Offset is the 52-byte header plus (row × 12 + column) × b; for 32 bpp, row 3 and column
        // 2 start at 52 + 38 × 4 = 204.
        EXPECT_EQ(block.left(4 * b), p.data.mid(52 + (3 * 12 + 2) * b, 4 * b));
        EXPECT_EQ(block.mid(4 * b), p.data.mid(52 + (4 * 12 + 2) * b, 4 * b));
    }
}

TEST(ScreenFramebuffer, ShortOrMalformedRepliesAreRefused)
{
    const QByteArray good = FramebufferData(TestPicture(), 32);
    Framebuffer fb;
    const auto parse = [&](const QByteArray& d) {
        return fb.Parse(reinterpret_cast<const unsigned char*>(d.constData()), d.size());
    };
    EXPECT_TRUE(parse(good));
    EXPECT_FALSE(parse(good.left(good.size() - 1))) << "one byte of the last row missing";
    // The header is 52 bytes, so 51 cannot hold it.
    EXPECT_FALSE(parse(good.left(51))) << "header cut";
    QByteArray oddDepth = good;
    // Byte 4 is the low byte of the little-endian depth word, turning 32 into 8.
    oddDepth[4] = 8; // 1 byte per pixel
    EXPECT_FALSE(parse(oddDepth));
    QByteArray noWidth = good;
    // Bytes 12 and 13 are the low half of the width word; a width of 12 fits in byte 12, so the
    // width becomes 0.
    noWidth[12] = noWidth[13] = 0;
    EXPECT_FALSE(parse(noWidth));
}

TEST(ScreenFramebuffer, RegionAndPointBounds)
{
    Parsed p(FramebufferData(TestPicture(), 32)); // 12 x 10
    struct Case {
        int left, top, width, height;
        bool fits;
    } cases[] = {
        {0, 0, 12, 10, true},  {0, 0, 1, 1, true},    {11, 9, 1, 1, true},
        {8, 2, 3, 3, true},    // left beyond the width is still a valid region
        {0, 0, 13, 1, false},  {0, 0, 1, 11, false},  {10, 0, 3, 1, false}, {0, 8, 1, 3, false},
        {-1, 0, 2, 2, false},  {0, -1, 2, 2, false},  {0, 0, 0, 2, false},  {0, 0, 2, -1, false},
        {2147483647, 0, 1, 1, false},
    };
    // The last case puts left at the int maximum, where left + width would overflow.
    for (const Case& c : cases)
        EXPECT_EQ(p.fb.ContainsRegion(c.left, c.top, c.width, c.height), c.fits)
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
    // Points run from 0 to width − 1 and height − 1.
    EXPECT_TRUE(p.fb.Contains(11, 9));
    EXPECT_FALSE(p.fb.Contains(12, 0));
    EXPECT_FALSE(p.fb.Contains(0, 10));
    EXPECT_FALSE(p.fb.Contains(-1, 0));
}

TEST(ScreenCompare, TolerancesOfColourAndPixelCount)
{
    // 10 × 10 is 100 pixels, so a pixel range in percent equals a pixel count.
    const QImage region = TestPicture(10, 10);
    QImage oneOff = region; // one pixel far off, one slightly off
    // Pixel (0, 0) is (0, 0, 200), so white is far from it.
    oneOff.setPixelColor(0, 0, QColor(255, 255, 255));
    const QColor c = region.pixelColor(5, 5);
    // Pixel (5, 5) has red 100, raised here to 110.
    oneOff.setPixelColor(5, 5, QColor(c.red() + 10, c.green(), c.blue()));
    struct Case {
        const char* name;
        QImage reference;
        int rgb, pixels;
        bool same;
    } cases[] = {
        {"exact, no tolerance", region, 0, 0, true},
        {"two pixels off, no tolerance", oneOff, 0, 0, false},
        {"1% of 100 pixels allowed, two differ", oneOff, 0, 1, false},
        {"2% allowed", oneOff, 0, 2, true},
        {"colour tolerance covers the slight one only", oneOff, 5, 1, true},
        {"negative colour range counts as 1", oneOff, -5, 1, false},
        {"negative pixel range counts as 1", oneOff, 5, -3, true},
        {"pixel range 100 accepts anything", QImage(10, 10, QImage::Format_RGB888), 0, 100, true},
        {"range above 100 is 100", QImage(10, 10, QImage::Format_RGB888), 0, 500, true},
    };
    // The last two references start uninitialised; white differs from every pixel of the picture,
    // whose blue never exceeds 200, so all 100 pixels differ.
    cases[7].reference.fill(Qt::white);
    cases[8].reference.fill(Qt::white);
    for (const Case& k : cases)
        EXPECT_EQ(RegionMatches(region, k.reference, k.rgb, k.pixels), k.same) << k.name;
}

TEST(ScreenCompare, LargerReferenceIsClippedSmallerLeavesBlack)
{
    const QImage region = TestPicture(6, 4);
    QImage larger(20, 20, QImage::Format_RGB888);
    larger.fill(Qt::red);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            larger.setPixelColor(x, y, region.pixelColor(x, y));
    // Only the overlapping 6 × 4 area is compared, so the red outside it is ignored.
    EXPECT_TRUE(RegionMatches(region, larger, 0, 0));

    // A reference of the top-left 3 x 4 only: the right half compares
    // against black, which this picture is not.
    EXPECT_FALSE(RegionMatches(region, region.copy(0, 0, 3, 4), 0, 0));
    QImage blackRight = region;
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 6; ++x)
            blackRight.setPixelColor(x, y, Qt::black);
    // With its right half black, the picture matches the narrower reference.
    EXPECT_TRUE(RegionMatches(blackRight, region.copy(0, 0, 3, 4), 0, 0));
}

TEST(ScreenDump, FolderNameCarriesRoleDateAndTime)
{
    const QDateTime t(QDate(2021, 3, 3), QTime(9, 5, 7));
    // Single-digit month, day and time parts are padded to two digits, and both roles give a
    // 9-character prefix.
    EXPECT_EQ(DumpFolderName(0, t), QStringLiteral("MASTER___2021.03.03__09.05.07"));
    EXPECT_EQ(DumpFolderName(1, t), QStringLiteral("SLAVE____2021.03.03__09.05.07"));
    EXPECT_EQ(DumpFolderName(1, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("SLAVE____1999.12.31__23.59.59"));
}

TEST(ScreenImageNames, OnlyNamesInsideTheirFolder)
{
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"shot.png", true},          {"sub/shot.png", true},      {"sub\\shot.png", true},
        {"..", false},               {"../shot.png", false},      {"sub/../../shot.png", false},
        {"..\\shot.png", false},     {"/tmp/shot.png", false},    {"\\shot.png", false},
        {"C:\\shot.png", false},     {"", false},                 {"a..b.png", true},
    };
    // Backslash counts as a separator like slash; ".." is refused as a path part but allowed
    // inside a name, and absolute, drive and empty names are refused.
    for (const Case& c : cases)
        EXPECT_EQ(IsPlainImageName(QString::fromUtf8(c.name)), c.ok) << c.name;
}
