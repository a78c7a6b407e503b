// What a page shows and selects: spans with colours, hit test, selection
// order and the text that goes to the clipboard.
#include "terminal/pagelogic.h"
#include "terminal/scrollablepage.h"
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

TextLine Line(const QString& text, int number, int timeMs = -1, std::vector<AttrPair> attrs = {})
{
    return TextLine{text, number, timeMs, std::move(attrs), {}};
}

struct SpanRow
{
    int cell, cells, from, length;
    QRgb fg, bg;
};

void ExpectSpans(const std::vector<DrawSpan>& spans, const std::vector<SpanRow>& rows)
{
    ASSERT_EQ(spans.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(spans[i].cell, rows[i].cell) << "span " << i;
        EXPECT_EQ(spans[i].cells, rows[i].cells) << "span " << i;
        EXPECT_EQ(spans[i].from, rows[i].from) << "span " << i;
        EXPECT_EQ(spans[i].length, rows[i].length) << "span " << i;
        EXPECT_EQ(spans[i].foreground, rows[i].fg) << "span " << i;
        EXPECT_EQ(spans[i].background, rows[i].bg) << "span " << i;
    }
}

TEST(PageSpans, ColourPairsApplyAtTheirColumnsInOrder)
{
    const PageColours c;
    const QRgb red = c.ansi[1], green = c.ansi[2], blue = c.ansi[4], white = c.text, black = c.background;
    struct Case
    {
        const char* name;
        TextLine line;
        bool highlight;
        std::vector<SpanRow> spans;
    } cases[] = {
        {"digits highlighted between red runs",
         Line("12 345 67", 1, -1, {{0, 31}, {3, 255}, {5, 31}}),
         true,
         {{0, 3, 0, 3, red, black}, {3, 2, 3, 2, c.highlight, black}, {5, 4, 5, 4, red, black}}},
        {"highlight off leaves the colour",
         Line("12 345", 1, -1, {{0, 31}, {3, 255}}),
         false,
         {{0, 6, 0, 6, red, black}}},
        {"two pairs on one column both apply and later pairs still work",
         Line("ab77 xy", 1, -1, {{2, 32}, {2, 255}, {4, 32}}),
         true,
         {{0, 2, 0, 2, white, black}, {2, 2, 2, 2, c.highlight, black}, {4, 3, 4, 3, green, black}}},
        {"a colour then a digit at column 0 does not freeze the line",
         Line("7 ok" + QString() , 1, -1, {{0, 32}, {0, 255}, {1, 32}}),
         true,
         {{0, 1, 0, 1, c.highlight, black}, {1, 3, 1, 3, green, black}}},
        {"a pair on a TAB applies to what follows",
         Line("a\tb", 1, -1, {{1, 34}}),
         false,
         {{0, 1, 0, 1, white, black}, {1, 3, 1, 0, blue, black}, {4, 1, 2, 1, blue, black}}},
        {"columns past 127",
         Line(QString(130, QLatin1Char('x')) + "yz", 1, -1, {{130, 31}}),
         false,
         {{0, 130, 0, 130, white, black}, {130, 2, 130, 2, red, black}}},
        {"background, inversion and reset",
         Line("abc", 1, -1, {{0, 44}, {1, 7}, {2, 0}}),
         false,
         {{0, 1, 0, 1, white, blue}, {1, 1, 1, 1, blue, white}, {2, 1, 2, 1, white, black}}},
        {"a complete line draws without its line end",
         Line("ok\r\n", 1),
         false,
         {{0, 2, 0, 2, white, black}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrawOptions options;
        options.tabSize = 4;
        options.highlight = k.highlight;
        ExpectSpans(LineSpans(k.line, 0, c, options), k.spans);
    }
}

TEST(PageSpans, SelectionColoursDependOnFocusAndInversion)
{
    const PageColours c;
    const TextLine line = Line("\tabcd", 1);
    DrawOptions options;
    options.tabSize = 4;
    options.selection = SelectionRange{0, 0, 0, 3}; // the TAB, a, b
    ExpectSpans(LineSpans(line, 0, c, options),
                {{0, 4, 0, 0, c.text, c.selection}, {4, 2, 1, 2, c.text, c.selection}, {6, 2, 3, 2, c.text, c.background}});
    options.focused = false;
    EXPECT_EQ(LineSpans(line, 0, c, options)[1].background, UnfocusedSelection);
    options.focused = true;
    options.inversion = true;
    const auto inverted = LineSpans(line, 0, c, options);
    EXPECT_EQ(inverted[0].background, c.text); // the TAB gap in the foreground colour
    EXPECT_EQ(inverted[1].foreground, c.background);
    EXPECT_EQ(inverted[1].background, c.text);
    // Another line is not selected.
    EXPECT_EQ(LineSpans(line, 1, c, options)[1].background, c.background);
}

TEST(PageSpans, OnlyTheCellsInViewMakeSpansWithEverythingBeforeThemApplied)
{
    const PageColours c;
    const QRgb red = c.ansi[1], white = c.text, black = c.background;
    // A long line: a TAB, a red run from column 5 on, and "END" at its end.
    const int length = 200000;
    QString text = QStringLiteral("\t") + QString(length - 4, QLatin1Char('x')) + QStringLiteral("END");
    const TextLine line = Line(text, 1, -1, {{5, 31}});
    const int lastCell = 4 + (length - 4) + 3; // the TAB takes four cells
    struct
    {
        const char* name;
        int firstCell, endCell;
        std::vector<SpanRow> spans;
        int endOfLine;
    } cases[] = {
        {"the start", 0, 6, {{0, 4, 0, 0, white, black}, {4, 2, 1, 2, white, black}}, -1},
        {"the end", lastCell - 5, lastCell + 10, {{lastCell - 5, 5, length - 5, 5, red, black}}, lastCell},
        {"inside the TAB", 2, 5, {{0, 4, 0, 0, white, black}, {4, 1, 1, 1, white, black}}, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DrawOptions options;
        options.tabSize = 4;
        options.firstCell = k.firstCell;
        options.endCell = k.endCell;
        int endOfLine = -2;
        ExpectSpans(LineSpans(line, 0, c, options, &endOfLine), k.spans);
        EXPECT_EQ(endOfLine, k.endOfLine);
    }
}

TEST(PageSpans, WideCharactersTakeTwoCellsAndASelectionKeepsItsNeighbours)
{
    const PageColours c;
    // a, HAN (two cells), b, a wide emoji (a surrogate pair), c
    const TextLine line = Line(QStringLiteral("a\uD55Cb\U0001F600c"), 1);
    DrawOptions options;
    options.selection = SelectionRange{0, 1, 0, 2}; // HAN alone
    ExpectSpans(LineSpans(line, 0, c, options), {{0, 1, 0, 1, c.text, c.background},
                                                {1, 2, 1, 1, c.text, c.selection},
                                                {3, 4, 2, 4, c.text, c.background}});
    options.selection.reset();
    int endOfLine = 0;
    LineSpans(line, 0, c, options, &endOfLine);
    EXPECT_EQ(endOfLine, 7);
}

TEST(PageHitTest, Table)
{
    const TextLines lines{Line("abc\r\n", 1), Line("\t\tx\r\n", 2), Line("open\r\n", 3),
                          Line(QStringLiteral("\uD55C\uAE00x"), 4)};
    PageGeometry g;
    g.lineHeight = 10;
    g.charWidth = 5;
    g.marginWidth = 20;
    g.tabSize = 4;
    struct
    {
        int x, y, vpos, hpos;
        std::optional<TextPos> hit;
    } cases[] = {
        {22, 5, 0, 0, TextPos{0, 0}},   // first cell
        {32, 5, 0, 0, TextPos{0, 2}},   // third cell
        {200, 5, 0, 0, TextPos{0, 5}},  // beyond the text: its length
        {10, 15, 0, 0, TextPos{1, -1}}, // the margin
        {22, 15, 0, 0, TextPos{1, 0}},  // inside the first TAB
        {42, 15, 0, 0, TextPos{1, 1}},  // cell 4: the second TAB
        {62, 15, 0, 0, TextPos{1, 2}},  // cell 8: x after two TABs
        {22, 95, 0, 0, TextPos{3, 3}},  // below the last line: its end
        {22, 5, 10, 0, TextPos{1, 0}},  // scrolled down one line
        {22, 5, 0, 10, TextPos{0, 2}},  // scrolled right two cells
        {22, 35, 0, 0, TextPos{3, 0}},  // the first half of a wide character
        {27, 35, 0, 0, TextPos{3, 0}},  // its second half
        {32, 35, 0, 0, TextPos{3, 1}},  // the one after it
        {37, 35, 0, 0, TextPos{3, 1}},
        {42, 35, 0, 0, TextPos{3, 2}},  // x after the two wide ones
    };
    for (const auto& c : cases) {
        g.verticalPos = c.vpos;
        g.horizontalPos = c.hpos;
        EXPECT_EQ(HitTest(lines, g, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    EXPECT_EQ(HitTest({}, g, 22, 5), std::nullopt);
}

TEST(PageSelection, DragDirectionDecidesWhichEndIsIncluded)
{
    // Dragging down includes the caret's character; dragging up excludes
    // the anchor's.
    EXPECT_EQ(OrderSelection({5, 2}, {10, 4}), (SelectionRange{5, 2, 10, 5}));
    EXPECT_EQ(OrderSelection({10, 4}, {5, 2}), (SelectionRange{5, 2, 10, 4}));
    EXPECT_EQ(OrderSelection({3, 4}, {3, 1}), (SelectionRange{3, 1, 3, 4}));
    EXPECT_EQ(OrderSelection({3, 1}, {3, 1}), (SelectionRange{3, 1, 3, 2}));
}

// A selection takes whole characters: an edge on the right half of an
// emoji or between a letter and its combining accent moves out to the
// character's edge, however the drag went.
TEST(PageSelection, EdgesTakeWholeCharacters)
{
    const QString emoji = QStringLiteral("\U0001F600ab");   // units 0-1 the emoji, 2 a, 3 b
    const QString accent = QStringLiteral("xe\u0301yz");     // x, e with its accent, y, z
    const QString coder = QStringLiteral("a\U0001F469\u200D\U0001F4BBb"); // a, 1-5 the joined emoji, b
    const QString flag = QStringLiteral("\U0001F1F0\U0001F1F7x");        // 0-3 the flag, x
    const QString jamo = QStringLiteral("\u1112\u1161\u11ABx");          // 0-2 one syllable, x
    const TextLines lines{Line(emoji, 1), Line(accent, 2), Line(coder, 3), Line(flag, 4), Line(jamo, 5)};
    struct
    {
        TextPos anchor, caret;
        QString copied;
    } cases[] = {
        {{0, 1}, {0, 3}, emoji},                     // from the emoji's right half
        {{0, 3}, {0, 1}, emoji.left(3)},             // back to it: the emoji and a
        {{0, 0}, {0, 0}, emoji.left(2)},             // the emoji alone
        {{1, 1}, {1, 1}, QStringLiteral("e\u0301")}, // e takes its accent
        {{1, 2}, {1, 3}, QStringLiteral("e\u0301y")}, // from the accent: its letter too
        {{1, 0}, {1, 1}, QStringLiteral("xe\u0301")},
        {{2, 4}, {2, 4}, coder.mid(1, 5)},              // on the computer: the joined emoji
        {{2, 3}, {2, 6}, coder.mid(1)},                 // from the joiner
        {{3, 2}, {3, 2}, flag.left(4)},                 // the second indicator: the flag
        {{4, 2}, {4, 1}, jamo.left(3)},                 // between the vowel and the final: the syllable
        {{4, 2}, {4, 3}, jamo},
    };
    for (const auto& c : cases) {
        const SelectionRange range = WholeCharacters(lines, OrderSelection(c.anchor, c.caret));
        EXPECT_EQ(SelectionText(lines, range, {}), c.copied) << c.anchor.line << ":" << c.anchor.column << "-"
                                                           << c.caret.column;
    }
}

// A combining accent takes no cell: it sits on its letter, and the rest of
// the line keeps its cells; a hit on an emoji's right half is the emoji.
TEST(PageHitTest, AccentsTakeNoCellAndWideCharactersAreHitWhole)
{
    const TextLine line = Line(QStringLiteral("xe\u0301yz\U0001F600w"), 1);
    int endOfLine = 0;
    LineSpans(line, 0, PageColours{}, DrawOptions{}, &endOfLine);
    EXPECT_EQ(endOfLine, 7); // x e y z, two for the emoji, w
    PageGeometry g;
    g.lineHeight = 10;
    g.charWidth = 10;
    g.marginWidth = 0;
    const std::pair<int, int> cases[] = {{1, 0}, {11, 1}, {21, 3}, {31, 4}, {41, 5}, {51, 5}, {61, 7}};
    for (const auto& [cellX, index] : cases)
        EXPECT_EQ(HitTest(TextLines{line}, g, cellX + 2, 5), (TextPos{0, index})) << cellX;
}

// Joined emoji, a flag and a syllable written as jamo each take two cells,
// so what follows them keeps its place; a hit on any of their cells, or on
// the cell of a joiner or a vowel inside them, is the character's start.
TEST(PageHitTest, CharactersOfSeveralCodePointsTakeTheirOwnCells)
{
    // x, the joined emoji (units 1-5, cells 1-4: two emoji of two cells and
    // a joiner of none), y, the flag (units 7-10, cells 6-7), z, the jamo
    // (units 12-14, cells 9-10: a leading consonant of two cells, a vowel and
    // a final of none), w
    const TextLine line = Line(QStringLiteral("x\U0001F469\u200D\U0001F4BBy\U0001F1F0\U0001F1F7z\u1112\u1161\u11ABw"), 1);
    int endOfLine = 0;
    LineSpans(line, 0, PageColours{}, DrawOptions{}, &endOfLine);
    EXPECT_EQ(endOfLine, 12);
    PageGeometry g;
    g.lineHeight = 10;
    g.charWidth = 10;
    g.marginWidth = 0;
    const std::pair<int, int> cells[] = {{0, 0},  {1, 1},  {4, 1},   {5, 6},   {6, 7},
                                         {7, 7},  {8, 11}, {9, 12}, {10, 12}, {11, 15}};
    for (const auto& [cell, index] : cells)
        EXPECT_EQ(HitTest(TextLines{line}, g, cell * 10 + 3, 5), (TextPos{0, index})) << "cell " << cell;
}

TEST(PageSelection, CopyWithAndWithoutNumbersAndTimes)
{
    const int t = (10 * 3600 + 2 * 60 + 3) * 1000 + 4; // [10:02:03.004]
    const TextLines lines{Line("zero\r\n", 1, t), Line("one\r\n", 2, t), Line("two\r\n", 3, t),
                                      Line("three\r\n", 4, t), Line("four", 5, t)};
    struct
    {
        SelectionRange range;
        CopyOptions options;
        QString text;
    } cases[] = {
        {{2, 1, 2, 3}, {}, "wo"},
        {{2, 1, 4, 2}, {}, "wo\r\nthree\r\nfo"},
        {{2, 1, 4, 2}, {true, true, true}, "wo\r\n4\t[10:02:03.004]\tthree\r\n5\t[10:02:03.004]\tfo"},
        {{2, 0, 3, 1}, {true, true, false}, "3\ttwo\r\n4\tt"},
        {{1, 0, 1, 5}, {true, false, true}, "[10:02:03.004]\tone\r\n"},
        {{0, 0, 4, 4}, {false, true, true}, "zero\r\none\r\ntwo\r\nthree\r\nfour"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionText(lines, c.range, c.options), c.text);
}

TEST(PageMargin, WidthFollowsTheLastNumber)
{
    EXPECT_EQ(MarginCells(true, false, 9), 4);
    EXPECT_EQ(MarginCells(true, false, 12345), 6);
    EXPECT_EQ(MarginCells(true, true, 9), 19);
    EXPECT_EQ(MarginCells(false, true, 9), 15);
    EXPECT_EQ(MarginCells(false, false, 123), 0);
}

TEST(WordDelimiters, AsTheTerminalSplitsWords)
{
    for (QChar c : QStringLiteral("\t\n\r !\"#$%&'()*+,-./:;<=>[\\]^{|}~"))
        EXPECT_TRUE(IsWordDelimiter(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("aZ09?@_`\u00e9\uac00"))
        EXPECT_FALSE(IsWordDelimiter(c)) << int(c.unicode());
}

// A page as the user sees it, rendered.
struct ShownPage
{
    CScrollablePage page;
    explicit ShownPage(const QString& text)
    {
        page.resize(400, 120);
        page.show();
        page.Lines().AddLine(Line(text, 1));
        page.UpdateScrollBars();
    }
    QImage Render()
    {
        QImage image(page.viewport()->size(), QImage::Format_RGB32);
        page.viewport()->render(&image);
        return image;
    }
    int CharWidth() const { return page.Geometry().charWidth; }
};

// How many pixels of the block differ from `background`.
int Inked(const QImage& image, QRect block, QRgb background)
{
    int inked = 0;
    block = block.intersected(image.rect());
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x)
            inked += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    return inked;
}

TEST(PagePainting, AWideCharacterKeepsTheGridAndASelectionOnItHidesNoNeighbour)
{
    ShownPage shown(QStringLiteral("a\uD55Cbc"));
    shown.page.SetSelection({0, 1}, {0, 1});
    const QImage image = shown.Render();
    const int w = shown.CharWidth(), h = shown.page.Geometry().lineHeight;
    const QRgb background = shown.page.Colours().background;
    const QRgb selection = (shown.page.hasFocus() ? shown.page.Colours().selection : UnfocusedSelection) & 0xFFFFFF;
    auto cell = [&](int n, int cells = 1) { return QRect(n * w, 0, cells * w, h); };
    EXPECT_GT(Inked(image, cell(0), background), 0) << "a";
    // The selection fills exactly the two cells of HAN.
    EXPECT_EQ(image.pixel(cell(1).topLeft()) & 0xFFFFFF, selection);
    EXPECT_EQ(image.pixel(cell(2).topRight()) & 0xFFFFFF, selection);
    // b and c follow in cells 3 and 4, unselected and drawn.
    for (int n : {3, 4}) {
        EXPECT_NE(image.pixel(cell(n).topLeft()) & 0xFFFFFF, selection);
        EXPECT_GT(Inked(image, cell(n), background), 0) << "cell " << n;
    }
}

// A selection from an emoji's right half highlights and copies the whole
// emoji; an accent sits on its letter, so the line keeps one cell a letter.
TEST(PagePainting, SelectionsAndAccentsKeepCharactersWhole)
{
    ShownPage emoji(QStringLiteral("\U0001F600ab\r\n"));
    emoji.page.SetSelection({0, 1}, {0, 3});
    EXPECT_EQ(emoji.page.SelectedText(), QStringLiteral("\U0001F600ab"));
    const QImage image = emoji.Render();
    const int w = emoji.CharWidth();
    const QRgb selection =
        (emoji.page.hasFocus() ? emoji.page.Colours().selection : UnfocusedSelection) & 0xFFFFFF;
    for (int n : {0, 1, 2, 3})
        EXPECT_EQ(image.pixel(n * w, 0) & 0xFFFFFF, selection) << "cell " << n;

    ShownPage accent(QStringLiteral("xe\u0301yz\r\n"));
    const QImage accented = accent.Render();
    const QRgb background = accent.page.Colours().background;
    const int cw = accent.CharWidth(), ch = accent.page.Geometry().lineHeight;
    for (int n : {0, 1, 2, 3})
        EXPECT_GT(Inked(accented, QRect(n * cw, 0, cw, ch), background), 0) << "cell " << n;
    EXPECT_EQ(Inked(accented, QRect(4 * cw, 0, cw, ch), background), 0) << "z moved a cell on";
}

TEST(PagePainting, TheEndOfAVeryLongLineIsDrawnAsAShortLineWouldBe)
{
    const int length = 4 * 1000 * 1000;
    ShownPage longLine(QString(length, QLatin1Char('x')) + QStringLiteral("END"));
    ShownPage shortLine(QStringLiteral("END"));
    longLine.page.ScrollToRightEnd();
    const int scrollX = longLine.page.horizontalScrollBar()->value();
    ASSERT_GT(scrollX, 0);
    const int w = longLine.CharWidth(), h = longLine.page.Geometry().lineHeight;
    const int endX = length * w - scrollX; // where END starts in view
    ASSERT_GT(endX, 0);
    ASSERT_LT(endX + 3 * w, longLine.page.viewport()->width());
    const QImage atEnd = longLine.Render();
    const QImage alone = shortLine.Render();
    // Both show the end cursor after END; compare END and the cursor cell.
    // (Text drawn off the cells drifts away from the cursor.)
    EXPECT_EQ(atEnd.copy(endX, 0, 4 * w, h), alone.copy(0, 0, 4 * w, h));
    EXPECT_GT(Inked(alone, QRect(0, 0, 3 * w, h), longLine.page.Colours().background), 0);
}

} // namespace
