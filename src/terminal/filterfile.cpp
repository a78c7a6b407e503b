#include "terminal/filterfile.h"
#include "common/textcodec.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString FilterFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/folquette/Sorbequint/sorbequint.ini");
}

namespace {

// Whether the backslash at text[i] must be written doubled: when the
// character after it would read with it as an escape.
bool BackslashNeedsEscape(const QString& text, qsizetype i)
{
    if (i + 1 >= text.size())
        return false;
    const QChar next = text[i + 1];
    return next == QLatin1Char('\\') || next == QLatin1Char('r') || next == QLatin1Char('n')
           || next == QLatin1Char('\r') || next == QLatin1Char('\n');
}

QString EscapedFilterText(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c == QLatin1Char('\\') && BackslashNeedsEscape(text, i))
            line += QLatin1String("\\\\");
        else
            line += c;
    }
    return line;
}

QString UnescapedFilterText(const QString& line)
{
    if (!line.contains(QLatin1Char('\\')))
        return line;
    QString text;
    text.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        if (c == QLatin1Char('\\') && (next == QLatin1Char('\\') || next == QLatin1Char('r') || next == QLatin1Char('n'))) {
            text += next == QLatin1Char('r') ? QLatin1Char('\r') : next == QLatin1Char('n') ? QLatin1Char('\n') : next;
            ++i;
        } else {
            text += c;
        }
    }
    return text;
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
        text = UnescapedFilterText(text);
    }
    return texts;
}

bool SaveFilterTexts(const QString& path, const QStringList& texts)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& text : texts)
        file.write(EscapedFilterText(text).toUtf8() + "\r\n");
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
