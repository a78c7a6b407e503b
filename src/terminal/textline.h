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

// "[hh:mm:ss.mmm]" of a time stamp; empty for none.
QString FormatTimeStamp(int timeMs);
// Milliseconds since local midnight now.
int LocalTimeOfDayMs();
