// Extended grapheme clusters as Unicode's text segmentation (UAX #29)
// defines them, with the properties read from QChar and a few tables.
#include "terminal/clusters.h"
#include "common/charwidths.h"
#include <algorithm>
#include <iterator>

namespace {

struct CodeRange
{
    char32_t first, last;
};

template <size_t N>
bool InRanges(const CodeRange (&ranges)[N], char32_t code)
{
    const auto* it = std::upper_bound(std::begin(ranges), std::end(ranges), code,
                                      [](char32_t c, const CodeRange& range) { return c < range.first; });
    return it != std::begin(ranges) && code <= std::prev(it)->last;
}

// Extended_Pictographic (emoji-data.txt).
constexpr CodeRange kPictographic[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x203C, 0x203C},   {0x2049, 0x2049},   {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199},   {0x21A9, 0x21AA},   {0x231A, 0x231B},   {0x2328, 0x2328},
    {0x2388, 0x2388},   {0x23CF, 0x23CF},   {0x23E9, 0x23F3},   {0x23F8, 0x23FA},   {0x24C2, 0x24C2},
    {0x25AA, 0x25AB},   {0x25B6, 0x25B6},   {0x25C0, 0x25C0},   {0x25FB, 0x25FE},   {0x2600, 0x2605},
    {0x2607, 0x2612},   {0x2614, 0x2685},   {0x2690, 0x2705},   {0x2708, 0x2712},   {0x2714, 0x2714},
    {0x2716, 0x2716},   {0x271D, 0x271D},   {0x2721, 0x2721},   {0x2728, 0x2728},   {0x2733, 0x2734},
    {0x2744, 0x2744},   {0x2747, 0x2747},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2763, 0x2767},   {0x2795, 0x2797},   {0x27A1, 0x27A1},   {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},   {0x2934, 0x2935},   {0x2B05, 0x2B07},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},   {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},   {0x3299, 0x3299},
    {0x1F000, 0x1F0FF}, {0x1F10D, 0x1F10F}, {0x1F12F, 0x1F12F}, {0x1F16C, 0x1F171}, {0x1F17E, 0x1F17F},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F1AD, 0x1F1E5}, {0x1F201, 0x1F20F}, {0x1F21A, 0x1F21A},
    {0x1F22F, 0x1F22F}, {0x1F232, 0x1F23A}, {0x1F23C, 0x1F23F}, {0x1F249, 0x1F3FA}, {0x1F400, 0x1F53D},
    {0x1F546, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F774, 0x1F77F}, {0x1F7D5, 0x1F7FF}, {0x1F80C, 0x1F80F},
    {0x1F848, 0x1F84F}, {0x1F85A, 0x1F85F}, {0x1F888, 0x1F88F}, {0x1F8AE, 0x1F8FF}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1FAFF}, {0x1FC00, 0x1FFFD},
};

// Grapheme_Cluster_Break=Prepend.
constexpr CodeRange kPrepend[] = {
    {0x0600, 0x0605},   {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x0D4E, 0x0D4E},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x111C2, 0x111C3}, {0x1193F, 0x1193F},
    {0x11941, 0x11941}, {0x11A3A, 0x11A3A}, {0x11A84, 0x11A89}, {0x11D46, 0x11D46},
};

// Spacing marks that extend (Other_Grapheme_Extend), and letters that are
// spacing marks.
constexpr CodeRange kExtendingSpacingMarks[] = {
    {0x09BE, 0x09BE},   {0x09D7, 0x09D7},   {0x0B3E, 0x0B3E},   {0x0B57, 0x0B57},   {0x0BBE, 0x0BBE},
    {0x0BD7, 0x0BD7},   {0x0CC2, 0x0CC2},   {0x0CD5, 0x0CD6},   {0x0D3E, 0x0D3E},   {0x0D57, 0x0D57},
    {0x0DCF, 0x0DCF},   {0x0DDF, 0x0DDF},   {0x1B35, 0x1B35},   {0x302E, 0x302F},   {0x1133E, 0x1133E},
    {0x11357, 0x11357}, {0x114B0, 0x114B0}, {0x114BD, 0x114BD}, {0x115AF, 0x115AF}, {0x11930, 0x11930},
    {0x1D165, 0x1D165}, {0x1D16E, 0x1D172},
};

enum class Gcb : unsigned char { Other, CR, LF, Control, Extend, ZWJ, Regional, Prepend, SpacingMark, L, V, T, LV, LVT };

bool IsRegional(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

bool IsLeadingJamo(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C);
}

Gcb GraphemeClass(char32_t c)
{
    if (c < 0x300) {
        if (c == '\r')
            return Gcb::CR;
        if (c == '\n')
            return Gcb::LF;
        return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD ? Gcb::Control : Gcb::Other;
    }
    if (c == 0x200D)
        return Gcb::ZWJ;
    if (c == 0x200C || (c >= 0xFF9E && c <= 0xFF9F) || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F))
        return Gcb::Extend;
    if (IsLeadingJamo(c))
        return Gcb::L;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6))
        return Gcb::V;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB))
        return Gcb::T;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? Gcb::LV : Gcb::LVT;
    if (IsRegional(c))
        return Gcb::Regional;
    if (InRanges(kPrepend, c))
        return Gcb::Prepend;
    if (c == 0x0E33 || c == 0x0EB3)
        return Gcb::SpacingMark;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
        return Gcb::Extend;
    case QChar::Mark_SpacingCombining:
        return InRanges(kExtendingSpacingMarks, c) ? Gcb::Extend : Gcb::SpacingMark;
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return Gcb::Control;
    default:
        return Gcb::Other;
    }
}

char32_t CodePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

qsizetype CodePointUnits(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// Where the code point that ends before unit i starts.
qsizetype PreviousCodePoint(QStringView text, qsizetype i)
{
    return i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate() ? i - 2 : i - 1;
}

// Whether the rules keep the code point `b` (class cb) with `a` (class ca)
// before it, where nothing further back matters.
bool JoinsPair(Gcb ca, Gcb cb)
{
    if (ca == Gcb::CR && cb == Gcb::LF)
        return true;
    if (ca == Gcb::Control || ca == Gcb::CR || ca == Gcb::LF || cb == Gcb::Control || cb == Gcb::CR || cb == Gcb::LF)
        return false;
    if (ca == Gcb::L && (cb == Gcb::L || cb == Gcb::V || cb == Gcb::LV || cb == Gcb::LVT))
        return true;
    if ((ca == Gcb::LV || ca == Gcb::V) && (cb == Gcb::V || cb == Gcb::T))
        return true;
    if ((ca == Gcb::LVT || ca == Gcb::T) && cb == Gcb::T)
        return true;
    return cb == Gcb::Extend || cb == Gcb::ZWJ || cb == Gcb::SpacingMark || ca == Gcb::Prepend;
}

// Whether the code point starting at unit i (0 < i < size) belongs to the
// character before it.
bool JoinsBefore(QStringView text, qsizetype i)
{
    const qsizetype p = PreviousCodePoint(text, i);
    const char32_t a = CodePointAt(text, p), b = CodePointAt(text, i);
    if (a < 0x300 && b < 0x300)
        return a == '\r' && b == '\n';
    const Gcb ca = GraphemeClass(a), cb = GraphemeClass(b);
    if (JoinsPair(ca, cb))
        return true;
    if (ca == Gcb::ZWJ && InRanges(kPictographic, b)) {
        // An emoji, its extenders, the joiner: the next emoji joins.
        for (qsizetype q = p; q > 0;) {
            q = PreviousCodePoint(text, q);
            const char32_t c = CodePointAt(text, q);
            if (GraphemeClass(c) != Gcb::Extend)
                return InRanges(kPictographic, c);
        }
        return false;
    }
    if (ca == Gcb::Regional && cb == Gcb::Regional) {
        // Flags pair the indicators from the first of a run on.
        int before = 1;
        for (qsizetype q = p; q > 0 && IsRegional(CodePointAt(text, q = PreviousCodePoint(text, q)));)
            ++before;
        return before % 2 == 1;
    }
    return false;
}

bool ContinuesAt(QStringView text, qsizetype i)
{
    if (i <= 0 || i >= text.size())
        return false;
    if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
        return true;
    return JoinsBefore(text, i);
}

qsizetype EndOfCharacter(QStringView text, qsizetype start, qsizetype end)
{
    end = std::min(end, text.size());
    if (start >= end)
        return end;
    const char32_t first = CodePointAt(text, start);
    qsizetype i = start + CodePointUnits(text, start);
    if (i >= end)
        return end;
    if (first < 0x300 && text[i].unicode() < 0x300)
        return first == '\r' && text[i] == QLatin1Char('\n') ? i + 1 : i;
    // A flag is two indicators: of a run that starts in this character the
    // third starts the next, however long the run (counted from here, not
    // back from each indicator).
    int indicators = IsRegional(first) ? 1 : 0; // the run up to here
    while (i < end) {
        const char32_t c = CodePointAt(text, i);
        if (IsRegional(c) && indicators > 0) {
            if (indicators % 2 == 0)
                break;
            ++indicators;
        } else if (JoinsBefore(text, i)) {
            indicators = IsRegional(c) ? 1 : 0;
        } else {
            break;
        }
        i += CodePointUnits(text, i);
    }
    return std::min(i, end);
}

qsizetype StartOfCharacter(QStringView text, qsizetype i)
{
    while (i > 0 && ContinuesAt(text, i))
        i = text[i].isLowSurrogate() && text[i - 1].isHighSurrogate() ? i - 1 : PreviousCodePoint(text, i);
    return i;
}

// A character takes the cells of its code points together (CodePointCells),
// so a spacing vowel or a halfwidth voicing mark that Unicode keeps with
// the letter before it still takes its own cell, as it does in the editor.
int CellsOf(QStringView text, qsizetype start, qsizetype end, int cell, int tabSize)
{
    const char32_t base = CodePointAt(text, start);
    if (base == '\t')
        return tabSize - cell % tabSize;
    if (base == '\r')
        return 1; // a line end, CR LF or CR alone
    const QStringView character = text.sliced(start, end - start);
    int cells = 0;
    for (qsizetype i = 0; i < character.size(); i += CodePointUnits(character, i))
        cells += CodePointCells(CodePointAt(character, i));
    return cells;
}

} // namespace

bool ContinuesCharacter(const QString& text, qsizetype i)
{
    return ContinuesAt(text, i);
}

qsizetype CharacterEnd(const QString& text, qsizetype start, qsizetype end)
{
    return EndOfCharacter(text, start, end);
}

qsizetype CharacterStart(const QString& text, qsizetype i)
{
    return StartOfCharacter(text, i);
}

int CharacterCells(const QString& text, qsizetype start, qsizetype end, int cell, int tabSize)
{
    return CellsOf(text, start, end, cell, tabSize);
}

int NextCell(int cell, const QString& text, qsizetype i, int tabSize)
{
    const char16_t c = text[i].unicode();
    const char16_t before = i > 0 ? text[i - 1].unicode() : u' ';
    if (c < 0x300 && before < 0x300) {
        if (c == u'\n' && before == u'\r')
            return cell;
        return c == u'\t' ? cell + tabSize - cell % tabSize : cell + 1;
    }
    // The character that unit i now ends, against what its units took
    // before unit i came.
    const QStringView now = QStringView(text).first(i + 1);
    const QStringView earlier = now.first(i);
    const qsizetype start = StartOfCharacter(now, i);
    if (start == i)
        return cell + CellsOf(now, i, i + 1, cell, tabSize);
    int took = 0;
    for (qsizetype k = start; k < i;) {
        const qsizetype end = EndOfCharacter(earlier, k, i);
        took += CellsOf(earlier, k, end, 0, tabSize);
        k = end;
    }
    return cell - took + CellsOf(now, start, i + 1, 0, tabSize);
}
