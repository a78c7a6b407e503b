#include "terminal/filterfile.h"
#include <QStandardPaths>
#include <algorithm>
#include <iterator>
#include <utility>

QString FilterFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/folquette/Sorbequint/sorbequint.ini");
}

namespace {

// The first character of a line in the escaped form: a noncharacter, which
// text typed or pasted into a filter does not hold and a file written in
// CP949 cannot hold, so no file of the plain form starts a line with it.
constexpr QChar kEscapedMark(0xFDD0);

// A text with a line break, one that starts with the mark, and one that
// starts with U+FEFF (which, first in the file, would read as UTF-8's mark).
bool NeedsEscapedForm(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.startsWith(kEscapedMark)
           || text.startsWith(QChar(0xFEFF));
}

// The escapes of the escaped form: the letter after a backslash and the
// character it stands for.
constexpr std::pair<char16_t, char16_t> kEscapes[] = {{u'r', u'\r'}, {u'n', u'\n'}, {u'\\', u'\\'}};

// The line that holds a text: the text itself, or its escaped form.
QString StoredForm(const QString& text)
{
    if (!NeedsEscapedForm(text))
        return text;
    QString line(kEscapedMark);
    line.reserve(text.size() + 8);
    for (const QChar c : text) {
        const auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                         [c](const auto& e) { return e.second == c.unicode(); });
        if (escape != std::end(kEscapes))
            line += QLatin1Char('\\') + QChar(escape->first);
        else
            line += c;
    }
    return line;
}

// The text a line holds; a backslash that starts no escape is itself.
QString TextOfLine(const QString& line)
{
    if (!line.startsWith(kEscapedMark))
        return line;
    const QStringView escaped = QStringView(line).sliced(1);
    QString text;
    text.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const char16_t next = i + 1 < escaped.size() ? escaped[i + 1].unicode() : 0;
        const auto escape = std::find_if(std::begin(kEscapes), std::end(kEscapes),
                                         [next](const auto& e) { return e.first == next; });
        if (escaped[i] == QLatin1Char('\\') && escape != std::end(kEscapes)) {
            text += QChar(escape->second);
            ++i;
        } else {
            text += escaped[i];
        }
    }
    return text;
}

std::optional<StoredEncoding> ReadingOf(const QByteArray& bytes)
{
    const std::optional<StoredEncoding> stored = StoredEncodingOf(bytes);
    if (stored && (IsUtf16(*stored) || *stored == StoredEncoding::Utf8Bom))
        return stored;
    if (IsValidUtf8(bytes))
        return StoredEncoding::Utf8;
    if (DecodeStoredFileAs(bytes, StoredEncoding::Cp949))
        return StoredEncoding::Cp949;
    return std::nullopt;
}

// The encoding of the lines after the mark; CP949 for bytes of no encoding.
StoredEncoding LineEncoding(std::optional<StoredEncoding> reading)
{
    switch (reading.value_or(StoredEncoding::Cp949)) {
    case StoredEncoding::Utf8Bom: return StoredEncoding::Utf8;
    case StoredEncoding::Utf16LeBom: return StoredEncoding::Utf16Le;
    case StoredEncoding::Utf16BeBom: return StoredEncoding::Utf16Be;
    default: return reading.value_or(StoredEncoding::Cp949);
    }
}

QByteArrayView MarkOf(std::optional<StoredEncoding> reading)
{
    return reading ? StoredEncodingMark(*reading) : QByteArrayView();
}

// Text in the encoding of lines; UTF-8 takes every text (a lone surrogate
// becomes a replacement character).
std::optional<QByteArray> Encoded(const QString& text, StoredEncoding encoding)
{
    return encoding == StoredEncoding::Utf8 ? std::optional(text.toUtf8()) : EncodeStoredTextIn(text, encoding);
}

QString LineEndText(LineEnd end)
{
    return end == LineEnd::CrLf ? QStringLiteral("\r\n") : end == LineEnd::Lf ? QStringLiteral("\n") : QString();
}

// The line end new lines get: that of the last line that has one.
LineEnd UsualLineEnd(const FilterFile& file)
{
    const auto ended = std::find_if(file.lines.rbegin(), file.lines.rend(),
                                    [](const FilterLine& line) { return line.end != LineEnd::None; });
    return ended == file.lines.rend() ? LineEnd::CrLf : ended->end;
}

// The bytes of `lines` in `reading`: lines of `file` that keep their text
// as their bytes when `keepBytes`, all others from their text. nullopt when
// a text has no form in the encoding.
std::optional<QByteArray> Compose(const FilterFile& file, const std::vector<LineToWrite>& lines,
                                  std::optional<StoredEncoding> reading, bool keepBytes)
{
    const StoredEncoding encoding = LineEncoding(reading);
    const LineEnd usual = UsualLineEnd(file);
    QByteArray out = MarkOf(reading).toByteArray();
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        const FilterLine* source = lines[i].line >= 0 ? &file.lines[lines[i].line] : nullptr;
        LineEnd end = source ? source->end : usual;
        if (end == LineEnd::None && !last)
            end = usual;
        std::optional<QByteArray> bytes;
        if (keepBytes && source && source->text == lines[i].text)
            bytes = source->bytes + (end == source->end ? QByteArray() : Encoded(LineEndText(end), encoding).value_or(""));
        else
            bytes = Encoded(StoredForm(lines[i].text) + LineEndText(end), encoding);
        if (!bytes)
            return std::nullopt;
        out += *bytes;
    }
    return out;
}

} // namespace

QStringList FilterFile::Texts() const
{
    QStringList texts;
    for (const FilterLine& line : lines)
        texts << line.text;
    return texts;
}

FilterFile ReadFilterFile(const QByteArray& bytes)
{
    FilterFile file;
    file.encoding = ReadingOf(bytes);
    const StoredEncoding encoding = LineEncoding(file.encoding);
    const QByteArray lf = Encoded(QStringLiteral("\n"), encoding).value_or("\n");
    const QByteArray cr = Encoded(QStringLiteral("\r"), encoding).value_or("\r");
    const qsizetype unit = lf.size(); // UTF-16 is split at whole units only
    const QByteArrayView all(bytes);
    qsizetype from = MarkOf(file.encoding).size();
    while (from < all.size()) {
        qsizetype at = all.indexOf(lf, from);
        while (at >= 0 && (at - from) % unit != 0)
            at = all.indexOf(lf, at + 1);
        FilterLine line;
        QByteArrayView content = all.sliced(from, (at < 0 ? all.size() : at) - from);
        if (at >= 0) {
            line.end = content.endsWith(cr) ? LineEnd::CrLf : LineEnd::Lf;
            if (line.end == LineEnd::CrLf)
                content.chop(unit);
        }
        const qsizetype next = at < 0 ? all.size() : at + unit;
        line.bytes = all.sliced(from, next - from).toByteArray();
        const QByteArray contentBytes = content.toByteArray();
        line.text = TextOfLine(DecodeStoredFileAs(contentBytes, encoding).value_or(DecodeCp949(contentBytes)));
        file.lines.push_back(std::move(line));
        from = next;
    }
    return file;
}

QByteArray FilterFileBytes(const FilterFile& file, const std::vector<LineToWrite>& lines)
{
    QStringList texts;
    for (const LineToWrite& line : lines)
        texts << line.text;
    if (const std::optional<QByteArray> bytes = Compose(file, lines, file.encoding, true))
        if (ReadFilterFile(*bytes).Texts() == texts)
            return *bytes;
    return *Compose(file, lines, StoredEncoding::Utf8Bom, false);
}

std::vector<bool> TicksFromFlag(uint32_t flag, int rows)
{
    std::vector<bool> ticks(std::max(0, rows), false);
    for (int i = 0; i < rows && i < 32; ++i)
        ticks[i] = (flag >> (31 - i)) & 1u;
    return ticks;
}

uint32_t FlagFromTicks(const std::vector<bool>& ticks)
{
    uint32_t flag = 0;
    for (size_t i = 0; i < ticks.size() && i < 32; ++i)
        if (ticks[i])
            flag |= 1u << (31 - i);
    return flag;
}
