#pragma once
#include "terminal/filterrow.h"
#include "terminal/pagelogic.h"
#include "terminal/textline.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Matching of the filter list and of find, apart from threads and widgets.

struct FilterSet
{
    std::vector<FilterRow> rows; // the filters, without the "<Add filter>" row
    bool matchCase = false;
    bool wholeWord = false;
    bool operator==(const FilterSet&) const = default;
};

struct FilterHit
{
    int start = 0;
    int end = 0;
    bool operator==(const FilterHit&) const = default;
};

// The ticked rows ready for matching many lines: case folded once.
struct PreparedFilters
{
    explicit PreparedFilters(const FilterSet& filters);
    std::vector<QString> texts;
    // Per text, the ASCII characters it needs (bit c of two words): a line
    // without one of them cannot hold it.
    std::vector<std::pair<uint64_t, uint64_t>> needs;
    bool matchCase = false;
    bool wholeWord = false;
};

// The first ticked row, in list order, that occurs in `text`: only its first
// occurrence counts (with whole word it must stand between delimiters); an
// empty row matches at 0. Without match case, A..Z and a..z are the same.
std::optional<FilterHit> MatchFilters(const QString& text, const PreparedFilters& filters);
inline std::optional<FilterHit> MatchFilters(const QString& text, const FilterSet& filters)
{
    return MatchFilters(text, PreparedFilters(filters));
}

// The filter-page copy of a main-page line that matched.
TextLine FilterLineFor(const TextLine& mainLine, const FilterHit& hit);

struct FindQuery
{
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    bool wrapAround = true;
    bool backwards = false;
};

// Where a find starts: after the selection's first end when there is one,
// else at the first visible line (forwards) or the end of the last visible
// line (backwards). A backward search looks before column - 1, so
// `endColumn(i)` is line i's shown length + 1.
struct FindStart
{
    int line = 0;
    int column = 0;
    bool selectionPresent = false;
};
FindStart StartOfFind(bool backwards, const std::optional<SelectionRange>& selection, TextPos anchor,
                      TextPos caret, int firstVisible, int visibleLines, int lineCount,
                      const std::function<int(int)>& endColumn);

struct FindOutcome
{
    enum Kind { Found, HitBottom, HitTop, NoMatches };
    Kind kind = NoMatches;
    int line = 0;
    int column = 0;
    int length = 0;
    bool operator==(const FindOutcome&) const = default;
};

// Searches line by line from `start`, wrapping when asked, until a match or
// back at the start line. `lineText(i)` gives the text of line i.
FindOutcome FindInLines(const FindQuery& query, const FindStart& start, int lineCount,
                        const std::function<QString(int)>& lineText);
