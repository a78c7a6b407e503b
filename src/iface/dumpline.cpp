/*
 * Reads fields out of view-tree dump text: numbers after "key=" markers, rectangle centres and
 * sizes, list item lines by position or by text, window ids and pop-up roots. Values are located
 * by searching for a key and ending at terminator characters; leading blanks give a line's tree
 * depth, which the list readers use to tell the list's children from what follows it. Parsed
 * coordinates go through LeadingInt, Midpoint and Extent, which widen to long long and clamp to
 * int. No state is kept between calls; FindDumpLine's pos is a cursor the caller owns.
 */
#include "iface/dumpline.h"

#include <QList>

#include <algorithm>
#include <climits>
#include <cstring>

namespace DumpLine {
namespace {

// Offset of the first of the terminator characters at or after from; -1 when none.
qsizetype FindAny(const QByteArray& text, qsizetype from, const char* terminators)
{
    const char* p = text.constData();
    for (qsizetype i = from; i < text.size(); ++i) {
        // strchr also matches the terminator string's own NUL, so without the second test a zero
        // byte in the dump would end a value.
        if (std::strchr(terminators, p[i]) != nullptr && p[i] != '\0')
            return i;
    }
    return -1;
}

// The number after the first occurrence of key, ended by one of the
// terminators. Without the key, or when the value must be terminated and is
// not, answers false and leaves value alone.
bool ValueAfter(const QByteArray& line, const char* key, const char* terminators, bool needTerminator, int& value)
{
    const qsizetype at = line.indexOf(key);
    if (at < 0)
        return false;
    // Only the first occurrence of key is read; the value starts right after it.
    const qsizetype start = at + qsizetype(std::strlen(key));
    qsizetype end = FindAny(line, start, terminators);
    if (end < 0) {
        if (needTerminator)
            return false;
        end = line.size();
    }
    // LeadingInt stops at the first non-digit, so with "left=12]" and terminator ',' absent the
    // value is still 12.
    value = LeadingInt(line.constData() + start, end - start);
    return true;
}

int ValueOrZero(const QByteArray& line, const char* key, const char* terminators, bool needTerminator)
{
    int value = 0;
    // The result is ignored: a missing key leaves value at 0.
    ValueAfter(line, key, terminators, needTerminator, value);
    return value;
}

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CenterX() const { return Midpoint(left, right); }
    int CenterY() const { return Midpoint(top, bottom); }
};

Rect ReadRect(const QByteArray& line, const char* terminators, bool needTerminator)
{
    Rect r;
    r.left = ValueOrZero(line, "left=", terminators, needTerminator);
    r.top = ValueOrZero(line, "top=", terminators, needTerminator);
    r.right = ValueOrZero(line, "right=", terminators, needTerminator);
    r.bottom = ValueOrZero(line, "bottom=", terminators, needTerminator);
    return r;
}

// Calls visit for each complete line (ended by "\n", which is not passed);
// a last line without "\n" is not visited. visit answers false to stop.
template <class Visit> void ForEachCompleteLine(const QByteArray& dump, Visit visit)
{
    qsizetype start = 0;
    while (start < dump.size()) {
        const qsizetype nl = dump.indexOf('\n', start);
        if (nl < 0)
            return;
        // fromRawData shares the dump's memory without copying, so the view is valid only while
        // dump lives; visitors that keep a line build a real copy.
        if (!visit(QByteArray::fromRawData(dump.constData() + start, nl - start)))
            return;
        start = nl + 1;
    }
}

} // namespace

int Midpoint(int low, int high)
{
    // Computed in long long: Midpoint(2147483600, 2147483646) is 2147483623 with no overflow; the
    // division truncates toward zero, so Midpoint(10, 0) is 5 and Midpoint(0, -3) is -1.
    return int(std::clamp<long long>(low + ((long long)high - low) / 2, INT_MIN, INT_MAX));
}

int Extent(int low, int high)
{
    // Extent(INT_MIN, INT_MAX) is 4294967295 in long long and clamps to INT_MAX.
    return int(std::clamp<long long>((long long)high - low, INT_MIN, INT_MAX));
}

int LeadingInt(const char* text, qsizetype length)
{
    qsizetype i = 0;
    while (i < length
        && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v'
            || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps long digit runs from overflowing and still lets
        // "-2147483648" come out as INT_MIN; "99999999999" returns INT_MAX.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

QByteArray FindDumpLine(const QByteArray& dump, const QByteArray& key, qsizetype& pos)
{
    // A pos outside the dump counts as not found.
    const qsizetype at = (pos >= 0 && pos <= dump.size()) ? dump.indexOf(key, pos) : -1;
    if (at < 0) {
        pos = 0;
        return {};
    }
    qsizetype end = dump.indexOf('\n', at);
    if (end < 0)
        end = dump.size();
    // pos is left on the "\n", not after it, so the next search from pos begins on the following
    // line for any key without a newline.
    pos = end;
    // The result starts at the key, so a line's leading blanks are not part of it.
    return dump.mid(at, end - at);
}

int GetLineCenter(const QByteArray& line, int& x, int& y)
{
    const Rect r = ReadRect(line, ",\n", true);
    x = r.CenterX();
    y = r.CenterY();
    return 1;
}

void ParseLineCenter(const QByteArray& line, int& x, int& y)
{
    // Here a last value not followed by ',' reads 0: "left=0,top=10,right=100,bottom=50" gives x
    // 50 but y 5, as bottom counts as 0.
    const Rect r = ReadRect(line, ",", true);
    x = r.CenterX();
    y = r.CenterY();
}

QString GetLineCenterText(const QByteArray& line)
{
    int x = 0, y = 0;
    ParseLineCenter(line, x, y);
    return QStringLiteral("%1,%2").arg(x).arg(y);
}

int GetLineState(const QByteArray& line)
{
    const qsizetype at = line.indexOf("isChecked=");
    if (at < 0)
        return 0;
    // Compares the four bytes after "isChecked=", 10 characters long; "True" gives 0.
    return line.mid(at + 10, 4) == "true" ? 1 : 0;
}

QByteArray GetLineProperty(const QByteArray& line, const QString& name)
{
    const QString lowerName = name.toLower();
    // Only the name is lower-cased; the line is searched as it stands.
    const QByteArray pattern = lowerName.toUtf8() + '=';
    const qsizetype at = line.indexOf(pattern);
    if (at >= 0) {
        const qsizetype start = at + pattern.size();
        qsizetype end = FindAny(line, start, ",\n");
        if (end < 0)
            end = line.size();
        return line.mid(start, end - start);
    }
    // A rectangle value that ends the line is read to the end of the line.
    const Rect r = ReadRect(line, ",\n", false);
    int value = 0;
    if (lowerName == QLatin1String("width"))
        value = Extent(r.left, r.right);
    else if (lowerName == QLatin1String("height"))
        value = Extent(r.top, r.bottom);
    else if (lowerName == QLatin1String("centerx"))
        value = r.CenterX();
    else if (lowerName == QLatin1String("centery"))
        value = r.CenterY();
    else
        return {};
    return QByteArray::number(value);
}

int GetLineCount(const QByteArray& line)
{
    return ValueOrZero(line, "count=", ",\n", false);
}

void ParseListLine(const QByteArray& line, int& count, int& first, int& last)
{
    // Missing keys leave the outputs alone, so callers zero them before calling.
    ValueAfter(line, "count=", ",", true, count);
    ValueAfter(line, "fpos=", ",", true, first);
    ValueAfter(line, "lpos=", ",\n", false, last);
}

int GetLineDepth(const QByteArray& line)
{
    int depth = 0;
    // Only spaces count; a tab ends the indentation.
    while (depth < line.size() && line.at(depth) == ' ')
        ++depth;
    return depth;
}

QByteArray GetListIndexData(
    const QByteArray& dump, int position, const QByteArray& listText1, const QByteArray& listText2)
{
    bool inList = false;
    bool outside = false;
    int listDepth = 0;
    int offset = 0;
    QList<QByteArray> items;
    ForEachCompleteLine(dump, [&](const QByteArray& line) {
        // The first line holding both texts opens the list; a false return from the visitor ends
        // the walk.
        if (line.contains(listText1) && line.contains(listText2)) {
            inList = true;
            int count = 0, first = 0, last = 0;
            ParseListLine(line, count, first, last);
            if (position < first || position > last) {
                outside = true;
                return false;
            }
            // With fpos 5, lpos 12 and position 7, offset is 2: the third direct child.
            offset = position - first;
            listDepth = GetLineDepth(line);
            return true;
        }
        if (!inList)
            return true;
        const int depth = GetLineDepth(line);
        // Only lines exactly one blank deeper are items; deeper lines are skipped without ending
        // the list.
        if (depth == listDepth + 1)
            items.append(QByteArray(line.constData(), line.size()));
        // The first line at the list's depth or shallower closes the list.
        return depth > listDepth;
    });
    if (outside || offset >= items.size())
        return {};
    return items.at(offset);
}

QByteArray GetListTextData(const QByteArray& dump, const QByteArray& itemText, const QByteArray& listText1,
    const QByteArray& listText2, int& next)
{
    const QByteArray needle = "text=" + itemText;
    bool sawList = false;
    bool inList = false;
    int listDepth = 0, count = 0, first = 0, last = 0;
    QByteArray found;
    bool matched = false;
    ForEachCompleteLine(dump, [&](const QByteArray& line) {
        // A later line holding both texts restarts the list and its counts.
        if (line.contains(listText1) && line.contains(listText2)) {
            sawList = inList = true;
            count = first = last = 0;
            ParseListLine(line, count, first, last);
            listDepth = GetLineDepth(line);
            return true;
        }
        if (!inList)
            return true;
        // Leaving the list's subtree without a match ends the search.
        if (GetLineDepth(line) <= listDepth)
            return false;
        if (line.contains(needle)) {
            found = QByteArray(line.constData(), line.size());
            matched = true;
            return false;
        }
        return true;
    });
    if (!sawList)
        next = -1;
    else if (!matched)
        // A crafted "lpos=2147483647" has no row after it.
        next = (last == INT_MAX || count == last + 1) ? -1 : last + 1;
    return found;
}

QByteArray FindBarWindowId(const QByteArray& windowList, const QByteArray& title)
{
    QByteArray chosen;
    bool found = false;
    ForEachCompleteLine(windowList, [&](const QByteArray& line) {
        QByteArray body = line;
        if (body.endsWith('\r')) // a CR LF list names its bars too
            body.chop(1);
        // The longer-than-title test requires text before the title, so a line that is only the
        // title is not taken.
        if (body.size() > title.size() && body.endsWith(title)) {
            chosen = QByteArray(body.constData(), body.size());
            found = true;
            return false;
        }
        return true;
    });
    if (!found) {
        // With no "\n" at all, nl is -1 and the whole list is taken.
        const qsizetype nl = windowList.lastIndexOf('\n');
        chosen = windowList.mid(nl + 1);
    }
    const qsizetype blank = chosen.indexOf(' ');
    return blank < 0 ? chosen : chosen.left(blank);
}

int IsPopupRootLine(const QByteArray& firstLine)
{
    // Piece 0, before the first comma, is never read: "root,x=0,y=120" gives 1 from the third
    // piece.
    const QList<QByteArray> pieces = firstLine.split(',');
    auto number = [&](int index) {
        if (index >= pieces.size())
            return 0;
        const QByteArray& piece = pieces.at(index);
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            return 0;
        return LeadingInt(piece.constData() + eq + 1, piece.size() - eq - 1);
    };
    return (number(1) != 0 || number(2) != 0) ? 1 : 0;
}

int HasFieldValue(const QByteArray& line, const QByteArray& name, int value)
{
    const QByteArray key = name + '=';
    const QByteArray wanted = QByteArray::number(value);
    for (qsizetype at = line.indexOf(key); at >= 0; at = line.indexOf(key, at + 1)) {
        // Requiring the line's start, ',' or a blank before the key keeps "padding-left=5" from
        // matching name "left".
        if (at > 0 && line.at(at - 1) != ',' && line.at(at - 1) != ' ')
            continue;
        const qsizetype start = at + key.size();
        qsizetype end = FindAny(line, start, ",\r\n");
        if (end < 0)
            end = line.size();
        // An exact byte match with QByteArray::number, so "left=05" or "left=+5" does not equal 5.
        if (line.mid(start, end - start) == wanted)
            return 1;
    }
    return 0;
}

} // namespace DumpLine
