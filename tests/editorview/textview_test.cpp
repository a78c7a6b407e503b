/*
 * Checks CKxEditView's behaviour through ViewFixture, which gives a shown view, its buffer and
 * helpers for keys, selections and points on screen. A table of key presses checks cursor moves
 * and selections. TextPos is written {byte offset in the line, line}, so a UTF-8 Hangul character
 * is three columns wide in it, while the status text and the display cells count characters.
 * Further tests cover paging, select all, mouse clicks in the margin and the text, wheel deltas
 * adding up to whole notches, and the top line staying put when lines are inserted above. Painting
 * is checked pixel by pixel: the execution line, break point, selection and tabs. The last tests
 * cover a font set while hidden and the longest-line length tracked through edits and appended
 * lines.
 */
#include "viewfixture.h"
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <random>

namespace {

// The modifiers default to none, so a table row can write just {Qt::Key_Left}.
struct KeyStroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The cursor is placed at start, keys are sent in order, then the cursor and selection are
// compared. selStart and selEnd may be written in either order because the check orders them.
struct MoveCase {
    const char* name;
    QByteArrayList lines;
    TextPos start;
    std::vector<KeyStroke> keys;
    TextPos cursor;
    TextPos selStart; // equal to selEnd: no selection
    TextPos selEnd;
};

const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

} // namespace

TEST(TextViewKeys, MovesTheCursorAndSelection)
{
    const QByteArray hangul = QString::fromUtf8("가나").toUtf8();
    // Hangul here is UTF-8, three bytes a character and two cells wide. The "\tabc" rows rely on
    // the tab covering cells 0 to 3. A remembered column of 2 maps to byte 0, before the tab, and
    // a column of 3 maps to byte 1, after it. Byte 6 of hangul+"xy" is cell 4, which lands on byte
    // 4 of "abcdef". In "ctrl left over a Korean word", byte 13 is the end and byte 7 is the start
    // of the second word, past the dot.
    const MoveCase cases[] = {
        {"left at text start", {"ab"}, {0, 0}, {{Qt::Key_Left}}, {0, 0}, {0, 0}, {0, 0}},
        {"ctrl left at text start", {"ab"}, {0, 0}, {{Qt::Key_Left, kCtrl}}, {0, 0}, {0, 0}, {0, 0}},
        {"up on first line", {"ab", "cd"}, {1, 0}, {{Qt::Key_Up}}, {1, 0}, {1, 0}, {1, 0}},
        {"right at text end", {"ab"}, {2, 0}, {{Qt::Key_Right}}, {2, 0}, {2, 0}, {2, 0}},
        {"ctrl right at text end", {"ab"}, {2, 0}, {{Qt::Key_Right, kCtrl}}, {2, 0}, {2, 0}, {2, 0}},
        {"down on last line", {"ab", "cd"}, {1, 1}, {{Qt::Key_Down}}, {1, 1}, {1, 1}, {1, 1}},
        {"left from line start wraps", {"ab", "cd"}, {0, 1}, {{Qt::Key_Left}}, {2, 0}, {2, 0}, {2, 0}},
        {"right from line end wraps", {"ab", "cd"}, {2, 0}, {{Qt::Key_Right}}, {0, 1}, {0, 1}, {0, 1}},
        {"shift right extends", {"abc"}, {0, 0}, {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}}, {2, 0}, {0, 0}, {2, 0}},
        {"plain left collapses to the start",
         {"abcdef"}, {1, 0}, {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}, {Qt::Key_Left}}, {1, 0}, {1, 0}, {1, 0}},
        {"plain up goes above the selection start",
         {"abc", "def", "ghi"}, {1, 1}, {{Qt::Key_Down, kShift}, {Qt::Key_Up}}, {1, 0}, {1, 0}, {1, 0}},
        {"home goes to the indent, then to 0, then back",
         {"    x"}, {5, 0}, {{Qt::Key_Home}}, {4, 0}, {4, 0}, {4, 0}},
        {"second home", {"    x"}, {4, 0}, {{Qt::Key_Home}}, {0, 0}, {0, 0}, {0, 0}},
        {"third home", {"    x"}, {0, 0}, {{Qt::Key_Home}}, {4, 0}, {4, 0}, {4, 0}},
        {"home on a blank line", {"    "}, {2, 0}, {{Qt::Key_Home}}, {0, 0}, {0, 0}, {0, 0}},
        {"ctrl right skips the word and the spaces", {"foo  bar"}, {0, 0}, {{Qt::Key_Right, kCtrl}}, {5, 0}, {5, 0}, {5, 0}},
        {"ctrl right over punctuation", {"a.(b"}, {1, 0}, {{Qt::Key_Right, kCtrl}}, {3, 0}, {3, 0}, {3, 0}},
        {"ctrl left to the word start", {"foo  bar"}, {8, 0}, {{Qt::Key_Left, kCtrl}}, {5, 0}, {5, 0}, {5, 0}},
        {"ctrl left skips spaces first", {"foo  bar"}, {5, 0}, {{Qt::Key_Left, kCtrl}}, {0, 0}, {0, 0}, {0, 0}},
        {"ctrl right over a Cyrillic word", {"слово,дело"}, {0, 0}, {{Qt::Key_Right, kCtrl}}, {10, 0}, {10, 0}, {10, 0}},
        {"ctrl left over a Korean word", {hangul + "." + hangul}, {13, 0}, {{Qt::Key_Left, kCtrl}}, {7, 0}, {7, 0}, {7, 0}},
        {"ctrl right from a line end into the next line", {"ab", "cd ef"}, {2, 0}, {{Qt::Key_Right, kCtrl}}, {3, 1}, {3, 1}, {3, 1}},
        {"ctrl end and ctrl shift home",
         {"ab", "cde"}, {1, 0}, {{Qt::Key_End, kCtrl}, {Qt::Key_Home, kCtrl | kShift}}, {0, 0}, {3, 1}, {0, 0}},
        {"end", {"abc"}, {0, 0}, {{Qt::Key_End}}, {3, 0}, {3, 0}, {3, 0}},
        {"remembered column 2 lands before the tab", {"abcdefghijkl", "\tabc"}, {2, 0}, {{Qt::Key_Down}}, {0, 1}, {0, 1}, {0, 1}},
        {"remembered column 3 lands after the tab", {"abcdefghijkl", "\tabc"}, {3, 0}, {{Qt::Key_Down}}, {1, 1}, {1, 1}, {1, 1}},
        {"a short line keeps the remembered column",
         {"abcdefghijkl", "\tabc", "abcdefghijkl"}, {9, 0}, {{Qt::Key_Down}, {Qt::Key_Down}}, {9, 2}, {9, 2}, {9, 2}},
        {"right crosses a UTF-8 character whole", {hangul}, {0, 0}, {{Qt::Key_Right}}, {3, 0}, {3, 0}, {3, 0}},
        {"left crosses a UTF-8 character whole", {hangul}, {6, 0}, {{Qt::Key_Left}}, {3, 0}, {3, 0}, {3, 0}},
        {"down keeps the display column over wide characters", {hangul + "xy", "abcdef"}, {6, 0}, {{Qt::Key_Down}}, {4, 1}, {4, 1}, {4, 1}},
    };
    // Each case gets its own fixture, so no cursor, selection or remembered column leaks between
    // rows.
    for (const MoveCase& c : cases) {
        ViewFixture f(c.lines);
        f.view->PlaceCursor(c.start);
        for (const KeyStroke& k : c.keys)
            f.Key(k.key, k.modifiers);
        TextPos selStart, selEnd;
        f.view->GetSelection(selStart, selEnd);
        EXPECT_EQ(f.view->GetCursorPos(), c.cursor) << c.name;
        // GetSelection returns the earlier position first, whichever way the selection was made.
        EXPECT_EQ(selStart, std::min(c.selStart, c.selEnd)) << c.name;
        EXPECT_EQ(selEnd, std::max(c.selStart, c.selEnd)) << c.name;
    }
}

TEST(TextViewKeys, PageMovesAndSelectAll)
{
    QByteArrayList lines;
    for (int i = 0; i < 100; ++i)
        lines.append("line " + QByteArray::number(i));
    ViewFixture f(lines);
    const int screen = f.view->GetScreenLines();
    ASSERT_GT(screen, 3);
    // PageDown moves by one screen less one line, keeping a line of overlap, and moves the cursor
    // with the top line.
    f.Key(Qt::Key_PageDown);
    EXPECT_EQ(f.view->GetFirstVisibleLine(), screen - 1);
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, screen - 1}));
    // Shift+PageUp from there returns to the top and selects back to where the cursor was.
    f.Key(Qt::Key_PageUp, kShift);
    TextPos s, e;
    f.view->GetSelection(s, e);
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 0}));
    EXPECT_EQ(e, (TextPos{0, screen - 1}));
    f.Key(Qt::Key_A, kCtrl);
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{0, 0}));
    EXPECT_EQ(e, (TextPos{7, 99}));
}

TEST(TextViewKeys, StatusTextCountsCharacters)
{
    // The second line is "가나x": two three-byte characters, then x.
    ViewFixture f({"ab", QString::fromUtf8("가나x").toUtf8()});
    QSignalSpy spy(f.view.get(), &CKxTextView::positionTextChanged);
    f.view->PlaceCursor(TextPos{0, 1});
    f.Key(Qt::Key_Right);
    f.Key(Qt::Key_Right);
    ASSERT_FALSE(spy.isEmpty());
    // Two Rights pass two characters, so the status reads Col 3 while the byte offset is 6.
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("Ln 2, Col 3"));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{6, 1}));
}

TEST(TextViewMouse, MarginClicksSelectWholeLines)
{
    QByteArrayList lines;
    for (int i = 0; i < 12; ++i)
        lines.append("line " + QByteArray::number(i + 1));
    ViewFixture f(lines);
    QWidget* viewport = f.view->viewport();
    TextPos s, e;
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, f.MarginPoint(4));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, f.MarginPoint(4));
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{0, 4}));
    EXPECT_EQ(e, (TextPos{0, 5}));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 5}));

    QTest::mousePress(viewport, Qt::LeftButton, Qt::ShiftModifier, f.MarginPoint(7));
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{0, 5}));
    EXPECT_EQ(e, (TextPos{0, 7}));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, f.MarginPoint(7));
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{0, 4}));
    EXPECT_EQ(e, (TextPos{0, 8}));
}

TEST(TextViewMouse, ClicksDragsAndDoubleClicksSelectText)
{
    ViewFixture f({"alpha beta_2 gamma", "second"});
    QWidget* viewport = f.view->viewport();
    // Drag and drop is turned off for the rest of the test.
    f.view->SetDisableDragAndDrop(true);
    // A click lands on the nearer character boundary.
    const QPoint b = f.view->TextToClient(TextPos{6, 0});
    // A click just short of half a character width stays at boundary 6, and just past it goes to
    // 7.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, b + QPoint(f.view->GetCharWidth() / 2 - 1, 2));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{6, 0}));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, b + QPoint(f.view->GetCharWidth() / 2 + 1, 2));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{7, 0}));

    TextPos s, e;
    // The double-click selects "beta_2" (bytes 6 to 12), so the underscore and the digit count as
    // word characters. The release is sent after it to end the gesture.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, f.CellPoint(TextPos{8, 0}));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, f.CellPoint(TextPos{8, 0}));
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{6, 0}));
    EXPECT_EQ(e, (TextPos{12, 0}));

    // Press, move to the next line, release: a plain selection.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, f.view->TextToClient(TextPos{2, 0}) + QPoint(1, 2));
    // The move event is built by hand so that it carries the left button as held. It is sent
    // straight to the viewport between the press and the release.
    QMouseEvent move(QEvent::MouseMove, f.view->TextToClient(TextPos{3, 1}) + QPoint(1, 2), viewport->mapToGlobal(QPoint()),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, f.view->TextToClient(TextPos{3, 1}) + QPoint(1, 2));
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{2, 0}));
    EXPECT_EQ(e, (TextPos{3, 1}));
}

TEST(TextViewScroll, WheelDeltasAccumulate)
{
    QByteArrayList lines;
    for (int i = 0; i < 200; ++i)
        lines.append("x");
    ViewFixture f(lines);
    // Sends a vertical angle delta to the viewport; a negative delta scrolls down.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(100, 100), f.view->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.view->viewport(), &event);
    };
    // Two parts of -40 add up to less than one notch of 120, so nothing scrolls yet.
    wheel(-40);
    wheel(-40);
    EXPECT_EQ(f.view->GetFirstVisibleLine(), 0);
    // The third part completes -120, one notch, which scrolls three lines.
    wheel(-40); // one notch in three parts: 3 lines
    EXPECT_EQ(f.view->GetFirstVisibleLine(), 3);
    // -240 is two notches: six more lines, from 3 to 9, and the scroll bar follows.
    wheel(-240); // two notches at once
    EXPECT_EQ(f.view->GetFirstVisibleLine(), 9);
    EXPECT_EQ(f.view->verticalScrollBar()->value(), 9);
    wheel(120);
    EXPECT_EQ(f.view->GetFirstVisibleLine(), 6);
    // 1200 is ten notches, 30 lines up, which is clamped at the top.
    wheel(1200);
    EXPECT_EQ(f.view->GetFirstVisibleLine(), 0);
}

TEST(TextViewScroll, InsertingAboveKeepsTheTopTextInPlace)
{
    QByteArrayList lines;
    for (int i = 0; i < 100; ++i)
        lines.append("line " + QByteArray::number(i));
    ViewFixture f(lines);
    f.view->ScrollToLine(50);
    int endLine = 0, endChar = 0;
    f.buffer.InsertText(nullptr, 10, 0, "a\r\nb\r\n", endLine, endChar, UNDO_PASTE);
    EXPECT_EQ(f.view->GetFirstVisibleLine(), 52);
    EXPECT_EQ(f.view->verticalScrollBar()->value(), 52);
    // With everything visible again, the view returns to the top.
    f.buffer.DeleteText(nullptr, 5, 0, 100, 0, UNDO_DELETE);
    EXPECT_EQ(f.view->GetFirstVisibleLine(), 0);
}

namespace {
QColor PixelAt(const QImage& image, QPoint p)
{
    return image.pixelColor(p);
}
} // namespace

TEST(TextViewPaint, ExecutionLineBreakPointAndSelection)
{
    ViewFixture f({"first", "executing line", "with break point", "select me", "", "last"});
    f.buffer.SetLineFlag(1, LF_EXECUTION, true, false);
    f.buffer.SetLineFlag(2, LF_BREAKPOINT | 0, true, false);
    f.buffer.SetLineFlag(2, 0x8, true, false); // bookmark 3 too: the break point icon wins
    // The positions are given end first: from byte 2 of "select me" to the start of the last line.
    f.Select(TextPos{2, 3}, TextPos{0, 5});    // "lect me", the line break and the empty line's break
    f.view->clearFocus(); // no caret in the picture
    f.view->SetShowInactiveSelection(true);
    const int lh = f.view->GetLineHeight();
    const int cw = f.view->GetCharWidth();
    const int margin = f.view->GetMarginWidth();
    const QImage image = f.view->viewport()->grab().toImage();

    // The execution line is red across the whole width.
    EXPECT_EQ(PixelAt(image, QPoint(margin + 40 * cw, lh + 1)), QColor(255, 0, 0));
    EXPECT_EQ(PixelAt(image, QPoint(margin + 1, lh + 1)), QColor(255, 0, 0));
    // Its margin holds the arrow, the break point line's margin the red disc.
    const QColor arrow = PixelAt(image, QPoint(4 + 6, lh + lh / 2));
    EXPECT_GT(arrow.red(), 200);
    EXPECT_GT(arrow.green(), 150);
    const QColor disc = PixelAt(image, QPoint(4 + 6, 2 * lh + lh / 2));
    EXPECT_GT(disc.red(), 180);
    EXPECT_LT(disc.green(), 60);
    EXPECT_LT(disc.blue(), 60);
    // An ordinary line is the window colour beyond its text.
    const QColor base = f.view->palette().color(QPalette::Base);
    EXPECT_EQ(PixelAt(image, QPoint(margin + 40 * cw, 1)), base);
    // The selection is black: from its start, over the line break cell, and
    // the empty line's break; nothing before its start or after its end.
    EXPECT_EQ(PixelAt(image, QPoint(margin + 2 * cw + 1, 3 * lh + 1)), QColor(0, 0, 0));
    // Cell 9 follows "select me" (nine characters), so it is the line-break cell, and it is
    // selected.
    EXPECT_EQ(PixelAt(image, QPoint(margin + 9 * cw + 1, 3 * lh + 1)), QColor(0, 0, 0));
    EXPECT_EQ(PixelAt(image, QPoint(margin + 1, 4 * lh + 1)), QColor(0, 0, 0));
    // Cells 1 and 10 lie just before the selection start and just past the line-break cell.
    EXPECT_EQ(PixelAt(image, QPoint(margin + 1 * cw + 1, 3 * lh + 1)), base);
    EXPECT_EQ(PixelAt(image, QPoint(margin + 10 * cw + 1, 3 * lh + 1)), base);
    EXPECT_EQ(PixelAt(image, QPoint(margin + 1, 5 * lh + 1)), base);
    // Below the last line: the window colour.
    EXPECT_EQ(PixelAt(image, QPoint(margin + 1, 6 * lh + 1)), base);
}

TEST(TextViewPaint, TabsAreShownWhenAsked)
{
    ViewFixture f({"\tA"});
    // The tab fills cells 0 to 3, then A, so the expanded length is five cells.
    EXPECT_EQ(f.view->GetExpandedLineLength(0), 5);
    const int lh = f.view->GetLineHeight(), cw = f.view->GetCharWidth(), margin = f.view->GetMarginWidth();
    // Reports whether any pixel in the four tab cells of row 0 differs from the window colour.
    auto inkInTabCells = [&] {
        const QImage image = f.view->viewport()->grab().toImage();
        const QColor base = f.view->palette().color(QPalette::Base);
        for (int x = margin; x < margin + 4 * cw; ++x)
            for (int y = 0; y < lh; ++y)
                if (image.pixelColor(x, y) != base)
                    return true;
        return false;
    };
    f.view->clearFocus();
    EXPECT_FALSE(inkInTabCells());
    f.view->SetViewTabs(true);
    EXPECT_TRUE(inkInTabCells());
}

// A font set while the view is hidden is matched when the view is shown
// again: the same cells as a font set while shown, and scroll bars that
// cover the text in the new cells.
TEST(TextViewFont, AFontSetWhileHiddenIsTheSameOnceShown)
{
    QByteArrayList lines;
    // The lines have lengths up to 169 x's plus their prefix, so both scroll bars have a range.
    for (int i = 0; i < 300; ++i)
        lines << "line " + QByteArray::number(i) + " " + QByteArray(i % 170, 'x');
    QFont font(QStringLiteral("Fixedsys"));
    // The pixel size is kept even if the font family is replaced by another.
    font.setPixelSize(21);

    ViewFixture shown(lines);
    shown.view->SetTextFont(font);
    // The caret is hidden in both views so that the two grabs can be compared exactly.
    shown.view->HideCursor(); // the caret blinks: the pictures compare the text
    const QImage shownImage = shown.view->grab().toImage();

    ViewFixture hidden(lines);
    hidden.view->hide();
    hidden.view->SetTextFont(font);
    hidden.view->show();
    QCoreApplication::processEvents();

    EXPECT_EQ(hidden.view->GetTextFont(), shown.view->GetTextFont());
    EXPECT_EQ(hidden.view->GetTextFont().pixelSize(), 21);
    EXPECT_EQ(hidden.view->GetLineHeight(), shown.view->GetLineHeight());
    EXPECT_EQ(hidden.view->GetCharWidth(), shown.view->GetCharWidth());
    for (CKxEditView* view : {shown.view.get(), hidden.view.get()}) {
        // The vertical range is the line count less the lines on screen. The horizontal range is
        // the longest line less the cells on screen, so a font set while hidden must refresh both
        // ranges.
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 300 - view->GetScreenLines());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), view->GetMaxLineLength() - view->GetScreenChars());
    }
    hidden.view->HideCursor();
    EXPECT_EQ(hidden.view->grab().toImage(), shownImage);
}

// The longest line (the horizontal scroll range) follows edits inside lines
// without a full scan: several lines share the longest length, they shrink
// one by one, grow past it, and random edits after that.
TEST(TextViewBuffer, LongestLineFollowsEditsInsideLines)
{
    // The line lengths are 6, 2, 6, 6 and 3, so three lines share the longest length.
    ViewFixture f({"abcdef", "ab", "abcdef", "abcdef", "abc"});
    (void)f.view->viewport()->grab();
    ASSERT_EQ(f.view->GetMaxLineLength(), 6);
    // A full scan of the buffer's byte lengths; the lines hold only ASCII, so bytes equal cells.
    const auto longest = [&] {
        int most = 0;
        for (const QByteArray& line : f.Lines())
            most = std::max(most, int(line.size()));
        return most;
    };
    int endLine = 0, endChar = 0;
    for (int line : {0, 2}) {
        f.buffer.DeleteText(nullptr, line, 0, line, 2, UNDO_DELETE);
        EXPECT_EQ(f.view->GetMaxLineLength(), 6) << line;
    }
    f.buffer.DeleteText(nullptr, 3, 0, 3, 3, UNDO_DELETE);
    EXPECT_EQ(f.view->GetMaxLineLength(), 4);
    f.buffer.InsertText(nullptr, 1, 0, "xxxxxxx", endLine, endChar, UNDO_TYPING);
    EXPECT_EQ(f.view->GetMaxLineLength(), 9);

    std::mt19937 random(7);
    // Each step deletes one byte or inserts "y" at a random place on a random line, then compares
    // the tracked maximum with a full scan. An empty line can only grow.
    for (int step = 0; step < 2000; ++step) {
        const int line = int(random() % 5);
        const int size = int(f.buffer.GetLineLength(line));
        if (size > 0 && random() % 2) {
            const int from = int(random() % size);
            f.buffer.DeleteText(nullptr, line, from, line, from + 1, UNDO_DELETE);
        } else {
            f.buffer.InsertText(nullptr, line, int(random() % (size + 1)), "y", endLine, endChar, UNDO_TYPING);
        }
        ASSERT_EQ(f.view->GetMaxLineLength(), longest()) << step;
    }
}

TEST(TextViewBuffer, AppendedLinesReachTheView)
{
    ViewFixture f({"a", "b"});
    (void)f.view->viewport()->grab(); // fill the per-line caches
    const int before = f.view->GetMaxLineLength();
    EXPECT_EQ(before, 1);
    // An appended line reaches the view's line count and length caches: "M.Touch(100, 200);" is 18
    // cells.
    f.view->AppendTextLine(QStringLiteral("M.Touch(100, 200);"));
    EXPECT_EQ(f.view->GetLineCount(), 3);
    EXPECT_EQ(f.view->GetMaxLineLength(), 18);
    EXPECT_EQ(f.view->GetExpandedLineLength(2), 18);
    // Appending is not recorded as an undo step.
    EXPECT_FALSE(f.buffer.CanUndo());
    // The new line is painted.
    const QImage image = f.view->viewport()->grab().toImage();
    const int lh = f.view->GetLineHeight(), margin = f.view->GetMarginWidth();
    const QColor base = f.view->palette().color(QPalette::Base);
    int ink = 0;
    // Counts ink pixels over the 18 cells of row 2; more than 20 means the new text was painted.
    for (int x = margin; x < margin + 18 * f.view->GetCharWidth(); ++x)
        for (int y = 2 * lh; y < 3 * lh; ++y)
            ink += image.pixelColor(x, y) != base;
    EXPECT_GT(ink, 20);
}
