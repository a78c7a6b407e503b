#include "terminal/filterfile.h"
#include "common/textcodec.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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

QString EscapedLine(const QString& text)
{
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

// The text of a line in the escaped form, its mark removed; a backslash that
// starts no escape is itself.
QString UnescapedText(QStringView escaped)
{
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

QByteArray FileBytes(const QString& content)
{
    // UTF-8; with its mark whenever a character is past ASCII, so that the
    // file reads back the same whatever the reading of unmarked bytes takes
    // them for. A lone surrogate has no UTF-8 form: it is written as a
    // replacement character.
    const bool ascii = std::all_of(content.begin(), content.end(), [](QChar c) { return c.unicode() < 0x80; });
    const StoredEncoding encoding = ascii ? StoredEncoding::Utf8 : StoredEncoding::Utf8Bom;
    if (const std::optional<QByteArray> bytes = EncodeStoredText(content, encoding))
        return *bytes;
    return StoredEncodingMark(StoredEncoding::Utf8Bom).toByteArray() + content.toUtf8();
}

} // namespace

QStringList LoadFilterTexts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts = DecodeStoredText(file.readAll()).split(QLatin1Char('\n'));
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast(); // after the last line end
    for (QString& text : texts) {
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (text.startsWith(kEscapedMark))
            text = UnescapedText(QStringView(text).sliced(1));
    }
    return texts;
}

bool SaveFilterTexts(const QString& path, const QStringList& texts)
{
    QString content;
    for (const QString& text : texts)
        content += (NeedsEscapedForm(text) ? EscapedLine(text) : text) + QLatin1String("\r\n");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(FileBytes(content));
    return file.commit();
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
