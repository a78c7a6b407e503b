/*
 * Matches lines against the ticked filter rows and finds a query through a page's lines, with no
 * widgets or threads involved. PreparedFilters folds the case of each ticked row once and records,
 * per row, which ASCII characters it contains as bits of two 64-bit words. MatchFilters builds the
 * same bit set for the line and skips any row whose bits the line lacks before calling indexOf.
 * FindInLines reads lines one at a time through a caller's callback, starting from a FindStart
 * that StartOfFind derives from the selection or the visible range.
 */
#include "terminal/searchengine.h"

namespace {

// Whether the occurrence at [p, p + length) stands between delimiters; the
// start of the text counts as one, its end does not.
bool IsWholeWord(const QString& text, qsizetype p, qsizetype length)
{
    if (p > 0 && !IsWordDelimiter(text[p - 1]))
        return false;
    return p + length < text.size() && IsWordDelimiter(text[p + length]);
}

Qt::CaseSensitivity Sensitivity(bool matchCase)
{
    return matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// A..Z to a..z, every other character as it is, so indexes stay put.
QString LowerAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

} // namespace

PreparedFilters::PreparedFilters(const FilterSet& filters)
    : matchCase(filters.matchCase), wholeWord(filters.wholeWord)
{
    for (const FilterRow& row : filters.rows) {
        if (!row.ticked)
            continue;
        // LowerAscii keeps the length, so hit positions in the folded text are also positions in
        // the original.
        texts.push_back(matchCase ? row.text : LowerAscii(row.text));
        std::pair<uint64_t, uint64_t> need{0, 0};
        for (QChar c : texts.back())
            if (c.unicode() < 128)
                (c.unicode() < 64 ? need.first : need.second) |= uint64_t(1) << (c.unicode() % 64);
        needs.push_back(need);
    }
}

std::optional<FilterHit> MatchFilters(const QString& text, const PreparedFilters& filters)
{
    if (filters.texts.empty())
        return std::nullopt;
    // Folded into a buffer that keeps its room from line to line.
    thread_local QString folded;
    std::pair<uint64_t, uint64_t> has{0, 0};
    if (!filters.matchCase)
        folded.resize(text.size());
    const QChar* from = text.constData();
    // With match case nothing is folded, and the text is scanned only for its bit set.
    QChar* to = filters.matchCase ? nullptr : folded.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = from[i].unicode();
        if (to) {
            c = c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
            to[i] = QChar(c);
        }
        if (c < 128)
            (c < 64 ? has.first : has.second) |= uint64_t(1) << (c % 64);
    }
    const QString& work = filters.matchCase ? text : folded;
    for (size_t k = 0; k < filters.texts.size(); ++k) {
        const QString& filter = filters.texts[k];
        // A row needing a character the line lacks cannot occur in it; e.g. the row "xq" skips
        // indexOf on any line without 'q'.
        if ((filters.needs[k].first & ~has.first) || (filters.needs[k].second & ~has.second))
            continue;
        // An empty row has no bits, passes the test and matches at 0.
        const qsizetype p = filter.isEmpty() ? 0 : work.indexOf(filter);
        if (p < 0)
            continue;
        if (filters.wholeWord && !IsWholeWord(work, p, filter.size()))
            continue;
        // The hit ends one past the last matched character.
        return FilterHit{static_cast<int>(p), static_cast<int>(p + filter.size())};
    }
    return std::nullopt;
}

TextLine FilterLineFor(const TextLine& mainLine, const FilterHit& hit)
{
    // The pairs set the highlight code at the hit's start and code 0 at its end.
    return TextLine{mainLine.text, mainLine.number, mainLine.timeMs,
                    {{hit.start, AttrPair::HighlightCode}, {hit.end, 0}}, {}};
}

FindStart StartOfFind(bool backwards, const std::optional<SelectionRange>& selection, TextPos anchor,
                      TextPos caret, int firstVisible, int visibleLines, int lineCount,
                      const std::function<int(int)>& endColumn)
{
    if (selection) {
        // With a selection the start is the earlier of anchor and caret by line (the anchor on a
        // tie), one column on; e.g. column 10 becomes 11, so forwards searches from 11 and
        // backwards looks only at the first 10 characters.
        const TextPos first = anchor.line <= caret.line ? anchor : caret;
        return {first.line, first.column + 1, true};
    }
    if (backwards) {
        // The last visible line, clamped into the store, so a view past the end starts at the last
        // line.
        const int last = std::max(0, std::min(firstVisible + visibleLines - 1, lineCount - 1));
        return {last, endColumn(last), false};
    }
    return {std::max(0, firstVisible), 0, false};
}

FindOutcome FindInLines(const FindQuery& query, const FindStart& start, int lineCount,
                        const std::function<QString(int)>& lineText)
{
    // An empty store or an empty query finds nothing.
    if (lineCount <= 0 || query.text.isEmpty())
        return {FindOutcome::NoMatches};
    const Qt::CaseSensitivity cs = Sensitivity(query.matchCase);
    const qsizetype length = query.text.size();
    int line = std::clamp(start.line, 0, lineCount - 1);
    int column = start.column;
    for (;;) {
        const QString text = lineText(line);
        // Backwards looks only at the text before column - 1; e.g. column 11 keeps the first 10
        // characters.
        const QString work = query.backwards ? text.left(std::max(0, column - 1)) : text;
        qsizetype p = -1;
        if (!work.isEmpty()) {
            if (!query.backwards)
                p = column >= 0 && column <= work.size() ? work.indexOf(query.text, column, cs) : -1;
            else
                p = work.lastIndexOf(query.text, -1, cs);
        }
        if (p >= 0 && query.wholeWord && !IsWholeWord(work, p, length))
            p = -1;
        if (p >= 0)
            return {FindOutcome::Found, line, static_cast<int>(p), static_cast<int>(length)};
        if (!query.backwards) {
            if (line == lineCount - 1) {
                if (!query.wrapAround)
                    return {FindOutcome::HitBottom};
                line = 0;
            } else {
                ++line;
            }
            column = 0;
        } else {
            if (line == 0) {
                if (!query.wrapAround)
                    return {FindOutcome::HitTop};
                // Wrapping sets the line to lineCount, so the decrement below lands on the last
                // line.
                line = lineCount;
            }
            --line;
            // Up to the end of the line's text; the open last line has no
            // line end to leave out.
            column = static_cast<int>(ShownLengthOf(lineText(line))) + 1;
        }
        // Coming round to the start line ends the search before that line is read again; with one
        // line this happens right after its first read.
        if (line == std::clamp(start.line, 0, lineCount - 1))
            return {FindOutcome::NoMatches};
    }
}
