#include "kxfind.h"
#include "common/termsignals.h"
#include "editor/wordchars.h"
#include <QChar>
#include <algorithm>
#include <vector>

namespace {

// The characters of a stretch of a line: code points and the byte each
// starts at, with one more entry for the byte after the last.
struct CharRun {
    std::vector<char32_t> codes;
    std::vector<int> starts;
    int Count() const { return int(codes.size()); }
};

// Decodes a line from `from`, a character start, up to the first character
// start at or past `to`, and `more` characters beyond it (all within the
// line). Every position the view holds is a character start, so the line is
// read forward from there and never from its start.
void Decode(const QByteArray& line, ScriptEncoding encoding, int from, int to, CharRun& run, int more = 0)
{
    run.codes.clear();
    run.starts.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(line.constData());
    const int n = int(line.size());
    int i = from;
    while (i < n && (i < to || more-- > 0)) {
        char32_t cp = 0;
        const int length = ScriptCharAt(p, i, n, encoding, cp);
        run.codes.push_back(cp);
        run.starts.push_back(i);
        i += length;
    }
    run.starts.push_back(i);
}

// The start of the character before character start `at` (> 0).
int CharStartBefore(const QByteArray& line, ScriptEncoding encoding, int at)
{
    return int(ScriptCharStartBefore(reinterpret_cast<const unsigned char*>(line.constData()), at, line.size(), encoding));
}

// The character before character start `at`; -1 at the line's start.
int CharBefore(const QByteArray& line, ScriptEncoding encoding, int at)
{
    if (at <= 0)
        return -1;
    char32_t cp;
    ScriptCharAt(reinterpret_cast<const unsigned char*>(line.constData()), CharStartBefore(line, encoding, at),
                 line.size(), encoding, cp);
    return int(cp);
}

// Simple case folding, with the few equivalences a case-blind regular
// expression adds to it (the Turkish i's among them).
char32_t FoldCase(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    switch (c) {
    case 0x0130: // İ
    case 0x0131: // ı
        return U'i';
    case 0x1FD3:
        return 0x0390;
    case 0x1FE3:
        return 0x03B0;
    case 0xFB05:
        return 0xFB06;
    default:
        return QChar::toCaseFolded(c);
    }
}

// The pattern as the characters a match must have.
std::vector<char32_t> Wanted(const QByteArray& pattern, ScriptEncoding encoding, bool matchCase)
{
    CharRun run;
    Decode(pattern, encoding, 0, int(pattern.size()), run);
    if (!matchCase)
        std::transform(run.codes.begin(), run.codes.end(), run.codes.begin(), FoldCase);
    return run.codes;
}

// Whether the run's characters from k on match; for whole words the
// characters before and after must be outside words. `before` is the
// character before the run's first one (-1: none); the run holds a
// character after the match, or ends with the line.
bool MatchesAt(const CharRun& run, int k, const std::vector<char32_t>& want, bool matchCase, bool wholeWord, int before)
{
    const int m = int(want.size());
    for (int j = 0; j < m; ++j) {
        const char32_t c = run.codes[size_t(k + j)];
        if ((matchCase ? c : FoldCase(c)) != want[size_t(j)])
            return false;
    }
    if (!wholeWord)
        return true;
    const bool wordBefore = k > 0 ? IsWordChar(run.codes[size_t(k - 1)]) : before >= 0 && IsWordChar(char32_t(before));
    const bool wordAfter = k + m < run.Count() && IsWordChar(run.codes[size_t(k + m)]);
    return !wordBefore && !wordAfter;
}

// The first window of a search, in bytes; each next one is twice as long, so
// that a search costs what it passes over, however long the line.
constexpr int kFirstWindow = 256;

} // namespace

int KxFindInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int from,
                 int* length, int charBefore)
{
    const int n = int(line.size());
    if (pattern.isEmpty() || from > n)
        return -1;
    const bool matchCase = flags & FIND_MATCH_CASE;
    const bool wholeWord = flags & FIND_WHOLE_WORD;
    const std::vector<char32_t> want = Wanted(pattern, encoding, matchCase);
    const int m = int(want.size());
    int before = -1;
    if (wholeWord)
        before = charBefore == kCharBeforeAsInLine ? CharBefore(line, encoding, from) : charBefore;
    CharRun run;
    for (qsizetype window = kFirstWindow;; window = std::min<qsizetype>(2 * window, n + 1)) {
        if (CTermSignals::Requested())
            return -1; // the program is ending: no line is searched to its end
        Decode(line, encoding, from, int(std::min<qsizetype>(n, from + window)), run);
        const bool lineEnds = run.starts.back() == n;
        int k = 0;
        for (; k < run.Count(); ++k) {
            if (k + m > run.Count() || (k + m == run.Count() && !lineEnds))
                break; // the match and the character after it lie past the window
            if (MatchesAt(run, k, want, matchCase, wholeWord, before)) {
                if (length)
                    *length = run.starts[size_t(k + m)] - run.starts[size_t(k)];
                return run.starts[size_t(k)];
            }
        }
        if (lineEnds)
            return -1;
        // Go on from the first character left undecided.
        if (k > 0)
            before = int(run.codes[size_t(k - 1)]);
        from = run.starts[size_t(k)];
    }
}

// Backward a window at a time from `before`: each window walks back its
// characters from the one after it and is read forward with the characters
// a match starting in it may reach beyond it.
int KxFindLastInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int before,
                     int* length)
{
    const int n = int(line.size());
    if (pattern.isEmpty() || before <= 0 || n == 0)
        return -1;
    const bool matchCase = flags & FIND_MATCH_CASE;
    const bool wholeWord = flags & FIND_WHOLE_WORD;
    const std::vector<char32_t> want = Wanted(pattern, encoding, matchCase);
    const int m = int(want.size());
    CharRun run;
    int end = std::min(before, n);
    for (int window = kFirstWindow;; window = std::min(2 * window, n)) {
        int start = end;
        for (int count = 0; count < window && start > 0; ++count)
            start = CharStartBefore(line, encoding, start);
        Decode(line, encoding, start, end, run, m + 1);
        const int candidates = int(std::lower_bound(run.starts.begin(), run.starts.end(), end) - run.starts.begin());
        const int charBefore = wholeWord ? CharBefore(line, encoding, start) : -1;
        for (int k = candidates - 1; k >= 0; --k) {
            if (k + m <= run.Count() && MatchesAt(run, k, want, matchCase, wholeWord, charBefore)) {
                if (length)
                    *length = run.starts[size_t(k + m)] - run.starts[size_t(k)];
                return run.starts[size_t(k)];
            }
        }
        if (start == 0)
            return -1;
        end = start;
    }
}

std::vector<KxMatch> KxReplaceAllMatches(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern,
                                         const QByteArray& replacement, int flags, int from, int limit)
{
    CharRun run;
    Decode(replacement, encoding, 0, int(replacement.size()), run);
    const int replacementEnd = run.codes.empty() ? -1 : int(run.codes.back());
    std::vector<KxMatch> matches;
    int charBefore = kCharBeforeAsInLine;
    for (int length = 0;;) {
        const int at = KxFindInLine(line, encoding, pattern, flags, from, &length, charBefore);
        if (at < 0 || at + length > limit)
            return matches;
        matches.push_back(KxMatch{at, length});
        // What now stands before the search's start: the replacement's last
        // character, or with nothing put in, what stood before the match.
        if (replacementEnd >= 0)
            charBefore = replacementEnd;
        else if (at != from || charBefore == kCharBeforeAsInLine)
            charBefore = CharBefore(line, encoding, at);
        from = at + length;
    }
}
