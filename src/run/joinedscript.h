#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

// The script's lines as one text, joined as the editor splits them, with
// the offset where each line starts.
struct JoinedScript {
    QString text;
    QList<qsizetype> starts;

    explicit JoinedScript(const QStringList& lines)
    {
        for (const QString& line : lines) {
            if (!starts.isEmpty())
                text += QLatin1Char('\n');
            starts.append(text.size());
            text += line;
        }
    }
    // The script line (from 1) of an offset; 0 for an empty script.
    int LineOf(qsizetype at) const { return int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()); }
};
