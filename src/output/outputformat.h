#pragma once
#include "output/outputwnd.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The texts of the output pane and the run log: pure functions, so the exact
// bytes of every line can be checked without files or widgets.
namespace OutputFormat {

// A colour word as list items carry it: 0x00BBGGRR, 0 meaning "no colour".
using ColorWord = quint32;
constexpr ColorWord RgbWord(int r, int g, int b)
{
    return ColorWord(r & 0xff) | (ColorWord(g & 0xff) << 8) | (ColorWord(b & 0xff) << 16);
}

struct TaggedText {
    QString text;        // the text without its tag
    ColorWord color = 0; // 0 for "[[BLACK]]" and untagged text
};

// Removes a colour tag that stands at the very start of the text.
TaggedText SplitColorTag(const QString& text);

// "yyyy-MM-dd hh:mm:ss  ::: " of a pane line.
QString LineStamp(const QDateTime& time);

// A record's text as it stands in one column of one line. A tab, a line
// end or another control character becomes an escape: \t, \n, \r, \xHH
// (the other C0 and C1 controls and DEL) or \uHHHH (the Unicode line and
// paragraph separators, and a surrogate that is not half of a pair). A backslash is doubled only where it would
// otherwise read as the start of an escape (before a backslash, one of the
// letters t, n, r, x, u, or an escaped character); every other text, Windows
// paths included, is kept byte for byte.
QString RecordField(const QString& text);

// The text with each surrogate that is not half of a pair written as a
// record field writes it (\uHHHH), and nothing else changed: a text that
// goes out as UTF-8 keeps such a unit readable instead of losing it.
QString LoneSurrogatesEscaped(const QString& text);

// The report-file line of a record (without "\r\n"); nothing for the plan and
// suite events and for a command above the debug level.
std::optional<QString> ReportFileLine(const ReportRecord& record, int debugLevel);
// The "Log Report" line of a record; nothing when its level is above the
// debug level.
std::optional<QString> ReportTabLine(const ReportRecord& record, int debugLevel);

// The record as it may be shown and filed: the bytes of LoRa keys replaced by
// '*', so a report never carries a key in the clear.
ReportRecord MaskLoraKeys(const ReportRecord& record);

// "<name>__<index>-<count>" (four digits each) with the name made safe as one
// path part.
QString LoopName(const QString& name, int index, int count);
// "yyyyMMddhhmmss" of the run folder.
QString RunStamp(const QDateTime& time);

} // namespace OutputFormat
