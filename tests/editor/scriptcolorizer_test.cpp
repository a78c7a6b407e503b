/*
 * Checks the script line colouring and the number and keyword tests next to it. ColorizeScriptLine
 * takes a cookie with the state left by the line before, fills a list of blocks, each a start
 * character and a colour index, and returns the cookie for the next line. The table test feeds
 * each line with its cookie and compares both the blocks and the cookie out. It also calls again
 * with no block list, to show the state does not depend on collecting blocks.
 */
#include "editor/scriptcolorizer.h"
#include <gtest/gtest.h>

namespace {
using Blocks = std::vector<std::pair<int, int>>;

// Flattens the TEXTBLOCK list to (charPos, colorIndex) pairs so a whole line compares against one
// brace list; the returned cookie goes out through cookieOut.
Blocks Colour(int cookieIn, const QByteArray& line, int& cookieOut)
{
    std::vector<TEXTBLOCK> blocks;
    cookieOut = ColorizeScriptLine(cookieIn, line, &blocks);
    Blocks out;
    for (const TEXTBLOCK& b : blocks)
        out.emplace_back(b.charPos, b.colorIndex);
    return out;
}
} // namespace

TEST(ScriptColorizer, LinesAndCookies)
{
    struct Row {
        const char* name;
        int cookieIn;
        QByteArray line;
        Blocks blocks;
        int cookieOut;
    };
    // Each line begins with a block at 0 in the carried colour (2 plain, 8 in a comment, 11 in a
    // string), so two blocks can share a start. For "M.Touch(100, 200);" that gives plain at 0,
    // keyword 7 at 0, plain at the '(' (7), number 9 at 8, plain at the ',' (11), number at 13 and
    // plain at the ')' (16). An empty line drops COOKIE_STRING but keeps COOKIE_EXT_COMMENT, and a
    // string carries to the next line only when the line ends in a backslash.
    const Row rows[] = {
        {"command with numbers", 0, "M.Touch(100, 200);", {{0, 2}, {0, 7}, {7, 2}, {8, 9}, {11, 2}, {13, 9}, {16, 2}}, 0},
        {"lower-case first letter is no keyword", 0, "m.Touch(1);", {{0, 2}, {7, 2}, {8, 9}, {9, 2}}, 0},
        {"appended digit is no keyword", 0, "M.Touch2", {{0, 2}}, 0},
        {"global command and a JavaScript word", 0, "var x=SetWait", {{0, 2}, {0, 7}, {3, 2}, {5, 2}, {6, 7}}, 0},
        {"block comment opens", 0, "a /* start", {{0, 2}, {1, 2}, {2, 8}}, COOKIE_EXT_COMMENT},
        {"block comment closes", COOKIE_EXT_COMMENT, "end */ b", {{0, 8}, {6, 2}}, 0},
        {"block comment goes on over a whole line", COOKIE_EXT_COMMENT, "still", {{0, 8}}, COOKIE_EXT_COMMENT},
        {"empty line keeps only a block comment", COOKIE_EXT_COMMENT | COOKIE_STRING, "", {}, COOKIE_EXT_COMMENT},
        {"escaped quote stays in the string", 0, "s = \"a\\\"b\" + 1;", {{0, 2}, {1, 2}, {4, 11}, {10, 2}, {13, 9}, {14, 2}}, 0},
        {"backslash carries the string on", 0, "x = \"abc\\", {{0, 2}, {1, 2}, {4, 11}}, COOKIE_STRING},
        {"string goes on from the line before", COOKIE_STRING, "def\";", {{0, 11}, {4, 2}}, 0},
        {"open string without backslash ends", 0, "x = 'abc", {{0, 2}, {1, 2}, {4, 11}}, 0},
        {"line comment", 0, "a; // M.Touch", {{0, 2}, {1, 2}, {3, 8}}, 0},
        {"comment marks inside a string", 0, "\"//\"", {{0, 2}, {0, 11}, {4, 2}}, 0},
        {"hash line", 0, "#include x", {{0, 2}, {0, 12}}, 0},
        {"hash after spaces", 0, "  #x", {{0, 2}, {2, 12}}, 0},
        {"hash after another character", 0, "a#x", {{0, 2}, {1, 2}}, 0},
        {"comment inside a hash line", 0, "#a /* b */ c", {{0, 2}, {0, 12}, {3, 8}, {10, 12}}, 0},
        {"numbers; a sign ends a word", 0, "0x1F 1.5e+3 0X1F 1a", {{0, 2}, {0, 9}, {4, 2}, {5, 9}, {9, 2}, {10, 9}, {11, 2}, {16, 2}}, 0},
    };
    for (const Row& row : rows) {
        // Starts at -1 so a call that leaves cookieOut unwritten fails the check instead of
        // matching a 0 row.
        int cookie = -1;
        EXPECT_EQ(Colour(row.cookieIn, row.line, cookie), row.blocks) << row.name;
        EXPECT_EQ(cookie, row.cookieOut) << row.name;
        // Without blocks the same state comes out.
        EXPECT_EQ(ColorizeScriptLine(row.cookieIn, row.line, nullptr), row.cookieOut) << row.name;
    }
}

TEST(ScriptColorizer, NumbersAndKeywords)
{
    // Hex needs a lower-case x and at least one digit after it, so "0X1F", "0x" and "0xG" fail; an
    // exponent may carry a sign, as in "1E-2".
    const std::pair<const char*, bool> numbers[] = {
        {"0x1F", true}, {"0xff", true}, {"0X1F", false}, {"0x", false}, {"1.5e+3", true},
        {"12", true},   {"1a", false},  {"1E-2", true},  {"x1", false}, {"0xG", false},
    };
    for (auto [text, number] : numbers)
        EXPECT_EQ(IsScriptNumber(text, int(strlen(text))), number) << text;
    // Pins the sizes of the three word lists, so adding or removing a word shows up here.
    EXPECT_EQ(ScriptLanguageWords().size(), 99);
    EXPECT_EQ(ScriptDeviceCommands().size(), 122);
    EXPECT_EQ(ScriptGlobalCommands().size(), 55);
    // Matching is case-sensitive, and device commands match only with their own prefix:
    // "GetFileNum" alone, "X.Touch" and "M.touch" fail, as do a trailing digit and the empty word.
    for (const char* word : {"function", "transient", "M.LongPushByDescriptionRO", "S.GetFileNum", "ToolQuit", "__int64"})
        EXPECT_TRUE(IsScriptKeyword(word, int(strlen(word)))) << word;
    for (const char* word : {"Function", "GetFileNum", "X.Touch", "M.touch", "ToolQuit2", ""})
        EXPECT_FALSE(IsScriptKeyword(word, int(strlen(word)))) << word;
    // Only the given length is compared, so the first 8 characters "ToolQuit" match even though
    // the whole string is no keyword.
    EXPECT_TRUE(IsScriptKeyword("ToolQuitXYZ", 8));
}
