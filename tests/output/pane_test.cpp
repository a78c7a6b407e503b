// The output pane widget under the offscreen platform: tabs, colours, paced
// scrolling, the Delete key, and lines arriving from a worker thread.
#include "outputtestsupport.h"

#include "common/mframeoption.h"
#include "mframe/controls/coloritemdelegate.h"
#include "mframe/controls/colorlistbox.h"
#include "mframe/controls/outputlinemodel.h"
#include "output/outputformat.h"
#include "mframe/outputlist.h"
#include "mframe/outputpane.h"
#include "support/tempprogramfolder.h"

#include <QImage>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

using OutputFormat::RgbWord;

// Drives a real COutputPane shown at 500×160 under the fixed clock, so every stamped line begins
// "2026-03-04 05:06:07  ::: " (the clock's 890 ms are not in the stamp); the tests reach its lists
// both through the program-wide COutputWnd calls and directly.
class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_MFrameOption.Assign(OPT_DEBUG_LEVEL, QStringLiteral("3"));
        COutputWnd::SetClock(FixedTime);
        m_pane.resize(500, 160);
        m_pane.show();
        // Row geometry and the viewport height that RowVisible reads only settle once the window
        // is exposed; ASSERT here ends the test instead of letting later checks run on an
        // unexposed pane.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_pane));
    }
    void TearDown() override { COutputWnd::SetClock({}); }

    // Whether the row is inside the list's visible area.
    static bool RowVisible(CColorListBox* list, int row)
    {
        // A row counts only when all of it is inside the viewport: with a viewport 100 px high, a
        // row from 90 to 105 is not visible.
        const QRect r = list->visualRect(list->model()->index(row, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < list->viewport()->height();
    }

    TempProgramFolder m_home;
    COutputPane m_pane;
};

TEST_F(PaneTest, FiveTabsAndTwoHiddenLogcatLists)
{
    QTabWidget* tabs = m_pane.Tabs();
    ASSERT_EQ(tabs->count(), 5);
    const QStringList labels{"Log Report", "Debug Script", "Lora Server", "Lora Device", "SendToLog"};
    // Maps tab position to list number: positions 2, 3 and 4 show lists 4, 5 and 6, while lists 2
    // and 3 belong to no tab.
    const int lists[] = {0, 1, 4, 5, 6};
    for (int pos = 0; pos < 5; ++pos) {
        EXPECT_EQ(tabs->tabText(pos), labels[pos]);
        EXPECT_EQ(tabs->widget(pos), m_pane.List(lists[pos])->parentWidget());
    }
    EXPECT_EQ(tabs->indexOf(m_pane.List(2)->parentWidget()), -1);
    EXPECT_EQ(tabs->indexOf(m_pane.List(3)->parentWidget()), -1);

    // Positions, not list numbers: 2 is "Lora Server", not "M-Logcat".
    COutputWnd::ShowTab(1);
    EXPECT_EQ(tabs->currentWidget(), m_pane.List(1)->parentWidget());
    COutputWnd::ShowTab(2);
    EXPECT_EQ(tabs->currentWidget(), m_pane.List(4)->parentWidget());
    // Position 9 is past the last tab, and the current tab stays where the call before put it
    // (list 4).
    COutputWnd::ShowTab(9);
    EXPECT_EQ(tabs->currentWidget(), m_pane.List(4)->parentWidget());

    // Lines still reach the hidden lists.
    COutputWnd::AddLogLine(TAB_M_LOGCAT, QStringLiteral("I/Zygote: start"));
    // A line sent from the UI thread is in the list at once, with no turn of the event loop, even
    // though no tab shows this list.
    EXPECT_EQ(m_pane.List(2)->GetCount(), 1);
}

// A tab's list is built when the tab is first shown: the lines sent to it
// before are all there, with their extent, scrolled to the last one.
TEST_F(PaneTest, ATabFirstShownHoldsItsEarlierLinesScrolledToTheEnd)
{
    // All 30 lines and the scroll request arrive before the tab was ever shown; the checks below
    // show that none of them is lost.
    for (int i = 0; i < 30; ++i)
        COutputWnd::AddLogLine(TAB_SEND_TO_LOG, QString::number(i));
    COutputWnd::ScrollTabToEnd(TAB_SEND_TO_LOG);
    QCoreApplication::processEvents();
    COutputWnd::ShowTab(4);
    QCoreApplication::processEvents();
    CColorListBox* list = m_pane.List(TAB_SEND_TO_LOG);
    EXPECT_EQ(m_pane.Tabs()->currentWidget(), list->parentWidget());
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->GetCount(), 30);
    EXPECT_EQ(list->GetText(29), QStringLiteral("2026-03-04 05:06:07  ::: 29"));
    EXPECT_EQ(list->GetHorizontalExtent(), COutputPane::kExtent);
    EXPECT_TRUE(RowVisible(list, 29));
    // Thirty rows do not fit in a 160 px pane, so being scrolled to the end pushes row 0 out of
    // view.
    EXPECT_FALSE(RowVisible(list, 0));
}

TEST_F(PaneTest, TaggedLinesAndReportLines)
{
    COutputWnd::AddLogLine(TAB_SEND_TO_LOG, QStringLiteral("[[GREEN]]battery ok"));
    COutputWnd::AddLogLine(TAB_SEND_TO_LOG, QStringLiteral("[[BLACK]]plain"));
    // A colour tag is taken only at the start of the text; here it stays in the line as written
    // and the colour stays 0, the same as for BLACK or no tag.
    COutputWnd::AddLogLine(TAB_SEND_TO_LOG, QStringLiteral("see [[RED]]"));
    CColorListBox* list = m_pane.List(TAB_SEND_TO_LOG);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetText(0), QStringLiteral("2026-03-04 05:06:07  ::: battery ok"));
    EXPECT_EQ(list->GetItemColor(0), RgbWord(0, 255, 0));
    EXPECT_EQ(list->GetText(1), QStringLiteral("2026-03-04 05:06:07  ::: plain"));
    EXPECT_EQ(list->GetItemColor(1), 0u);
    EXPECT_EQ(list->GetText(2), QStringLiteral("2026-03-04 05:06:07  ::: see [[RED]]"));
    EXPECT_EQ(list->GetItemColor(2), 0u);
    EXPECT_EQ(list->GetHorizontalExtent(), COutputPane::kExtent);

    ReportRecord stop;
    stop.code = 9;
    stop.level = 2;
    stop.command = QStringLiteral("Stop");
    // A report record with an empty name still prints the NAME field, leaving nothing after the
    // colon.
    COutputWnd::Report(0, stop);
    // AppendLine puts the text in as it is: no stamp, the tag not read, colour 0.
    COutputWnd::AppendLine(TAB_1, QStringLiteral("[[RED]]as is"));
    EXPECT_EQ(m_pane.List(0)->GetText(0), QStringLiteral("Stop :: [NAME : ]"));
    EXPECT_EQ(m_pane.List(1)->GetText(0), QStringLiteral("[[RED]]as is"));
    EXPECT_EQ(m_pane.List(1)->GetItemColor(0), 0u);

    COutputWnd::BeginRunLog();
    // BeginRunLog empties the Log Report list (list 0).
    EXPECT_EQ(m_pane.List(0)->GetCount(), 0);
}

// 25 lines at once: the list jumps to line 21 at once and to line 25 when its
// 500 ms timer fires; the hidden logcat lists never arm a timer.
TEST_F(PaneTest, ScrollingIsPacedByLineCountAndTimer)
{
    CColorListBox* list = m_pane.List(TAB_LOG_REPORT);
    // The first line brings up the horizontal scroll bar (the extent); let
    // the list settle before the burst goes on.
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("1"));
    QCoreApplication::processEvents();
    for (int i = 2; i <= 25; ++i)
        COutputWnd::AddLogLine(TAB_LOG_REPORT, QString::number(i));
    QCoreApplication::processEvents();
    // Right after the burst the list has moved only part of the way: row index 20 is in view and
    // row index 24, the last, is not yet.
    EXPECT_TRUE(RowVisible(list, 20));
    EXPECT_FALSE(RowVisible(list, 24));
    QTimer* timer = m_pane.ScrollTimer(TAB_LOG_REPORT);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);

    // The timer's slot is called directly, not waited for; it scrolls to the last row and stops
    // the timer.
    m_pane.OnScrollTimer(TAB_LOG_REPORT);
    QCoreApplication::processEvents();
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(RowVisible(list, 24));

    for (int i = 1; i <= 25; ++i)
        COutputWnd::AddLogLine(TAB_M_LOGCAT, QString::number(i));
    // Twenty-five lines on the hidden M-Logcat list leave its scroll timer idle.
    EXPECT_FALSE(m_pane.ScrollTimer(TAB_M_LOGCAT)->isActive());
}

TEST_F(PaneTest, ScrollTabToEndAndDeleteKey)
{
    CColorListBox* list = m_pane.List(TAB_LORA_DEVICE);
    m_pane.Tabs()->setCurrentWidget(list->parentWidget());
    for (int i = 0; i < 10; ++i)
        COutputWnd::AddLogLine(TAB_LORA_DEVICE, QString::number(i));
    QCoreApplication::processEvents();
    // Ten lines with no scroll request do not bring the last row into view; ScrollTabToEnd below
    // does.
    EXPECT_FALSE(RowVisible(list, 9));
    COutputWnd::ScrollTabToEnd(TAB_LORA_DEVICE);
    QCoreApplication::processEvents();
    EXPECT_TRUE(RowVisible(list, 9));

    list->setFocus();
    // Delete clears the whole list, not only a selected row: the count falls from 10 to 0.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->GetCount(), 0);
    COutputWnd::ClearTab(TAB_LORA_DEVICE); // clearing an empty list is harmless
    COutputWnd::AddLogLine(TAB_LORA_DEVICE, QStringLiteral("again"));
    EXPECT_EQ(list->GetCount(), 1);

    COutputList plain;
    plain.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // A plain COutputList, outside any pane, clears on Delete as well.
    QTest::keyClick(&plain, Qt::Key_Delete);
    EXPECT_EQ(plain.count(), 0);
}

TEST_F(PaneTest, WorkerLinesArriveInOrder)
{
    constexpr int kLines = 20000;
    std::thread worker([] {
        for (int i = 0; i < kLines; ++i)
            COutputWnd::AddLogLine(TAB_LORA_SERVER, (i % 3 ? QStringLiteral("[[BLUE]]") : QString()) + QString::number(i));
    });
    // Lines from another thread are queued, not added at once, so none is in the list until the UI
    // thread runs its event loop.
    worker.join(); // the UI thread handled nothing meanwhile: the worker never waited for it
    CColorListBox* list = m_pane.List(TAB_LORA_SERVER);
    EXPECT_EQ(list->GetCount(), 0);
    // Waits up to 10 s of event processing for all 20000 lines.
    ASSERT_TRUE(PumpUntil([&] { return list->GetCount() == kLines; }));
    for (int i = 0; i < kLines; ++i) {
        ASSERT_EQ(list->GetText(i), QStringLiteral("2026-03-04 05:06:07  ::: ") + QString::number(i));
        // Each i not divisible by 3 was sent with a BLUE tag: 0 and 3 are plain, 1 and 2 blue.
        ASSERT_EQ(list->GetItemColor(i), i % 3 ? RgbWord(0, 0, 255) : 0u);
    }
}

// The LoRa sinks scroll their tab after every text; a burst within one turn
// of the event loop moves the list once, to its last line.
TEST_F(PaneTest, ABurstScrollsOncePerTurn)
{
    CColorListBox* list = m_pane.List(TAB_LORA_SERVER);
    m_pane.Tabs()->setCurrentWidget(list->parentWidget());
    COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("first"));
    QCoreApplication::processEvents();
    int moves = 0;
    // Counting starts only after the first line has settled, so only moves caused by the burst are
    // counted.
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++moves; });
    for (int i = 0; i < 200; ++i) {
        COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("gateway stat packet received....."));
        // Two hundred scroll requests within one turn are merged; the check below expects a single
        // change of the scroll bar value.
        COutputWnd::ScrollTabToEnd(TAB_LORA_SERVER);
    }
    // The lines are in at once; only the scrolling waits for the loop.
    EXPECT_EQ(list->GetCount(), 201); // the lines themselves are in at once
    QCoreApplication::processEvents();
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(RowVisible(list, 200));
}

// A flood keeps the latest lines of the list and still ends scrolled to the
// newest one.
TEST_F(PaneTest, AFloodKeepsTheLatestLines)
{
    constexpr int kMax = OutputLineModel::kMaxLines;
    constexpr int kLines = kMax + 1500;
    m_pane.Tabs()->setCurrentWidget(m_pane.List(TAB_LORA_SERVER)->parentWidget());
    std::thread worker([] {
        for (int i = 0; i < kLines; ++i)
            COutputWnd::AddLogLine(TAB_LORA_SERVER, QString::number(i));
    });
    worker.join();
    CColorListBox* list = m_pane.List(TAB_LORA_SERVER);
    const QString last = QStringLiteral("2026-03-04 05:06:07  ::: ") + QString::number(kLines - 1);
    // Waits for the newest line rather than for a count, since the kept count is not fixed while
    // lines are dropped.
    ASSERT_TRUE(PumpUntil([&] { return list->GetText(list->GetCount() - 1) == last; }));
    const int kept = list->GetCount();
    EXPECT_LE(kept, kMax);
    // Old lines go kDropLines at a time, so after trimming the count lies above kMax − kDropLines
    // and at most kMax.
    EXPECT_GT(kept, kMax - OutputLineModel::kDropLines);
    // The kept lines are the newest ones in order: with kept lines left, the first is line number
    // kLines − kept.
    EXPECT_EQ(list->GetText(0), QStringLiteral("2026-03-04 05:06:07  ::: ") + QString::number(kLines - kept));
    m_pane.OnScrollTimer(TAB_LORA_SERVER);
    EXPECT_TRUE(RowVisible(list, kept - 1));

    // The user's own lines on a full list: inserted where asked, the oldest gone.
    for (int i = list->GetCount(); i < kMax; ++i)
        list->AddString(QStringLiteral("fill"));
    ASSERT_EQ(list->GetCount(), kMax);
    // Inserting into a full list first drops the kDropLines oldest rows, so the asked index
    // kDropLines + 10 lands at 10 and the count becomes kMax − kDropLines + 1.
    const int at = list->InsertString(OutputLineModel::kDropLines + 10, QStringLiteral("mine"));
    EXPECT_EQ(at, 10);
    EXPECT_EQ(list->GetText(at), QStringLiteral("mine"));
    EXPECT_EQ(list->GetCount(), kMax - OutputLineModel::kDropLines + 1);
}

TEST_F(PaneTest, ColouredLinesAreDrawnInTheirColour)
{
    CColorListBox* list = m_pane.List(TAB_LOG_REPORT);
    m_pane.Tabs()->setCurrentWidget(list->parentWidget());
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]WWWWWWWWWWWWWWWW"));
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[BLACK]]WWWWWWWWWWWWWWWW"));
    QCoreApplication::processEvents();
    const QImage image = list->viewport()->grab().toImage();
    auto reddish = [&](int row) {
        const QRect r = list->visualRect(list->model()->index(row, 0)).intersected(image.rect());
        int count = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                // The grabbed image can be larger than the viewport on high-DPI screens, so
                // viewport coordinates are scaled to image pixels.
                const QColor c = image.pixelColor(x * image.width() / list->viewport()->width(), y * image.height() / list->viewport()->height());
                // A pixel counts as red when its red part exceeds both green and blue by more than
                // 100; a black line gives none.
                count += c.red() - c.green() > 100 && c.red() - c.blue() > 100;
            }
        return count;
    };
    EXPECT_GT(reddish(0), 20);
    EXPECT_EQ(reddish(1), 0);

    // The row is made current before its colour is changed; the new colour is then read back.
    list->setCurrentIndex(list->model()->index(0, 0));
    list->SetItemColor(0, RgbWord(0, 0, 255));
    EXPECT_EQ(list->GetItemColor(0), RgbWord(0, 0, 255));
}

TEST(ItemColors, SelectionDisabledAndDefaultColours)
{
    QPalette palette;
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    const quint32 red = RgbWord(255, 0, 0);
    const struct {
        const char* what;
        quint32 color;
        bool selected;
        bool enabled;
        QColor background;
        QColor text;
    } cases[] = {
        {"red", red, false, true, palette.color(QPalette::Base), QColor(255, 0, 0)},
        {"red selected", red, true, true, QColor(255, 0, 0), QColor(0, 255, 255)},
        {"red disabled", red, false, false, palette.color(QPalette::Base), grey},
        {"red selected, disabled", red, true, false, QColor(255, 0, 0), QColor(0, 255, 255)},
        {"plain", 0, false, true, palette.color(QPalette::Base), palette.color(QPalette::Text)},
        {"plain selected", 0, true, true, QColor(Qt::black), palette.color(QPalette::HighlightedText)},
        {"plain disabled", 0, false, false, palette.color(QPalette::Base), grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ItemColors colors = ColorsForItem(c.color, c.selected, c.enabled, palette);
        // In every case in the table a background is set, so dereferencing it below is checked
        // first.
        ASSERT_TRUE(colors.background.has_value());
        EXPECT_EQ(*colors.background, c.background);
        EXPECT_EQ(colors.text, c.text);
    }
}

TEST(ColorListBox, InsertAndAddKeepIndexesAndColours)
{
    CColorListBox list;
    EXPECT_EQ(list.AddString(QStringLiteral("b")), 0);
    EXPECT_EQ(list.AddString(QStringLiteral("d"), RgbWord(0, 0, 255)), 1);
    // Inserting at 0 moves "b" and "d" down one place, and their colours go with them.
    EXPECT_EQ(list.InsertString(0, QStringLiteral("a"), RgbWord(255, 0, 0)), 0);
    EXPECT_EQ(list.InsertString(2, QStringLiteral("c")), 2);
    // Index −1 appends, returning the new last index, 4.
    EXPECT_EQ(list.InsertString(-1, QStringLiteral("e")), 4);
    const QStringList texts{"a", "b", "c", "d", "e"};
    const quint32 colors[] = {RgbWord(255, 0, 0), 0, 0, RgbWord(0, 0, 255), 0};
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.GetText(i), texts[i]);
        EXPECT_EQ(list.GetItemColor(i), colors[i]);
    }
    // ResetContent leaves an empty list.
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
