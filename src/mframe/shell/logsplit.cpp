/*
 * Splits a raw log chunk into UTF-8 lines, keeping only those that contain a non-empty filter.
 */
#include "logsplit.h"


QStringList SplitLogChunk(const char* text, int length, const QString& filter)
{
    QStringList lines;
    if (!text || length <= 0)
        return lines;
    // Example: 6144 bytes are cut to 6142, while 6143 bytes are kept whole.
    if (length >= kLogChunkLimit)
        length = kLogChunkCut;
    const QByteArray chunk = QByteArray::fromRawData(text, length);
    qsizetype from = 0;
    while (from < chunk.size()) {
        qsizetype end = chunk.indexOf('\n', from);
        if (end < 0)
            end = chunk.size();
        const QString line = QString::fromUtf8(chunk.constData() + from, end - from);
        if (filter.isEmpty() || line.contains(filter, Qt::CaseSensitive))
            lines << line;
        // A trailing newline ends the loop without an empty last line; an empty line between two
        // newlines is kept.
        from = end + 1;
    }
    return lines;
}
