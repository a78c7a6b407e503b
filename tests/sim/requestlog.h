#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The simulator's request log: one line per request, "<handset> <kind>
// <text>", the text escaped so it stays on its line (see EscapeForLog).
// Kinds: shell (the command), sync (request id and path; "DONE <path>
// <size>" when a SEND ends), framebuffer, agent and vsr (the request bytes
// as they came, line end included: "version\n\0", "LIST\n"),
// open-refused (a service the handset does not offer right now),
// transport, console, control, process ("qoragent <pid> ended" when a
// killed agent that lingered ends).
namespace qbsim {

struct LogEntry {
    QString handset;
    QString kind;
    QByteArray text;  // unescaped
};

class RequestLog {
public:
    bool Open(const QString& path, QString* error);
    void Write(const QString& handset, const QString& kind, const QByteArray& text);
    // The simulator ends on the n-th handset request from now (shell, sync,
    // framebuffer, agent, vsr; either handset), `delayMs` after it came and
    // before it is answered: both handsets pulled with that request in flight.
    void PullAt(int n, int delayMs);

private:
    QFile m_file;
    int m_pullIn = 0; // requests until the pull; 0: none armed
    int m_pullDelayMs = 0;
};

QString FormatLogLine(const QString& handset, const QString& kind, const QByteArray& text);
bool ParseLogLine(const QString& line, LogEntry* entry);

} // namespace qbsim
