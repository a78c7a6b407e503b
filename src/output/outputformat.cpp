/*
 * Turns report records and pane lines into exact text. Record fields are escaped so that no value
 * can break a tab-separated line, and LoRa keys are masked before a record is shown or filed. The
 * record-kind table decides which codes carry a path and which are never filed; codes below 20
 * count as events. ReportFileLine and ReportTabLine build the two views of one record from the
 * same escaped fields, and the remaining helpers format stamps and folder names.
 */
#include "output/outputformat.h"

#include "common/storedpath.h"
#include "output/recordkinds.h"

#include <array>

namespace OutputFormat {

namespace {

struct ColorTag {
    const char* tag;
    ColorWord color;
};

// SplitColorTag tries these in order and strips only a tag at the very start; "[[BLACK]]" is
// stripped but yields 0, the same word as untagged text.
constexpr std::array<ColorTag, 4> kColorTags{{
    {"[[RED]]", RgbWord(255, 0, 0)},
    {"[[BLUE]]", RgbWord(0, 0, 255)},
    {"[[GREEN]]", RgbWord(0, 255, 0)},
    {"[[BLACK]]", 0},
}};

bool IsEvent(int code) { return code < 20; }
// The pane draws the name line up to code 20, the file up to 19; 20 is
// never used, so the two bounds only differ on paper.
bool ShowsAsEvent(int code) { return code <= 20; }
bool WithPath(int code)
{
    // A code without a row in the record-kind table gets no path column.
    const RecordKindRow* row = RecordKinds::RowOfCode(code);
    return row && (row->columns & ColPath);
}
bool NeverFiled(int code)
{
    const RecordKindRow* row = RecordKinds::RowOfCode(code);
    // A code without a row is filed.
    return row && !row->filed;
}

QString FileDeviceWord(int device)
{
    // The file calls an unrecognised device UNKNOWN, while TabDeviceWord shows it as COMMON.
    switch (device) {
    case 0: return QStringLiteral("COMMON");
    case 1: return QStringLiteral("MASTER");
    case 2: return QStringLiteral("SLAVE");
    case 3: return QStringLiteral("LORA");
    default: return QStringLiteral("UNKNOWN");
    }
}

QString TabDeviceWord(int device)
{
    switch (device) {
    case 1: return QStringLiteral("MASTER");
    case 2: return QStringLiteral("SLAVE");
    case 3: return QStringLiteral("LORA");
    default: return QStringLiteral("COMMON");
    }
}

// The widths are minimums: Num04(7) gives "0007", and Num02 of a four-digit year keeps all four
// digits.
QString Num04(int n) { return QString::asprintf("%04d", n); }
QString Num02(int n) { return QString::asprintf("%02d", n); }

QString RecordTime(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return Num02(d.year()) + u'/' + Num02(d.month()) + u'/' + Num02(d.day()) + u' ' + Num02(h.hour()) + u':'
           + Num02(h.minute()) + u':' + Num02(h.second());
}

constexpr std::array<const char*, 4> kLoraKeyNames{"APPKEY", "APPREALKEY", "NETSKEY", "APPSKEY"};

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

void MaskHexDigits(QString& text, qsizetype from = 0, qsizetype to = -1)
{
    // A negative or too large end means the rest of the text; only hex digits change, so blanks
    // and '|' stay.
    if (to < 0 || to > text.size())
        to = text.size();
    for (qsizetype i = from; i < to; ++i)
        if (IsHexDigit(text[i]))
            text[i] = u'*';
}

// Hexadecimal bytes, possibly separated by blanks: how the front end answers
// a key (its other answers, "Device Empty" and "Error", stay readable).
bool LooksLikeHexBytes(const QString& text)
{
    bool any = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        if (!IsHexDigit(c))
            return false;
        any = true;
    }
    // Empty or blank-only text does not count as hex bytes.
    return any;
}

bool NamesLoraKey(const QString& params)
{
    // Only the first '|' field, trimmed and compared ignoring case, names the key.
    const QString name = params.section(u'|', 0, 0).trimmed();
    for (const char* key : kLoraKeyNames)
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The join text of a received join request carries the AppRealKey after
// "AppReal=" up to the next field.
void MaskJoinKey(QString& text)
{
    static const QString kField = QStringLiteral("AppReal=");
    // Every occurrence is masked; searching again from at + 1 finds the next one.
    for (qsizetype at = text.indexOf(kField); at >= 0; at = text.indexOf(kField, at + 1)) {
        const qsizetype from = at + kField.size();
        // Without a following '|' indexOf gives -1, which MaskHexDigits takes as the end of the
        // text.
        const qsizetype end = text.indexOf(u'|', from);
        MaskHexDigits(text, from, end);
    }
}

// The letters that follow the backslash of an escape. A backslash before
// any other character is read as itself, so it is doubled only before these
// and before a character that is itself escaped.
bool EscapeLetter(QChar c)
{
    return c == u'\\' || c == u't' || c == u'n' || c == u'r' || c == u'x' || c == u'u';
}

// Characters that end a line or a column for some reader: the C0 and C1
// controls, DEL and the Unicode line and paragraph separators.
bool BreaksRecord(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
}

// A surrogate that is not half of a pair has no UTF-8 form: written as it
// is, it would read back as U+FFFD.
bool LoneSurrogate(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool Escaped(const QString& text, qsizetype i) { return BreaksRecord(text[i]) || LoneSurrogate(text, i); }

void AppendEscaped(QString& out, QChar c)
{
    switch (c.unicode()) {
    case u'\t': out += QStringLiteral("\\t"); return;
    case u'\n': out += QStringLiteral("\\n"); return;
    case u'\r': out += QStringLiteral("\\r"); return;
    default:
        out += c.unicode() <= 0xff ? QString::asprintf("\\x%02X", c.unicode()) : QString::asprintf("\\u%04X", c.unicode());
    }
}

} // namespace

QString RecordField(const QString& text)
{
    qsizetype i = 0;
    // Scans to the first unit that needs escaping or is a backslash; if there is none, the text is
    // returned as it is.
    while (i < text.size() && !Escaped(text, i) && text[i] != u'\\')
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Example: a backslash followed by the letter n becomes two backslashes and n, so a reader
        // cannot take it for a line end; a backslash before b stays single; a real tab becomes \t.
        if (Escaped(text, i))
            AppendEscaped(out, c);
        else if (c == u'\\' && i + 1 < text.size() && (EscapeLetter(text[i + 1]) || Escaped(text, i + 1)))
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

QString LoneSurrogatesEscaped(const QString& text)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!LoneSurrogate(text, i))
            continue;
        out += QStringView(text).mid(copied, i - copied);
        AppendEscaped(out, text[i]);
        copied = i + 1;
    }
    // copied only moves past a lone surrogate, so 0 means none was found.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

TaggedText SplitColorTag(const QString& text)
{
    for (const ColorTag& tag : kColorTags) {
        const QLatin1String t(tag.tag);
        if (text.startsWith(t))
            return {text.mid(t.size()), tag.color};
    }
    return {text, 0};
}

QString LineStamp(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d  ::: ", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

std::optional<QString> ReportFileLine(const ReportRecord& r, int debugLevel)
{
    if (NeverFiled(r.code))
        return std::nullopt;
    const QChar tab = u'\t';
    QString line = Num04(r.code) + tab + RecordTime(r.time) + tab + Num04(r.line) + tab + RecordField(r.command) + tab;
    // Events return before the debug-level test, so they are filed at any level; NeverFiled has
    // already dropped the unfiled codes.
    if (IsEvent(r.code)) {
        line += RecordField(r.name) + tab + QString::number(r.loop) + tab + QString::number(r.loopCount);
        if (WithPath(r.code))
            line += tab + RecordField(r.path);
        return line;
    }
    if (r.level > debugLevel)
        return std::nullopt;
    return line + FileDeviceWord(r.device) + tab + RecordField(r.params) + tab + RecordField(r.result);
}

std::optional<QString> ReportTabLine(const ReportRecord& r, int debugLevel)
{
    // Here the level applies to events and commands alike.
    if (r.level > debugLevel)
        return std::nullopt;
    QString line;
    if (ShowsAsEvent(r.code)) {
        line = RecordField(r.command) + QStringLiteral(" :: [NAME : ") + RecordField(r.name) + u']';
        // Loop text appears only for a positive loop, e.g. ", [LOOP : 2/5]".
        if (r.loop > 0)
            line += QStringLiteral(", [LOOP : %1/%2]").arg(r.loop).arg(r.loopCount);
        if (!r.path.isEmpty())
            line += QStringLiteral(", [PATH : ") + RecordField(r.path) + u']';
        return line;
    }
    line = (r.success ? QStringLiteral("SUCCESS") : QStringLiteral("FAIL")) + QStringLiteral(" :: ") + TabDeviceWord(r.device)
           + QStringLiteral(" : Line(") + Num04(r.line) + QStringLiteral(") : [COMMAND : ") + RecordField(r.command) + u']';
    if (!r.params.isEmpty())
        line += QStringLiteral(", [PARAM : ") + RecordField(r.params) + u']';
    if (!r.result.isEmpty())
        line += QStringLiteral(", [RETURN : ") + RecordField(r.result) + u']';
    return line;
}

ReportRecord MaskLoraKeys(const ReportRecord& record)
{
    ReportRecord out = record;
    // Only device 3 commands are masked; any other record comes back as an unchanged copy.
    if (record.device != 3 || IsEvent(record.code))
        return out;
    if (NamesLoraKey(out.params)) {
        const qsizetype bar = out.params.indexOf(u'|');
        // Everything after the first '|' is masked, e.g. "AppKey|00AB" becomes "AppKey|****";
        // without a '|' the params stay as they are.
        if (bar >= 0)
            MaskHexDigits(out.params, bar + 1);
        // A result such as "Device Empty" or "Error" stays readable.
        if (LooksLikeHexBytes(out.result))
            MaskHexDigits(out.result);
    }
    // Join-key masking runs on every device-3 command result, whatever key the params name.
    MaskJoinKey(out.result);
    return out;
}

QString LoopName(const QString& name, int index, int count)
{
    // Example: index 2 of 10 gives "<clean name>__0002-0010".
    return StoredPath::CleanPathPart(name) + QStringLiteral("__") + QString::asprintf("%04d-%04d", index, count);
}

QString RunStamp(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    // %02d keeps the year's four digits, so the stamp has fourteen digits.
    return QString::asprintf("%02d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

} // namespace OutputFormat
