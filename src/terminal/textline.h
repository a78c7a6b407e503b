#pragma once
#include "terminal/clusters.h"
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// A colour change within a line: from `column` (an index into the line's
// text) on, `code` applies: an ANSI colour code (30..37, 39, 40..47, 49, 7,
// 27; anything else resets) or HighlightCode for the start of a highlighted
// run. Pairs keep the order in which they were recorded, which is the
// order of their columns.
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

// A character's start in a line: its index and the display cell it starts at.
struct CellPos
{
    qsizetype index = 0;
    int cell = 0;
    bool operator==(const CellPos&) const = default;
};

// Where the characters of a long line start, one every so many units, for
// one tab size: a walk to a cell far along the line starts from the last
// mark before it. Derived from the text and filled by the walks that pass
// (under the page's lock). Text added to the end keeps the marks; a line
// whose text is cut must be trimmed to its new length.
class CellMarks
{
public:
    static constexpr qsizetype Spacing = 4096;

    CellMarks() = default;
    CellMarks(const CellMarks& other) { *this = other; }
    CellMarks& operator=(const CellMarks& other)
    {
        m_marks = other.m_marks ? std::make_unique<Marks>(*other.m_marks) : nullptr;
        return *this;
    }
    CellMarks(CellMarks&&) noexcept = default;
    CellMarks& operator=(CellMarks&&) noexcept = default;

    // The marks for a tab size, in the order of the text; made empty when
    // they were for another.
    std::vector<CellPos>& For(int tabSize)
    {
        if (!m_marks || m_marks->tabSize != tabSize)
            m_marks = std::make_unique<Marks>(Marks{tabSize, {}});
        return m_marks->at;
    }
    // Forgets the marks at `size` and after.
    void TrimTo(qsizetype size)
    {
        if (!m_marks)
            return;
        auto& at = m_marks->at;
        while (!at.empty() && at.back().index >= size)
            at.pop_back();
    }

private:
    struct Marks
    {
        int tabSize = 0;
        std::vector<CellPos> at;
    };
    std::unique_ptr<Marks> m_marks; // none for most lines: they are short
};

struct TextLine
{
    QString text;
    int number = 0;
    int timeMs = -1;
    std::vector<AttrPair> attrs;
    mutable CellMarks cellMarks;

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
