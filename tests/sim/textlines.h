#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Small text helpers of the simulated handset's line protocols and shell.
namespace qbsim {

// Takes one request line (up to the first line feed) off the front of
// `buffer`; a carriage return before the line feed is dropped. Answers
// false while no line feed has arrived.
bool TakeRequestLine(QByteArray& buffer, QByteArray* line);

// One log line per request: control bytes and the backslash written as
// escapes (\n, \r, \t, \0, \\, \xNN) so a request never spans two lines.
QString EscapeForLog(const QByteArray& bytes);
QByteArray UnescapeLog(const QString& text);

// Splits a handset shell command into words as a POSIX shell would for the
// simple commands we serve: blanks separate, '...' and "..." quote, a
// backslash escapes the next character. Answers false for an unclosed quote.
bool SplitShellWords(const QString& command, QStringList* words);

} // namespace qbsim
