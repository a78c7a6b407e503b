// The display cells of code points, the one rule of the script editor and
// the terminal, and the generated table behind it.
#include "common/charwidths.h"
#include "common/charwidths_table.h"
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

// Each row names its character class, so the expected cells can be checked by eye. The Hangul rows
// fit together: a leading consonant of 2 cells followed by a medial vowel and a final consonant of
// 0 each spans 2 cells, the same as the precomposed syllable 0xD55C. A control and 0x110000, past
// the last code point, are both expected to take 1 cell.
TEST(CodePointCells, FollowTheUnicodeWidthRule)
{
    struct {
        const char* name;
        // char32_t holds every case, including 0x110000 beyond the Unicode range.
        char32_t code;
        int cells;
    } cases[] = {
        {"a letter", U'a', 1},
        {"a control", 0x1B, 1},
        {"the soft hyphen, shown as a hyphen", 0x00AD, 1},
        {"a combining accent (Mn)", 0x0301, 0},
        {"an enclosing keycap (Me)", 0x20E3, 0},
        {"the zero-width space (Cf)", 0x200B, 0},
        {"the zero-width joiner (Cf)", 0x200D, 0},
        {"the byte order mark (Cf)", 0xFEFF, 0},
        {"the emoji variation selector (Mn)", 0xFE0F, 0},
        {"a Thai consonant", 0x0E01, 1},
        {"Thai SARA AM, a spacing letter (Lo)", 0x0E33, 1},
        {"a Thai vowel above (Mn)", 0x0E31, 0},
        {"halfwidth katakana KA", 0xFF76, 1},
        {"the halfwidth voiced sound mark (Lm)", 0xFF9E, 1},
        {"a Hangul leading consonant", 0x1112, 2},
        {"a Hangul medial vowel", 0x1161, 0},
        {"a Hangul final consonant", 0x11AB, 0},
        {"an extended medial vowel", 0xD7B0, 0},
        {"an extended final consonant", 0xD7FB, 0},
        {"a Hangul syllable", 0xD55C, 2},
        {"a CJK ideograph", 0x4E00, 2},
        {"a fullwidth letter (F)", 0xFF21, 2},
        {"a halfwidth Hangul letter (H)", 0xFFA1, 1},
        {"a watch", 0x231A, 2},
        {"a check mark", 0x2705, 2},
        {"a rocket", 0x1F680, 2},
        {"an umbrella with rain drops", 0x2614, 2},
        {"a sun, text by default", 0x2600, 1},
        {"a heart, text by default", 0x2764, 1},
        {"a vertical comma", 0xFE10, 2},
        {"a vertical ellipsis", 0xFE19, 2},
        {"a small comma", 0xFE50, 2},
        {"a small at sign", 0xFE6B, 2},
        {"a Tangut ideograph", 0x17000, 2},
        {"a Khitan small script character", 0x18B00, 2},
        {"the last Khitan small script character", 0x18CD5, 2},
        {"an unassigned code point after it (N)", 0x18CFF, 1},
        {"an unassigned code point among the small forms (N)", 0xFE6F, 1},
        {"a skin tone modifier", 0x1F3FB, 2},
        {"a regional indicator", 0x1F1F0, 1},
        {"an ideograph of plane 2", 0x20000, 2},
        {"an unassigned code point of plane 3", 0x3FFFD, 2},
        {"a private use character", 0xE000, 1},
        {"the last code point", 0x10FFFF, 1},
        {"beyond the code space", 0x110000, 1},
    };
    // EXPECT rather than ASSERT, so one run reports every wrong row, each tagged with its name.
    for (const auto& c : cases)
        EXPECT_EQ(CodePointCells(c.code), c.cells) << c.name;
}

// The table names the Unicode version it was made from, and every block it
// points to is stored, with widths of 0, 1 or 2 only.
TEST(CodePointCells, TableIsWholeAndNamesItsUnicodeVersion)
{
    // The version must be three dot-separated decimal numbers from start to end; a two-part value
    // or trailing text fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(QString::fromLatin1(kCharWidthsUnicodeVersion))
                    .hasMatch())
        << kCharWidthsUnicodeVersion;
    // Each block index must be below the block count, so a lookup through kCharWidthBlockOf stays
    // inside kCharWidthBlocks.
    for (uint8_t block : kCharWidthBlockOf)
        ASSERT_LT(block, kCharWidthBlockCount);
    for (size_t block = 0; block < kCharWidthBlockCount; ++block) {
        for (uint32_t word : kCharWidthBlocks[block]) {
            // A word packs sixteen two-bit widths, the k-th at bits 2k and 2k+1; shift binds
            // tighter than &, so this reads (word >> 2k) & 3. The pattern 3 is the one two-bit
            // value that is no width. For example, word 0x9 gives 1 for k=0 and 2 for k=1.
            for (int k = 0; k < 16; ++k)
                ASSERT_NE(word >> (2 * k) & 3, 3u) << "block " << block;
        }
    }
}
