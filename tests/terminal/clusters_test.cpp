// User-perceived characters of the terminal's lines: where they begin and
// end (against Qt's own grapheme segmentation), the cells they take, and the
// same cells whether a line is walked whole, unit by unit as it arrives, or
// from the marks of a long line.
#include "terminal/pagelogic.h"
#include <QTextBoundaryFinder>
#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Pieces that meet every rule: controls, accents, joiners, emoji with
// modifiers and presentation selectors, flags, jamo, syllables, spacing
// marks, a prepended mark and pictographs below U+0300.
const QString kPieces[] = {
    QStringLiteral("a"),          QStringLiteral("Z"),          QStringLiteral("\r"),         QStringLiteral("\n"),
    QStringLiteral("\t"),         QStringLiteral("\x1b"),       QStringLiteral("\u0301"),     QStringLiteral("\u200D"),
    QStringLiteral("\u200C"),     QStringLiteral("\uFE0F"),     QStringLiteral("\uFE0E"),     QStringLiteral("\U0001F469"),
    QStringLiteral("\U0001F4BB"), QStringLiteral("\U0001F3FB"), QStringLiteral("\U0001F1F0"), QStringLiteral("\U0001F1F7"),
    QStringLiteral("\u1112"),     QStringLiteral("\u1161"),     QStringLiteral("\u11AB"),     QStringLiteral("\uD55C"),
    QStringLiteral("\uAC00"),     QStringLiteral("\u0600"),     QStringLiteral("\u00A9"),     QStringLiteral("\u2764"),
    QStringLiteral("\u20E3"),     QStringLiteral("1"),          QStringLiteral("\u00AD"),     QStringLiteral("\uFF76"),
    QStringLiteral("\uFF9E"),
};
// Consonants and vowel signs of Devanagari and Thai, whose clusters Qt
// tailors by script: a mark in a run of theirs goes with their syllables in
// Qt, with its base here as the standard rules say.
const QString kTailored[] = {QStringLiteral("\u0915"), QStringLiteral("\u093E"), QStringLiteral("\u0E01"),
                             QStringLiteral("\u0E33")};

enum class Pieces { ForQt, All };

bool IsRegionalIndicator(const QString& piece)
{
    return piece.size() == 2 && QChar::surrogateToUcs4(piece[0], piece[1]) >= 0x1F1E6
           && QChar::surrogateToUcs4(piece[0], piece[1]) <= 0x1F1FF;
}

bool IsPictograph(const QString& piece)
{
    return piece == QStringLiteral("\u00A9") || piece == QStringLiteral("\u2764") || piece == QStringLiteral("\U0001F469")
           || piece == QStringLiteral("\U0001F4BB");
}

// Text of `pieces` pieces. For comparing with Qt, without the tailored
// scripts and without a regional indicator right after a pictograph, where
// Qt pairs the indicators one off (it splits the flag in "👩🇰🇷").
QString RandomText(std::mt19937& rng, int pieces, Pieces which)
{
    QString text;
    QString last;
    const size_t kinds = std::size(kPieces) + (which == Pieces::All ? std::size(kTailored) : 0);
    while (pieces > 0) {
        const size_t k = rng() % kinds;
        const QString& piece = k < std::size(kPieces) ? kPieces[k] : kTailored[k - std::size(kPieces)];
        if (which == Pieces::ForQt && IsPictograph(last) && IsRegionalIndicator(piece))
            continue;
        text += piece;
        last = piece;
        --pieces;
    }
    return text;
}

// The cells of the whole text, character by character.
int WholeCells(const QString& text, int tabSize)
{
    int cell = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype end = CharacterEnd(text, i, text.size());
        cell += CharacterCells(text, i, end, cell, tabSize);
        i = end;
    }
    return cell;
}

QString Hex(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += QString::number(c.unicode(), 16) + QLatin1Char(' ');
    return out;
}

TEST(Characters, BoundariesAreQtsGraphemeBoundaries)
{
    std::mt19937 rng(51);
    for (int round = 0; round < 4000; ++round) {
        const QString text = RandomText(rng, 1 + static_cast<int>(rng() % 10), Pieces::ForQt);
        QTextBoundaryFinder qt(QTextBoundaryFinder::Grapheme, text);
        for (qsizetype i = 1; i < text.size(); ++i) {
            qt.setPosition(i);
            ASSERT_EQ(ContinuesCharacter(text, i), !qt.isAtBoundary()) << Hex(text).toStdString() << "at " << i;
        }
        // Walked from each character's start, the ends are the same.
        for (qsizetype i = 0; i < text.size();) {
            qt.setPosition(i);
            const qsizetype end = CharacterEnd(text, i, text.size());
            ASSERT_EQ(end, qt.toNextBoundary()) << Hex(text).toStdString() << "from " << i;
            ASSERT_EQ(CharacterStart(text, end - 1), i) << Hex(text).toStdString() << "back from " << end - 1;
            i = end;
        }
    }
}

TEST(Characters, TakeTheCellsOfTheirWidth)
{
    struct
    {
        const char* name;
        QString text;
        int cells; // of the text, which ends in x
    } cases[] = {
        {"a letter and its accent", QStringLiteral("e\u0301x"), 2},
        // Each code point takes its own cells, joined or not, as in the editor.
        {"a person joined to a computer", QStringLiteral("\U0001F469\u200D\U0001F4BBx"), 5},
        {"a flag", QStringLiteral("\U0001F1F0\U0001F1F7x"), 3},
        {"two flags", QStringLiteral("\U0001F1F0\U0001F1F7\U0001F1F0\U0001F1F7x"), 5},
        {"an emoji and then a flag", QStringLiteral("\U0001F469\U0001F1F0\U0001F1F7x"), 5},
        {"a lone regional indicator", QStringLiteral("\U0001F1F0x"), 2},
        {"jamo of one syllable", QStringLiteral("\u1112\u1161\u11ABx"), 3},
        {"the same syllable composed", QStringLiteral("\uD55Cx"), 3},
        {"a vowel alone", QStringLiteral("\u1161x"), 1},
        {"a heart with the emoji selector", QStringLiteral("\u2764\uFE0Fx"), 2},
        {"a heart with the text selector", QStringLiteral("\u2764\uFE0Ex"), 2},
        {"a keycap", QStringLiteral("1\uFE0F\u20E3x"), 2},
        {"a thumb with a skin tone", QStringLiteral("\U0001F44D\U0001F3FBx"), 5},
        {"halfwidth katakana with its voicing mark", QStringLiteral("\uFF76\uFF9Ex"), 3},
        {"a Thai consonant with its spacing vowel", QStringLiteral("\u0E01\u0E33x"), 3},
        {"a zero-width space", QStringLiteral("a\u200Bx"), 2},
        {"a watch, a check mark and a rocket", QStringLiteral("\u231A\u2705\U0001F680x"), 7},
        {"a TAB after a wide character", QStringLiteral("\uD55C\tx"), 5},
        {"a line end", QStringLiteral("x\r\n"), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeCells(c.text, 4), c.cells) << c.name;
}

// The receive path counts a line unit by unit as its bytes come; it ends
// where the whole line's characters end, surrogates and joiners included.
TEST(Characters, UnitByUnitCountsAsTheWholeLine)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        const QString text = RandomText(rng, 1 + static_cast<int>(rng() % 12), Pieces::All);
        int cell = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            cell = NextCell(cell, text.left(i + 1), i, 4);
            ASSERT_EQ(cell, WholeCells(text.left(i + 1), 4)) << Hex(text).toStdString() << "after " << i;
        }
    }
}

// A click is placed by walking a line's cells, which passes runs of plain
// units without asking each one's width: for every code point the walk ends
// where the characters' cells end.
TEST(Characters, WalksCountEveryCodePointAsItsCharacterDoes)
{
    std::vector<std::string> differ;
    for (char32_t code = 0; code <= 0x10FFFF && differ.size() < 20; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        const QString text = QLatin1Char('a') + QString::fromUcs4(&code, 1) + QStringLiteral("bc");
        const int walked = WalkToCell(text, text.size(), INT_MAX, 4).cell;
        if (walked != WholeCells(text, 4))
            differ.push_back(QString::number(uint(code), 16).toStdString() + ": walked " + std::to_string(walked)
                             + ", characters " + std::to_string(WholeCells(text, 4)));
    }
    EXPECT_TRUE(differ.empty()) << differ.front();
}

// A walk to a cell ends on the character whose cells pass it, stepped
// character by character, for every cell: plain runs of every length end
// just before, at and past the cell asked, where a joining unit, a TAB or a
// wide character follows.
TEST(Characters, AWalkStopsAtTheCharacterThatPassesTheCell)
{
    const QString after[] = {QStringLiteral("\u0301"), QStringLiteral("\t"), QStringLiteral("\U0001F469"),
                             QStringLiteral("\uD55C"), QStringLiteral("\r\n")};
    for (const QString& special : after) {
        for (int plain = 0; plain < 40; ++plain) {
            const QString text = QString(plain, QLatin1Char('x')) + special + QStringLiteral("yz") + special;
            std::vector<CellPos> starts; // each character's start, and the end
            CellPos at;
            while (at.index < text.size()) {
                starts.push_back(at);
                const qsizetype end = CharacterEnd(text, at.index, text.size());
                at = {end, at.cell + CharacterCells(text, at.index, end, at.cell, 4)};
            }
            for (int cell = 0; cell <= at.cell + 1; ++cell) {
                CellPos expected = at;
                for (size_t k = 0; k < starts.size(); ++k)
                    if ((k + 1 < starts.size() ? starts[k + 1].cell : at.cell) > cell) {
                        expected = starts[k];
                        break;
                    }
                ASSERT_EQ(WalkToCell(text, text.size(), cell, 4), expected)
                    << plain << " plain units, cell " << cell << ", then U+" << std::hex << int(special[0].unicode());
            }
        }
    }
}

// A long line walked from its marks reaches the same characters as a walk
// from its start, for every cell asked, also after the line was cut back
// and grew again and after the tab size changed.
TEST(Characters, WalksFromMarksMatchWalksFromTheStart)
{
    std::mt19937 rng(3);
    TextLine line;
    while (line.text.size() < 5 * CellMarks::Spacing)
        line.text += rng() % 4 ? QString(static_cast<int>(rng() % 300), QLatin1Char('x')) : RandomText(rng, 3, Pieces::All);
    const auto check = [&](int tabSize) {
        const int last = WalkToCell(line.text, line.text.size(), INT_MAX, tabSize).cell;
        for (int probe = 0; probe < 300; ++probe) {
            const int cell = static_cast<int>(rng() % static_cast<unsigned>(last + 2));
            ASSERT_EQ(WalkToCell(line, line.text.size(), cell, tabSize),
                      WalkToCell(line.text, line.text.size(), cell, tabSize))
                << "cell " << cell << " of " << last << ", tab size " << tabSize;
        }
    };
    check(4);
    // Cut back into the marked part and grown with other characters.
    line.text.chop(2 * CellMarks::Spacing + 17);
    line.cellMarks.TrimTo(line.text.size());
    line.text += QStringLiteral("\u0301\U0001F1F7\uFE0F") + RandomText(rng, 2000, Pieces::All);
    check(4);
    check(8);
}

} // namespace
