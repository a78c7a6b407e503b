/*
 * Appends one escaped line per handset request to a log file and, once armed by PullAt, ends the
 * whole process at a chosen request to act like a pulled cable. Write logs the line before it
 * counts down, so the request that triggers the exit is still in the log. FormatLogLine and
 * ParseLogLine are inverses: the handset and kind are the first two blank-separated words, and the
 * rest is the escaped text.
 */
#include "requestlog.h"

#include "textlines.h"

#include <QStringList>
#include <thread>
#include <unistd.h>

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
    if (m_file.isOpen()) {
        m_file.write(FormatLogLine(handset, kind, text).toUtf8() + '\n');
        // Flushes after every line so the lines survive ::_exit, which skips destructors and
        // normal cleanup.
        m_file.flush();
    }
    static const QStringList requests{QStringLiteral("shell"), QStringLiteral("sync"), QStringLiteral("framebuffer"),
                                      QStringLiteral("agent"), QStringLiteral("vsr")};
    // Only request kinds count toward the pull. Transport, console and other kinds are logged but
    // never trigger it.
    if (m_pullIn > 0 && requests.contains(kind) && --m_pullIn == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(m_pullDelayMs));
        ::_exit(0); // every connection drops, as when the cable goes
    }
}

void RequestLog::PullAt(int n, int delayMs)
{
    m_pullIn = n;
    m_pullDelayMs = delayMs;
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
