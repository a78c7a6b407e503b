/*
 * Checks the skinned status bar and the pane-divider style by grabbing shown widgets and reading
 * their pixels. For the status bar that means its top line, face, grip image and the texts of
 * panes 1 and 2. For the style it means the flat grey bars drawn between docked panes and between
 * splitter widgets. The divider tests install the style on the whole application, so their fixture
 * restores Fusion after each test.
 */
#include "controls/skinfixture.h"
#include "mframe/controls/skinpanedivider.h"
#include "mframe/controls/skinstatusbar.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QSplitter>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Colours the painted bar and dividers are expected to show; kGrip is only the fill of the grip
// image these tests write.
constexpr QRgb kTopLine = qRgb(92, 92, 92);
constexpr QRgb kStatusFace = qRgb(199, 199, 199);
constexpr QRgb kGrip = qRgb(255, 0, 255);
constexpr QRgb kDivider = qRgb(200, 200, 200);

class StatusBar {
public:
    // Shows the bar in an 800 by 300 main window and waits for exposure, so that grabs hold
    // painted pixels.
    StatusBar()
        : bar(new CSkinStatusBar)
    {
        window.setStatusBar(bar);
        window.setCentralWidget(new QWidget);
        window.resize(800, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QImage Look() const { return bar->grab().toImage(); }

    QMainWindow window;
    CSkinStatusBar* bar;
};

TEST(SkinStatusBar, PaintsItsFaceGripAndTheTextsOfPanesOneAndTwoOnly)
{
    TempProgramFolder folder;
    WriteSolidPng(folder, QStringLiteral("Image/sa_handler.png"), QSize(12, 12), kGrip);
    StatusBar status;
    const QImage empty = status.Look();
    const int w = empty.width();
    const int h = empty.height();
    EXPECT_EQ(empty.pixel(10, 0), kTopLine);
    EXPECT_EQ(empty.pixel(10, h / 2), kStatusFace);
    // The grip's right edge 1 pixel and its bottom edge 2 pixels inside the corner.
    EXPECT_EQ(PixelsWhere(empty, empty.rect(), [](QRgb p) { return p == kGrip; }), QRect(w - 13, h - 14, 12, 12));

    status.bar->showMessage(QStringLiteral("message pane"));
    // Indexes 0 to 3 are accepted and 4 is refused, yet only panes 1 and 2 are expected to be
    // painted.
    EXPECT_TRUE(status.bar->SetPaneText(0, QStringLiteral("pane zero")));
    EXPECT_TRUE(status.bar->SetPaneText(1, QStringLiteral("ONE")));
    EXPECT_TRUE(status.bar->SetPaneText(2, QStringLiteral("TWO")));
    EXPECT_TRUE(status.bar->SetPaneText(3, QStringLiteral("pane three")));
    EXPECT_FALSE(status.bar->SetPaneText(4, QStringLiteral("none")));
    EXPECT_EQ(status.bar->GetPaneText(2), QStringLiteral("TWO"));

    // Below the top line, the text of each pane starts at its own place.
    const QImage texts = status.Look();
    // Neither the shown message nor panes 0 and 3 may leave ink left of w - 350.
    EXPECT_TRUE(PixelsWhere(texts, QRect(0, 1, w - 350, h - 1), IsInk).isNull()) << "panes 0 and 3 are not drawn";
    // Pane 1's text is searched in the 170 pixels from w - 350 and pane 2's in the last 180; each
    // must start within 5 pixels of where its search begins.
    const QRect one = PixelsWhere(texts, QRect(w - 350, 1, 170, h - 1), IsInk);
    const QRect two = PixelsWhere(texts, QRect(w - 180, 1, 180, h - 1), IsInk);
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_LE(one.left(), w - 345);
    EXPECT_LE(two.left(), w - 175);

    // A long pane 1 text runs on into pane 2's place.
    status.bar->SetPaneText(1, QStringLiteral("a long text in the first pane of the status bar, on and on"));
    status.bar->SetPaneText(2, QString());
    // With pane 2 empty, any ink in pane 2's place can only come from pane 1's long text.
    EXPECT_FALSE(PixelsWhere(status.Look(), QRect(w - 180, 1, 150, h - 1), IsInk).isNull());
}

TEST(SkinStatusBar, WithoutTheGripImageTheRestIsPainted)
{
    TempProgramFolder folder;
    StatusBar status;
    status.bar->SetPaneText(1, QStringLiteral("ONE"));
    const QImage look = status.Look();
    // Without the grip image, the bottom-right corner shows the plain face colour.
    EXPECT_EQ(look.pixel(look.width() - 5, look.height() - 5), kStatusFace);
    EXPECT_EQ(look.pixel(10, 0), kTopLine);
    EXPECT_FALSE(PixelsWhere(look, QRect(look.width() - 350, 1, 170, look.height() - 1), IsInk).isNull());
}

// The application style as the main window sets it before docking its panes.
class DividerStyle : public ::testing::Test {
protected:
    // TearDown restores Fusion so that this style does not carry into later tests in the same
    // process.
    void SetUp() override { QApplication::setStyle(new CSkinPaneDivider); }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
};

TEST_F(DividerStyle, DividersBetweenDockedPanesAreFlatGreyBars)
{
    QMainWindow window;
    auto* left = new QDockWidget(QStringLiteral("Left"));
    left->setWidget(new QWidget);
    auto* bottom = new QDockWidget(QStringLiteral("Bottom"));
    bottom->setWidget(new QWidget);
    window.setCentralWidget(new QWidget);
    window.addDockWidget(Qt::LeftDockWidgetArea, left);
    window.addDockWidget(Qt::BottomDockWidgetArea, bottom);
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage look = window.grab().toImage();
    const QRect central = window.centralWidget()->geometry();
    // The bar between the left pane and the centre, and the one above the bottom pane.
    const int gapX = central.left() - left->geometry().right() - 1;
    const int gapY = bottom->geometry().top() - central.bottom() - 1;
    EXPECT_EQ(gapX, CSkinPaneDivider::kExtent);
    EXPECT_EQ(gapY, CSkinPaneDivider::kExtent);
    // Every pixel across each gap, sampled on the central widget's centre lines, must be the
    // divider grey.
    for (int i = 0; i < CSkinPaneDivider::kExtent; ++i) {
        EXPECT_EQ(look.pixel(left->geometry().right() + 1 + i, central.center().y()), kDivider) << i;
        EXPECT_EQ(look.pixel(central.center().x(), central.bottom() + 1 + i), kDivider) << i;
    }
}

TEST_F(DividerStyle, SplitterHandlesAreFlatGreyBars)
{
    QSplitter splitter;
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(300, 100);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    EXPECT_EQ(splitter.handleWidth(), CSkinPaneDivider::kExtent);
    // Qt widens the handle's grab area with margins; the bar is what it draws.
    const QImage look = splitter.handle(1)->grab().toImage();
    // The bounding box of the divider-grey pixels must be kExtent wide and as tall as the handle,
    // wherever Qt's margins place it.
    const QRect bar = PixelsWhere(look, look.rect(), [](QRgb p) { return p == kDivider; });
    EXPECT_EQ(bar.size(), QSize(CSkinPaneDivider::kExtent, look.height()));
}

} // namespace
