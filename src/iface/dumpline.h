#pragma once
#include <QByteArray>
#include <QString>

// Pure readers of view-tree dump text (UTF-8 bytes, lines ending in "\n",
// a "\r" before it tolerated). Nothing here sends a request or keeps state;
// the script commands, the handset links' pop-up press and the benchmarks
// share them.
namespace DumpLine {

// The leading-digits rule: optional blanks, optional sign, decimal digits;
// anything else ends the number; no digits reads as 0. Clamped to int.
int LeadingInt(const char* text, qsizetype length);
inline int LeadingInt(const QByteArray& text)
{
    return LeadingInt(text.constData(), text.size());
}

// Middle and extent of a rectangle side, computed wide and clamped to int,
// so extreme coordinates in a dump never overflow.
int Midpoint(int low, int high);
int Extent(int low, int high);

// The next line at or after pos that contains key, from the key's first
// character to the end of the line (without "\n"). pos receives the offset
// of that "\n" (the dump's length when the dump ended the line), or 0 and
// an empty result when no later line holds the key. An empty key yields the
// line at pos.
QByteArray FindDumpLine(const QByteArray& dump, const QByteArray& key, qsizetype& pos);

// Centre of the line's rectangle; values end at ',' or '\n' and a value
// that neither follows reads as 0. Always 1 (the handset links' OK press
// uses it too).
int GetLineCenter(const QByteArray& line, int& x, int& y);
// The same with ',' as the only terminator (every press of a found line).
void ParseLineCenter(const QByteArray& line, int& x, int& y);
// ParseLineCenter as "%d,%d".
QString GetLineCenterText(const QByteArray& line);

// 1 when the line's "isChecked=" value begins with "true", else 0.
int GetLineState(const QByteArray& line);
// Value of "<name>=" (name lower-cased, line searched as it is) up to ',' or
// '\n' or the end; for width, height, centerx and centery without such a
// field, computed from the rectangle; else empty.
QByteArray GetLineProperty(const QByteArray& line, const QString& name);

// 1 when the line holds the field "<name>=<value>" as a whole: the name at
// the line's start or after ',' or a blank, the value ended by ',', '\r',
// '\n' or the end of the line (so left 1 does not match left=10).
int HasFieldValue(const QByteArray& line, const QByteArray& name, int value);

// Value of "count=" up to ',' or '\n' or the end; 0 without the key.
int GetLineCount(const QByteArray& line);
// count and fpos are set only when a ',' ends their value; lpos also ends at
// the end of the line. Outputs whose key is absent keep their value.
void ParseListLine(const QByteArray& line, int& count, int& first, int& last);
// Number of leading blanks.
int GetLineDepth(const QByteArray& line);

// The item line at position among the visible children (one blank deeper)
// of the first complete line holding both list texts; empty when the list
// is absent, the position lies outside fpos..lpos, or too few items show.
QByteArray GetListIndexData(
    const QByteArray& dump, int position, const QByteArray& listText1, const QByteArray& listText2);
// The visible item line (any depth below the list line) holding
// "text=<itemText>". When none: next becomes -1 when the list is absent or
// shows its last item, else lpos + 1; it is left alone when found.
QByteArray GetListTextData(const QByteArray& dump, const QByteArray& itemText, const QByteArray& listText1,
    const QByteArray& listText2, int& next);

// Window id (text up to the first blank) of the window-list line that ends
// with title + "\n" and has something before the title; when no line does,
// the first word after the list's last line end (usually empty).
QByteArray FindBarWindowId(const QByteArray& windowList, const QByteArray& title);

// Window position of a dump's root line: the numbers after '=' of its second
// and third comma-separated pieces. 1 when either is not 0.
int IsPopupRootLine(const QByteArray& firstLine);

} // namespace DumpLine
