#include "mframe/editor/views/kxlinerenderer.h"
#include "viewfixture.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(KxWrapRows, BreaksAfterTheLastBlankThatFits)
{
    struct Row {
        const char* name;
        QByteArray line;
        int cells;
        std::vector<int> starts;
    };
    const Row rows[] = {
        {"fits whole", "M.Touch(1, 2);", 20, {0}},
        {"empty line is one row", "", 8, {0}},
        {"break after the blank", "aaa bbb ccc", 8, {0, 8}},
        {"blanks at the break stay on the row before", "aaaa    bbbb", 5, {0, 8}},
        {"a word longer than a row is cut", "abcdefghij", 4, {0, 4, 8}},
        {"a tab takes its cells", "\tab cd", 6, {0, 4}},
        // Each Hangul syllable is three bytes and two cells.
        {"a wide character is never split", "a\xED\x95\x9C\xEA\xB8\x80", 4, {0, 2}},
    };
    for (const Row& row : rows) {
        KxLineLayout layout;
        layout.Build(row.line, ScriptEncoding::Utf8, 4);
        EXPECT_EQ(KxWrapRows(layout, row.cells), row.starts) << row.name;
    }
}

// The line on paper is the line on the screen: the same renderer, the same
// cells, tabs and wide characters in the same places.
TEST(KxLineRenderer, PrintedLineMatchesTheScreen)
{
    ViewFixture f({"x", "\tM.Touch(\xED\x95\x9C, 20); // \xEA\xB8\x80 ok"}, QSize(640, 200));
    const QImage screen = f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.devicePixelRatio(), 1.0);

    QImage paper(800, 600, QImage::Format_RGB32);
    ASSERT_EQ(paper.logicalDpiY(), f.view->logicalDpiY());
    paper.fill(f.view->GetColorByIndex(0));
    QPainter painter(&paper);
    painter.setPen(f.view->GetColorByIndex(2));
    int newPages = 0;
    ASSERT_EQ(f.view->PrintPages(painter, paper.size(), [&] { ++newPages; }), 1);
    const int numberWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("00000: "));
    painter.end();
    EXPECT_EQ(newPages, 0);

    const int lineHeight = f.view->GetLineHeight();
    const int width = f.view->GetCharWidth() * 32; // the line's cells and some beyond
    const QImage shown = screen.copy(f.view->GetMarginWidth(), lineHeight, width, lineHeight);
    const QImage printed = paper.copy(numberWidth, lineHeight, width, lineHeight);
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += shown.pixel(x, y) != shown.pixel(0, 0);
    EXPECT_GT(ink, 50); // the screen drew the line
    EXPECT_EQ(shown, printed);
}

// A combining accent takes no cell of its own: it is drawn on the letter
// before it, as the letter with the accent built in is, and the letters
// after it stay in their cells.
TEST(KxLineRenderer, AnAccentIsDrawnOnItsLetter)
{
    // e with U+0301 COMBINING ACUTE ACCENT, and U+00E9, each then "x" (the
    // caret stays on the empty first line).
    ViewFixture f({"", "e\xCC\x81x", "\xC3\xA9x"}, QSize(640, 200));
    const QImage screen = f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int lineHeight = f.view->GetLineHeight();
    const int left = f.view->GetMarginWidth();
    const int cells = f.view->GetCharWidth() * 3;
    const QImage combined = screen.copy(left, lineHeight, cells, lineHeight);
    const QImage precomposed = screen.copy(left, 2 * lineHeight, cells, lineHeight);
    if (const QString dir = qEnvironmentVariable("QUIBEX_SHOT_DIR"); !dir.isEmpty())
        screen.save(dir + "/editor-accent.png");
    EXPECT_EQ(combined, precomposed);

    // A selection that starts between the letter and its accent draws them
    // as one selection starting after them does.
    const auto lineWithSelectionFrom = [&](int byte) {
        f.Select(TextPos{byte, 1}, TextPos{4, 1});
        QCoreApplication::processEvents();
        return f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(left, lineHeight, cells,
                                                                                                lineHeight);
    };
    EXPECT_EQ(lineWithSelectionFrom(1), lineWithSelectionFrom(3));
}

// Wide characters take two cells on the screen, so what follows them stands
// where it stands after as many cells of letters; a zero-width space takes
// none. Each line ends in "|", drawn in the same place as after the letters.
TEST(KxLineRenderer, WideCharactersLeaveTheNextCellFree)
{
    struct {
        const char* name;
        QString before;
        int cells;
    } cases[] = {
        {"a watch, a check mark and a rocket", QStringLiteral("\u231A\u2705\U0001F680"), 6},
        {"an umbrella with rain and high voltage", QStringLiteral("\u2614\u26A1"), 4},
        {"Korean", QStringLiteral("\uD55C\uAE00"), 4},
        {"a vertical and a small comma", QStringLiteral("\uFE10\uFE50"), 4},
        {"halfwidth KA with its voiced sound mark", QStringLiteral("\uFF76\uFF9E"), 2},
        {"letters around a zero-width space", QStringLiteral("a\u200Bb"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The caret stays on the empty first line.
        ViewFixture f({"", (c.before + QLatin1Char('|')).toUtf8(), QByteArray(c.cells, 'M') + "|"}, QSize(640, 200));
        const QImage screen = f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int lineHeight = f.view->GetLineHeight();
        const int cellWidth = f.view->GetCharWidth();
        const int x = f.view->GetMarginWidth() + c.cells * cellWidth;
        EXPECT_EQ(screen.copy(x, lineHeight, 3 * cellWidth, lineHeight),
                  screen.copy(x, 2 * lineHeight, 3 * cellWidth, lineHeight));
    }
}
