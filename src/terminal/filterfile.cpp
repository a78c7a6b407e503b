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

QStringList LoadFilterTexts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts = DecodeStoredText(file.readAll()).split(QLatin1Char('\n'));
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast(); // after the last line end
    for (QString& text : texts)
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
    return texts;
}

bool SaveFilterTexts(const QString& path, const QStringList& texts)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // CR LF after each: a text that ends in a carriage return keeps it,
    // since the load takes one CR before the LF as the line end.
    for (const QString& text : texts)
        file.write(text.toUtf8() + "\r\n");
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
