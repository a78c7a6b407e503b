// The script editor and the terminal draw text on a grid of cells; a line
// must take the same cells in both, code point by code point, or what one
// shows lined up the other shows overlapping.
#include "mframe/editor/views/kxlinelayout.h"
#include "terminal/clusters.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int kTabSize = 4;

// The editor's cells of a line, as its layout counts them for painting and
// as its quick count of long lines gives them.
struct EditorCells {
    int layout;
    int quick;
};

EditorCells EditorLineCells(const QString& text)
{
    const QByteArray line = text.toUtf8();
    KxLineLayout layout;
    layout.Build(line, ScriptEncoding::Utf8, kTabSize);
    return {layout.Cells(), KxExpandedLength(line, ScriptEncoding::Utf8, kTabSize)};
}

// The terminal's cells of a line: character by character as the page draws
// it, and unit by unit as its bytes arrive.
struct TerminalCells {
    int drawn;
    int received;
};

TerminalCells TerminalLineCells(const QString& text)
{
    TerminalCells cells{0, 0};
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype end = CharacterEnd(text, i, text.size());
        cells.drawn += CharacterCells(text, i, end, cells.drawn, kTabSize);
        i = end;
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        cells.received = NextCell(cells.received, text.left(i + 1), i, kTabSize);
    return cells;
}

QString Hex(char32_t code)
{
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Every code point, between two letters, takes the same cells in the editor
// and in the terminal, by every path each of them counts cells on.
TEST(WidthAgreement, EveryCodePointTakesTheSameCellsInEditorAndTerminal)
{
    std::vector<std::string> disagreements;
    int checked = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue; // surrogates are no characters: neither program holds one alone
        const QString text = QLatin1Char('a') + QString::fromUcs4(&code, 1) + QLatin1Char('b');
        const EditorCells editor = EditorLineCells(text);
        const TerminalCells terminal = TerminalLineCells(text);
        ++checked;
        if (editor.layout != terminal.drawn || editor.quick != editor.layout || terminal.received != terminal.drawn) {
            if (disagreements.size() < 20)
                disagreements.push_back(QStringLiteral("a %1 b: editor %2 cells (quick count %3), terminal %4 (received %5)")
                                            .arg(Hex(code))
                                            .arg(editor.layout)
                                            .arg(editor.quick)
                                            .arg(terminal.drawn)
                                            .arg(terminal.received)
                                            .toStdString());
            else
                break;
        }
    }
    EXPECT_EQ(checked, 0x110000 - 0x800);
    EXPECT_TRUE(disagreements.empty()) << [&] {
        std::string all;
        for (const std::string& line : disagreements)
            all += line + "\n";
        return all;
    }();
}

// What people type and paste: each line takes the cells its characters show
// in, in both programs.
TEST(WidthAgreement, LinesTakeTheCellsTheirCharactersShowIn)
{
    struct {
        const char* name;
        QString text;
        int cells;
    } cases[] = {
        {"a watch, a check mark and a rocket", QStringLiteral("\u231A\u2705\U0001F680"), 6},
        {"weather and signs", QStringLiteral("\u2614\u26A1\u2600"), 5},
        {"vertical and small punctuation", QStringLiteral("\uFE10\uFE19\uFE50\uFE6B"), 8},
        {"Tangut", QStringLiteral("\U00017000\U00018800"), 4},
        {"a Thai syllable with SARA AM", QStringLiteral("\u0E01\u0E33"), 2},
        {"halfwidth KA with its voiced sound mark", QStringLiteral("\uFF76\uFF9E"), 2},
        {"a zero-width space between letters", QStringLiteral("a\u200Bb"), 2},
        {"Korean", QStringLiteral("한글 text"), 9},
        {"a syllable written as jamo", QStringLiteral("\u1112\u1161\u11AB"), 2},
        {"a letter with a combining accent", QStringLiteral("e\u0301"), 1},
        {"a heart with the emoji selector", QStringLiteral("\u2764\uFE0F"), 1},
        {"a flag", QStringLiteral("\U0001F1F0\U0001F1F7"), 2},
        {"a wide character before a TAB", QStringLiteral("\uD55C\tx"), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorCells editor = EditorLineCells(c.text);
        const TerminalCells terminal = TerminalLineCells(c.text);
        EXPECT_EQ(editor.layout, c.cells);
        EXPECT_EQ(editor.quick, c.cells);
        EXPECT_EQ(terminal.drawn, c.cells);
        EXPECT_EQ(terminal.received, c.cells);
    }
}
