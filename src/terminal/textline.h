#pragma once
#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

// A colour change within a line: from `column` (an index into the line's
// text) on, `code` applies: an ANSI colour code (30..37, 39, 40..47, 49, 7,
// 27; anything else resets) or HighlightCode for the start of a highlighted
// run. Pairs keep the order in which they were recorded.
struct AttrPair
{
    static constexpr uint8_t HighlightCode = 255;
    int column = 0;
    uint8_t code = 0;
    bool operator==(const AttrPair&) const = default;
};

// One line of a terminal page. A complete line's text ends with CR LF; the
// open last line of the main page has no line end yet. `number` is the
// 1-based line number (on the filter page the main-page line it came from;
// 0 shows no number); `timeMs` the time stamp as milliseconds since local
// midnight, -1 for none.
// The characters of a line that are drawn and selected: without its
// final CR LF (or LF).
inline qsizetype ShownLengthOf(const QString& text)
{
    if (!text.endsWith(QLatin1Char('\n')))
        return text.size();
    return text.size() - (text.size() >= 2 && text[text.size() - 2] == QLatin1Char('\r') ? 2 : 1);
}

struct TextLine
{
    QString text;
    int number = 0;
    int timeMs = -1;
    std::vector<AttrPair> attrs;

    bool IsComplete() const { return text.endsWith(QLatin1Char('\n')); }
    qsizetype ShownLength() const { return ShownLengthOf(text); }
};

// A page's lines. A deque: a log of a million lines grows without ever
// moving what it holds.
using TextLines = std::deque<TextLine>;

// Display cells of a code point: two for East Asian wide and fullwidth
// characters (Hangul, CJK, fullwidth forms, most emoji), one otherwise.
int CellWidth(char32_t code);

// Whether text[i] belongs to the character before it: the second half of
// a surrogate pair, or a combining mark (an accent, a variation selector)
// that sits on the character before it.
inline bool ContinuesCharacter(const QString& text, qsizetype i)
{
    if (i <= 0 || i >= text.size() || text[i].unicode() < 0x300)
        return false;
    const QChar c = text[i];
    if (c.isLowSurrogate())
        return text[i - 1].isHighSurrogate();
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// The UTF-16 units of the character that starts at `i`: a surrogate pair
// or one unit, and the combining marks after it.
inline qsizetype CharacterLength(const QString& text, qsizetype i)
{
    qsizetype end = i + 1;
    while (end < text.size() && ContinuesCharacter(text, end))
        ++end;
    return end - i;
}

// The display cell after character `i` of `text` is drawn at `cell`: a TAB
// runs to the next multiple of the tab size; a combining mark takes no cell
// of its own. Of a surrogate pair the first half takes one cell and the
// second the rest of its code point's cells, so a line being received counts
// the same as the whole line later.
inline int NextCell(int cell, const QString& text, qsizetype i, int tabSize)
{
    const QChar c = text[i];
    if (c.unicode() < 0x300)
        return c == QLatin1Char('\t') ? cell + tabSize - cell % tabSize : cell + 1;
    if (c.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
        return cell + CellWidth(QChar::surrogateToUcs4(text[i - 1], c)) - 1;
    if (c.isSurrogate())
        return cell + 1;
    if (ContinuesCharacter(text, i))
        return cell;
    return cell + CellWidth(c.unicode());
}

// "[hh:mm:ss.mmm]" of a time stamp; empty for none.
QString FormatTimeStamp(int timeMs);
// Milliseconds since local midnight now.
int LocalTimeOfDayMs();
