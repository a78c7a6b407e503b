// A framebuffer capture turned into the picture the screen-image window
// shows: depths, channel layouts, short data; and the window itself across
// captures of different depths and sizes.
#include "dialogfixture.h"

#include "mframe/dialogs/framebufferimage.h"
#include "mframe/dialogs/screenimagedlg.h"

#include <QColor>
#include <QLabel>
#include <QtEndian>

#include <vector>

namespace {

// Bit offset and bit length of each channel, in the order the header stores them: red, blue,
// green, alpha.
struct Layout {
    quint32 red, redLength, blue, blueLength, green, greenLength, alpha, alphaLength;
};
constexpr Layout kRgba{0, 8, 16, 8, 8, 8, 24, 8};
constexpr Layout kBgra{16, 8, 0, 8, 8, 8, 24, 8};
// Red uses bits 11–15, green bits 5–10 and blue bits 0–4; there is no alpha.
constexpr Layout kRgb565{11, 5, 0, 5, 5, 6, 0, 0};
// A header with no layout. The expected pictures below are the same as with a full layout at each
// depth.
constexpr Layout kNone{0, 0, 0, 0, 0, 0, 0, 0};

// Builds 13 little-endian 32-bit words (52 bytes): a leading 1, the depth, the pixel byte count,
// width, height and the eight layout words, followed by the pixels. The size word comes from the
// pixels given here, so cutting the result afterwards leaves a header that claims more data than
// there is.
QByteArray Capture(int bpp, int width, int height, const Layout& l, const QByteArray& pixels)
{
    const quint32 words[13] = {1,           quint32(bpp), quint32(pixels.size()), quint32(width), quint32(height),
                               l.red,       l.redLength,  l.blue,                 l.blueLength,   l.green,
                               l.greenLength, l.alpha,    l.alphaLength};
    QByteArray data(52, '\0');
    for (int i = 0; i < 13; ++i)
        qToLittleEndian<quint32>(words[i], data.data() + 4 * i);
    return data + pixels;
}

// The 4 x 2 picture: red, green, blue, white / black, grey, yellow, (8, 64, 128).
const QByteArray kRgbaPixels("\xff\x00\x00\xff\x00\xff\x00\xff\x00\x00\xff\xff\xff\xff\xff\xff"
                             "\x00\x00\x00\xff\x80\x80\x80\xff\xff\xff\x00\xff\x08\x40\x80\xff",
                             32);
const QByteArray kBgraPixels("\x00\x00\xff\xff\x00\xff\x00\xff\xff\x00\x00\xff\xff\xff\xff\xff"
                             "\x00\x00\x00\xff\x80\x80\x80\xff\x00\xff\xff\xff\x80\x40\x08\xff",
                             32);
const QByteArray kRgbPixels("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"
                            "\x00\x00\x00\x80\x80\x80\xff\xff\x00\x08\x40\x80",
                            24);
const QByteArray k565Pixels("\x00\xf8\xe0\x07\x1f\x00\xff\xff"
                            "\x00\x00\x10\x84\xe0\xff\x10\x0a",
                            16);

const std::vector<QColor> kPicture = {{255, 0, 0}, {0, 255, 0},     {0, 0, 255},   {255, 255, 255},
                                      {0, 0, 0},   {128, 128, 128}, {255, 255, 0}, {8, 64, 128}};
// 5 and 6 bits scaled to 8 lose the low bits of 255.
const std::vector<QColor> kPicture565 = {{248, 0, 0}, {0, 252, 0},     {0, 0, 248},   {248, 252, 248},
                                         {0, 0, 0},   {128, 128, 128}, {248, 252, 0}, {8, 64, 128}};

// Pixel i sits at x = i % 4, y = i / 4, so the colours list the top row first. For example, i = 5
// is (1, 1). A picture stored upside down fails on every pixel.
void ExpectPicture(const QImage& image, const std::vector<QColor>& colours)
{
    ASSERT_EQ(image.size(), QSize(4, 2));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(image.pixelColor(i % 4, i / 4), colours[size_t(i)]) << "pixel " << i % 4 << "," << i / 4;
}

} // namespace

TEST(FramebufferImage, EachDepthAndLayoutGivesTheSamePictureRightWayUp)
{
    const struct {
        const char* name;
        int bpp;
        Layout layout;
        QByteArray pixels;
        const std::vector<QColor>& expected;
    } cases[] = {
        {"32 bpp RGBA", 32, kRgba, kRgbaPixels, kPicture},
        {"32 bpp BGRA", 32, kBgra, kBgraPixels, kPicture},
        {"32 bpp, header without layout", 32, kNone, kRgbaPixels, kPicture},
        {"24 bpp RGB", 24, kRgba, kRgbPixels, kPicture},
        {"24 bpp, header without layout", 24, kNone, kRgbPixels, kPicture},
        {"16 bpp RGB 565", 16, kRgb565, k565Pixels, kPicture565},
        {"16 bpp, header without layout", 16, kNone, k565Pixels, kPicture565},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same 4 × 2 picture comes back for every depth and layout, each built through
        // Capture.
        ExpectPicture(FramebufferImage(Capture(c.bpp, 4, 2, c.layout, c.pixels)), c.expected);
    }
}

// "one pixel byte short" keeps a header that says 32 bytes but has 31. "half a header" has 26 of
// the 52 header bytes. A height of 0x7fffffff × 4 wide × 4 bytes exceeds 32 bits. 8 bpp is a depth
// without a picture.
TEST(FramebufferImage, DataThatDoNotHoldThePictureGiveNothing)
{
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"one pixel byte short", Capture(32, 4, 2, kRgba, kRgbaPixels).chopped(1)},
        {"header only", Capture(32, 4, 2, kRgba, QByteArray())},
        {"half a header", Capture(32, 4, 2, kRgba, kRgbaPixels).left(26)},
        {"nothing", QByteArray()},
        {"8 bpp", Capture(8, 4, 2, kRgba, kRgbaPixels)},
        {"no width", Capture(32, 0, 2, kRgba, kRgbaPixels)},
        {"a height that overflows", Capture(32, 4, 0x7fffffff, kRgba, kRgbaPixels)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FramebufferImage(c.data).isNull()) << c.name;
}

TEST(ScreenImageWindow, EachCaptureIsReadWithItsOwnHeader)
{
    CScreenImageDlg window(nullptr, 0);
    QByteArray first = Capture(16, 4, 2, kRgb565, k565Pixels);
    // The window has to keep its own copy, because the caller's bytes are zeroed on the next line
    // and the 565 picture must still show.
    window.SetCapture(first);
    first.fill('\0'); // the caller's buffer is reused at once
    ExpectPicture(window.Image(), kPicture565);
    EXPECT_EQ(window.size(), QSize(4, 2));

    // A later capture of another depth and size: 2 x 1 at 32 bpp.
    window.SetCapture(Capture(32, 2, 1, kBgra, kBgraPixels.left(8)));
    ASSERT_EQ(window.Image().size(), QSize(2, 1));
    EXPECT_EQ(window.Image().pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(window.Image().pixelColor(1, 0), QColor(0, 255, 0));
    EXPECT_EQ(window.size(), QSize(2, 1));
    const QLabel* picture = window.findChild<QLabel*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->pixmap().size(), QSize(2, 1));

    // A capture cut short shows nothing, and nothing breaks.
    window.SetCapture(Capture(32, 2, 1, kRgba, kRgbaPixels.left(7)));
    EXPECT_TRUE(window.Image().isNull());
    EXPECT_TRUE(picture->pixmap().isNull());
    window.show();
    window.grab();
}
