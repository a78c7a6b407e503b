#include "requestlog.h"

#include "textlines.h"

namespace qbsim {

bool RequestLog::Open(const QString& path, QString* error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = QStringLiteral("cannot open log %1: %2").arg(path, m_file.errorString());
        return false;
    }
    return true;
}

void RequestLog::Write(const QString& handset, const QString& kind, const QByteArray& text)
{
    if (!m_file.isOpen())
        return;
    m_file.write(FormatLogLine(handset, kind, text).toUtf8() + '\n');
    m_file.flush();
}

QString FormatLogLine(const QString& handset, const QString& kind, const QByteArray& text)
{
    return handset + QLatin1Char(' ') + kind + QLatin1Char(' ') + EscapeForLog(text);
}

bool ParseLogLine(const QString& line, LogEntry* entry)
{
    const int first = line.indexOf(QLatin1Char(' '));
    const int second = first < 0 ? -1 : line.indexOf(QLatin1Char(' '), first + 1);
    if (first <= 0 || second < 0)
        return false;
    entry->handset = line.left(first);
    entry->kind = line.mid(first + 1, second - first - 1);
    entry->text = UnescapeLog(line.mid(second + 1));
    return true;
}

} // namespace qbsim
