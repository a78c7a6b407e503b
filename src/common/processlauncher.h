#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Starts outside programs with an argument list (never through a shell) and
// waits for them with a bound. A program that outlives the wait keeps
// running; it is reaped in the background when it ends. Once outside waits
// are abandoned (OutsideWaits) no wait goes on and no program starts.
struct ProcessResult {
    bool started = false;  // the program could be started
    bool finished = false; // it ended within the wait
    int exitCode = -1;     // its exit status when it ended normally, else -1
    QByteArray output;     // standard output (and error) when captured
};

struct ProcessOptions {
    int timeoutMs = 10000;        // < 0: wait without limit
    bool captureOutput = false;   // read stdout and stderr while it runs
    qsizetype maxOutput = 1 << 20; // bytes kept of the captured output
    QString workingFolder;        // empty: the caller's
};

ProcessResult RunProgram(const QString& program, const QStringList& args, const ProcessOptions& options);

// A file name as a program's operand: one that starts with "-" is given as
// "./-name" (the same file) so the program never reads it as an option.
QString FileOperand(const QString& path);
