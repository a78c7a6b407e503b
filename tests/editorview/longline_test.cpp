#include "mframe/editor/views/kxlongline.h"
#include "mframe/editor/views/screditerview.h"
#include "support/tempprogramfolder.h"
#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pieces of script that change the colouring state and the cells: strings,
// character literals, block comments, tabs, keywords, numbers and Korean.
const QByteArray kPieces[] = {
    "M.Touch(1, 2); ", "\"str\\\"ing\" ", "'c' ", "/* note */ ", "\t", "var x = 0x1F; ", "\xED\x95\x9C\xEA\xB8\x80 ",
    "/*", "*/", "\"", "GetVal ", "12.5e3 ", "a", " ",
};

QByteArray RandomLine(QRandomGenerator& random, int bytes)
{
    QByteArray line;
    while (line.size() < bytes)
        line += kPieces[random.bounded(int(std::size(kPieces)))];
    return line;
}

// The whole line laid out and coloured from its start, as a short line is.
struct WholeLine {
    KxLineLayout layout;
    explicit WholeLine(const QByteArray& line, int tabSize) { layout.Build(line, ScriptEncoding::Utf8, tabSize); }
};

ScriptColorState StateAt(const QByteArray& line, int cookie, int byte)
{
    ScriptColorState state = ScriptColorStateAtStart(cookie);
    ColorizeScriptSpan(state, line, 0, byte, nullptr);
    return state;
}

// Every mark, the end and the colouring at each mark agree with the line
// laid out and coloured from its start.
void ExpectAsWholeLine(KxLongLine& longLine, const QByteArray& line, int tabSize, int cookie, const char* step)
{
    const WholeLine whole(line, tabSize);
    const KxLongLine::ColourSpan colour = [&](ScriptColorState& state, int from, int to) {
        return ColorizeScriptSpan(state, line, from, to, nullptr);
    };
    const auto& marks = longLine.Marks();
    ASSERT_FALSE(marks.empty()) << step;
    EXPECT_EQ(marks.front().byte, 0) << step;
    for (size_t k = 0; k < marks.size(); ++k) {
        const KxLineMark& m = marks[k];
        ASSERT_TRUE(m.byte > 0 || k == 0) << step;
        ASSERT_LT(uchar(line[m.byte - (k > 0 ? 1 : 0)]), k > 0 ? 0x80 : 0x100) << step << " mark " << k;
        const int character = whole.layout.CharOfByte(m.byte);
        ASSERT_EQ(whole.layout.ByteOfChar(character), m.byte) << step << " mark " << k;
        EXPECT_EQ(m.character, character) << step << " mark " << k;
        EXPECT_EQ(m.cell, whole.layout.cellStart[size_t(character)]) << step << " mark " << k;
    }
    EXPECT_EQ(longLine.End().byte, line.size()) << step;
    EXPECT_EQ(longLine.End().character, whole.layout.CharCount()) << step;
    EXPECT_EQ(longLine.End().cell, whole.layout.Cells()) << step;
    // Ask for a state in the middle first, then the end: both walks confirm.
    const int middle = int(marks.size()) / 2;
    EXPECT_EQ(longLine.ColourStateAt(middle, cookie, colour), StateAt(line, cookie, marks[size_t(middle)].byte)) << step;
    EXPECT_EQ(longLine.EndCookie(cookie, colour), ColorizeScriptLine(cookie, line, nullptr)) << step;
    for (size_t k = 0; k < marks.size(); k += 7)
        EXPECT_EQ(longLine.ColourStateAt(int(k), cookie, colour), StateAt(line, cookie, marks[k].byte)) << step;
}

} // namespace

// Colouring a line a part at a time, from the state kept where each part
// starts, gives the blocks of colouring it whole.
TEST(ScriptColourSpans, PartsGiveTheWholeLinesBlocks)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 40; ++round) {
        const QByteArray line = RandomLine(random, 300);
        const int cookie = round % 3 == 0 ? COOKIE_EXT_COMMENT : 0;
        std::vector<TEXTBLOCK> whole;
        const int wholeCookie = ColorizeScriptLine(cookie, line, &whole);
        ScriptColorState state = ScriptColorStateAtStart(cookie);
        std::vector<TEXTBLOCK> parts;
        int cut = 0, endCookie = -1;
        while (cut < line.size()) {
            const int next = std::min(int(line.size()), cut + 1 + int(random.bounded(40)));
            endCookie = ColorizeScriptSpan(state, line, cut, next, &parts);
            cut = next;
        }
        ASSERT_EQ(parts.size(), whole.size()) << line.constData();
        for (size_t k = 0; k < whole.size(); ++k) {
            EXPECT_EQ(parts[k].charPos, whole[k].charPos) << line.constData() << " block " << k;
            EXPECT_EQ(parts[k].colorIndex, whole[k].colorIndex) << line.constData() << " block " << k;
        }
        EXPECT_EQ(endCookie, wholeCookie) << line.constData();
    }
}

// Marks along a long line follow inserts and deletes anywhere (tabs before
// and after the edit, Korean, comments and strings opened and closed) as if
// the line were laid out and coloured again from its start.
TEST(KxLongLine, FollowsEditsAsTheWholeLine)
{
    for (const int tabSize : {4, 3, 0}) {
        QRandomGenerator random(uint(11 + tabSize));
        QByteArray line = RandomLine(random, 40000);
        KxLongLine longLine;
        longLine.Build(line, ScriptEncoding::Utf8, tabSize);
        ExpectAsWholeLine(longLine, line, tabSize, 0, "built");
        for (int edit = 0; edit < 60; ++edit) {
            // Edits at character starts: after an ASCII byte, or at a piece's start.
            int at = int(random.bounded(int(line.size())));
            while (at > 0 && uchar(line[at - 1]) >= 0x80)
                --at;
            const std::string step = "tab " + std::to_string(tabSize) + " edit " + std::to_string(edit);
            if (random.bounded(2) == 0) {
                const QByteArray text = RandomLine(random, 1 + int(random.bounded(edit % 10 == 0 ? 9000 : 6)));
                line.insert(at, text);
                longLine.AdjustForEdit(line, at, at, at + int(text.size()), ScriptEncoding::Utf8, tabSize);
            } else {
                int end = std::min(int(line.size()), at + 1 + int(random.bounded(edit % 10 == 1 ? 9000 : 6)));
                while (end < line.size() && uchar(line[end - 1]) >= 0x80)
                    ++end;
                line.remove(at, end - at);
                longLine.AdjustForEdit(line, at, end, at, ScriptEncoding::Utf8, tabSize);
            }
            // Some edits are looked at only after the next one: what an edit
            // left unconfirmed must stand up to a further edit.
            if (edit % 3 != 1)
                ExpectAsWholeLine(longLine, line, tabSize, edit % 4 == 0 ? COOKIE_EXT_COMMENT : 0, step.c_str());
            if (HasFailure())
                return;
        }
    }
}

// An edit that opens a comment or a string far from any end of one changes
// the colouring of the whole rest of the line; closing it again brings the
// old colouring back.
TEST(KxLongLine, EditThatColoursTheRestOfTheLine)
{
    QByteArray line;
    while (line.size() < 30000)
        line += "var x = GetVal(1);\t";
    KxLongLine longLine;
    longLine.Build(line, ScriptEncoding::Utf8, 4);
    ExpectAsWholeLine(longLine, line, 4, 0, "built");
    struct Edit {
        const char* name;
        int at;
        QByteArray insert; // empty: delete `removed` bytes
        int removed;
    };
    const Edit edits[] = {
        {"comment opened", 5000, "/*", 0},
        {"comment opened again later", 20000, "/*", 0},
        {"first opening removed", 5000, "", 2},
        {"string opened", 100, "\"", 0},
        {"string closed", 25000, "\"", 0},
        {"both removed", 100, "", 1},
    };
    for (const Edit& edit : edits) {
        if (edit.insert.isEmpty()) {
            line.remove(edit.at, edit.removed);
            longLine.AdjustForEdit(line, edit.at, edit.at + edit.removed, edit.at, ScriptEncoding::Utf8, 4);
        } else {
            line.insert(edit.at, edit.insert);
            longLine.AdjustForEdit(line, edit.at, edit.at, edit.at + int(edit.insert.size()), ScriptEncoding::Utf8, 4);
        }
        ExpectAsWholeLine(longLine, line, 4, 0, edit.name);
    }
}

namespace {

// The script view of the main window on a one-line script, shown offscreen.
struct OneLineScript {
    TempProgramFolder home;
    CMFrameDoc document;
    std::unique_ptr<CScrEditerView> view;

    explicit OneLineScript(const QByteArray& line)
    {
        home.write("line.kx", line);
        document.OnOpenDocument(home.file("line.kx"));
        view = std::make_unique<CScrEditerView>(&document);
        view->resize(640, 120);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        // Only one window has the focus; the caret, which blinks, is left out.
        view->HideCursor();
        QCoreApplication::processEvents();
    }
    ~OneLineScript()
    {
        view.reset();
        document.DeleteContents();
    }
    QImage Shown()
    {
        QCoreApplication::processEvents();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

// Typing into a long line shows what typing into a short line with the same
// text in view shows: the same characters in the same cells and colours,
// whatever state (a comment, a string) the part before carried into view.
TEST(LongLineView, TypingShowsWhatAShortLineShows)
{
    const QByteArray filler = "M.Touch(1, 22); "; // 16 bytes: the tab stops stay where they were
    const QByteArray shown = "SetText(\"\xEA\xB2\xBD\xEB\xA1\x9C\", 0x1F); /* \xEC\xA3\xBC\xEC\x84\x9D */ var s = "
                             "\"a\\\"b\";\tGetVal('c') // \xEB\x81\x9D";
    struct Row {
        const char* name;
        QByteArray opener; // four bytes
    };
    const Row rows[] = {
        {"plain code before", "    "},
        {"a block comment open before", "/*  "},
        {"a string open before", "  \" "},
    };
    for (const Row& row : rows) {
        const QByteArray longLine = row.opener + filler.repeated(4000) + shown + filler.repeated(20);
        const QByteArray shortLine = row.opener + filler.repeated(3) + shown + filler.repeated(20);
        ASSERT_GE(longLine.size(), KxLongLine::kMinLength);
        ASSERT_LT(shortLine.size(), KxLongLine::kMinLength);
        OneLineScript big(longLine), small(shortLine);
        auto scrollToShown = [](OneLineScript& script, int fillers) {
            const int start = 4 + 16 * fillers;
            script.view->PlaceCursor(TextPos{start + 12, 0});
            script.view->ScrollToChar(start - 3);
            script.view->UpdateCaret();
        };
        scrollToShown(big, 4000);
        scrollToShown(small, 3);
        ASSERT_EQ(big.Shown(), small.Shown()) << row.name << ": before typing";
        // A quote opens a string that runs past the view; a tab moves what follows.
        for (const char* typed : {"x", "\"", "\t", "\xED\x95\x9C"}) {
            big.view->TypeText(QString::fromUtf8(typed));
            small.view->TypeText(QString::fromUtf8(typed));
            ASSERT_EQ(big.Shown(), small.Shown()) << row.name << ": after typing " << typed;
        }
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(big.view.get(), Qt::Key_Backspace);
            QTest::keyClick(small.view.get(), Qt::Key_Backspace);
        }
        ASSERT_EQ(big.Shown(), small.Shown()) << row.name << ": after Backspace";
        EXPECT_EQ(big.view->GetPositionText().section(',', 0, 0), small.view->GetPositionText().section(',', 0, 0));
    }
}

// Word moves and word selection on a long line find the ends of a word far
// longer than the part of the line around the cursor.
TEST(LongLineView, WordMovesCrossAWordLongerThanAPart)
{
    const int word = KxLongLine::kMinLength;
    OneLineScript script("var " + QByteArray(word, 'w') + "  end");
    const TextPos inside{4 + word / 2, 0};
    EXPECT_EQ(script.view->WordToLeft(inside), (TextPos{4, 0}));
    EXPECT_EQ(script.view->WordToRight(inside), (TextPos{4 + word, 0}));
    script.view->PlaceCursor(inside);
    QTest::keyClick(script.view.get(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(script.view->GetCursorPos(), (TextPos{4 + word + 2, 0})); // over the word and the blanks
    QTest::keyClick(script.view.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(script.view->GetCursorPos(), (TextPos{4, 0}));
}

// A word that runs on far past the window is coloured as the same word
// cut short after the window: a number of digits or hex digits as a
// number, anything else that no keyword is that long as plain text.
TEST(LongLineView, AWordLongerThanAPartColoursAsInAShortLine)
{
    struct Row {
        const char* name;
        QByteArray head, word, tail;
    };
    const Row rows[] = {
        {"digits", "x = ", QByteArray("1"), ";"},
        {"hex digits", "x = 0x", QByteArray("1F"), ";"},
        {"digits with a letter at the end", "x = ", QByteArray("1"), "z;"},
        {"letters", "x = ", QByteArray("w"), ";"},
        {"a keyword's letters", "x = ", QByteArray("SetWait"), "();"},
    };
    for (const Row& row : rows) {
        const QByteArray shortWord = row.word.repeated(200 / row.word.size());
        const QByteArray longWord = row.word.repeated(2 * KxLongLine::kMinLength / row.word.size());
        OneLineScript big(row.head + longWord + row.tail), small(row.head + shortWord + row.tail);
        EXPECT_EQ(big.Shown(), small.Shown()) << row.name;
    }
}

// Shift+Tab without a selection puts the cursor on the tab stop before it,
// also where that stop lies at the edge of a part of a long line.
TEST(LongLineView, UntabGoesToTheTabStopBefore)
{
    OneLineScript script(QByteArray("abc\t").repeated(2 * KxLongLine::kMinLength / 4));
    script.view->SetTabSize(4);
    for (const int x : {KxLongLine::kSpacing * 20 + 2, KxLongLine::kSpacing * 20 + 4, KxLongLine::kSpacing * 20 + 5,
                        KxLongLine::kMinLength + 3}) {
        script.view->PlaceCursor(TextPos{x, 0});
        QTest::keyClick(script.view.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(script.view->GetCursorPos(), (TextPos{(x - 1) / 4 * 4, 0})) << x;
    }
}
