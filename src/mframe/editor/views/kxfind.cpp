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

bool IsUtf8Continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// A character start at or before byte x from which the line decodes as it
// does from its start: in UTF-8 any byte but a continuation byte; in CP949
// the byte after an ASCII byte (which stands alone or ends a pair).
int CharStartAtOrBefore(const QByteArray& line, ScriptEncoding encoding, int x)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.constData());
    if (encoding == ScriptEncoding::Utf8) {
        while (x > 0 && x < line.size() && IsUtf8Continuation(p[x]))
            --x;
        return x;
    }
    while (x > 0 && p[x - 1] >= 0x80)
        --x;
    return x;
}

// The first such character start at or after byte x, or the line's end.
int CharStartAtOrAfter(const QByteArray& line, ScriptEncoding encoding, int x)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.constData());
    const int n = int(line.size());
    if (encoding == ScriptEncoding::Utf8) {
        while (x < n && IsUtf8Continuation(p[x]))
            ++x;
        return x;
    }
    while (x < n && x > 0 && p[x - 1] >= 0x80)
        ++x;
    return std::min(x, n);
}

// Decodes bytes [from, to) of a line, both character starts (or the end).
// ASCII goes byte by byte; each stretch beyond it, up to and with the next
// ASCII byte (a CP949 pair may end in one), through the script decoder.
void Decode(const QByteArray& line, ScriptEncoding encoding, int from, int to, CharRun& run)
{
    run.codes.clear();
    run.starts.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(line.constData());
    DecodedScriptLine decoded;
    for (int i = from; i < to;) {
        if (p[i] < 0x80) {
            run.codes.push_back(p[i]);
            run.starts.push_back(i++);
            continue;
        }
        int end = i;
        while (end < to && p[end] >= 0x80)
            ++end;
        end = std::min(to, end + 1);
        DecodeScriptLineChars(QByteArray::fromRawData(line.constData() + i, end - i), encoding, decoded);
        for (int k = 0; k < decoded.CharCount(); ++k) {
            const int at = decoded.textStart[size_t(k)];
            const QChar first = decoded.text[at];
            run.codes.push_back(decoded.textStart[size_t(k) + 1] - at == 2 ? QChar::surrogateToUcs4(first, decoded.text[at + 1])
                                                                          : char32_t(first.unicode()));
            run.starts.push_back(i + decoded.byteStart[size_t(k)]);
        }
        i = end;
    }
    run.starts.push_back(to);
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
// characters before and after must be outside words. The run holds a
// character after the match, or ends with the line.
bool MatchesAt(const CharRun& run, int k, const std::vector<char32_t>& want, bool matchCase, bool wholeWord,
               int charBefore = kCharBeforeAsInLine)
{
    const int m = int(want.size());
    for (int j = 0; j < m; ++j) {
        const char32_t c = run.codes[size_t(k + j)];
        if ((matchCase ? c : FoldCase(c)) != want[size_t(j)])
            return false;
    }
    if (!wholeWord)
        return true;
    const bool wordBefore = charBefore == kCharBeforeAsInLine ? k > 0 && IsWordChar(run.codes[size_t(k - 1)])
                                                              : charBefore >= 0 && IsWordChar(char32_t(charBefore));
    const bool wordAfter = k + m < run.Count() && IsWordChar(run.codes[size_t(k + m)]);
    return !wordBefore && !wordAfter;
}

} // namespace

// The line is decoded a window at a time from the character before `from`,
// each window twice as long as the one before: a search costs what it
// passes over, however long the line.
int KxFindInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int from,
                 int* length, int charBefore)
{
    const int n = int(line.size());
    if (pattern.isEmpty() || from > n)
        return -1;
    const bool matchCase = flags & FIND_MATCH_CASE;
    const std::vector<char32_t> want = Wanted(pattern, encoding, matchCase);
    const int m = int(want.size());
    CharRun run;
    int windowStart = from > 0 ? CharStartAtOrBefore(line, encoding, from - 1) : 0;
    for (qsizetype window = 256;; window = std::min<qsizetype>(2 * window, n + 1)) {
        if (CTermSignals::Requested())
            return -1; // the program is ending: no line is searched to its end
        const int windowEnd = CharStartAtOrAfter(line, encoding, int(std::min<qsizetype>(n, windowStart + window)));
        Decode(line, encoding, windowStart, windowEnd, run);
        const bool lineEnds = windowEnd == n;
        int k = 0;
        for (; k < run.Count(); ++k) {
            if (run.starts[size_t(k)] < from)
                continue;
            if (k + m > run.Count() || (k + m == run.Count() && !lineEnds))
                break; // the match and the character after it lie past the window
            const int before = run.starts[size_t(k)] == from ? charBefore : kCharBeforeAsInLine;
            if (MatchesAt(run, k, want, matchCase, flags & FIND_WHOLE_WORD, before)) {
                if (length)
                    *length = run.starts[size_t(k + m)] - run.starts[size_t(k)];
                return run.starts[size_t(k)];
            }
        }
        if (lineEnds)
            return -1;
        // Go on from the character before the first one left undecided.
        windowStart = run.starts[size_t(std::max(0, k - 1))];
    }
}

int KxFindLastInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int before,
                     int* length)
{
    if (pattern.isEmpty() || before <= 0)
        return -1;
    const bool matchCase = flags & FIND_MATCH_CASE;
    const std::vector<char32_t> want = Wanted(pattern, encoding, matchCase);
    const int m = int(want.size());
    CharRun run;
    Decode(line, encoding, 0, int(line.size()), run);
    for (int k = std::min(run.Count(), int(std::lower_bound(run.starts.begin(), run.starts.end(), before) - run.starts.begin())) - 1;
         k >= 0; --k) {
        if (k + m <= run.Count() && MatchesAt(run, k, want, matchCase, flags & FIND_WHOLE_WORD)) {
            if (length)
                *length = run.starts[size_t(k + m)] - run.starts[size_t(k)];
            return run.starts[size_t(k)];
        }
    }
    return -1;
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
        if (replacementEnd >= 0) {
            charBefore = replacementEnd;
        } else if (at != from || charBefore == kCharBeforeAsInLine) {
            charBefore = -1;
            if (at > 0) {
                Decode(line, encoding, CharStartAtOrBefore(line, encoding, at - 1), at, run);
                charBefore = int(run.codes.back());
            }
        }
        from = at + length;
    }
}
