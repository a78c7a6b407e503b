#pragma once
#include <QString>

// The diagnostic trace. Each text goes to the debug output (the logging
// category "quibex.trace", off unless enabled through QT_LOGGING_RULES) and,
// when a console is listening, to it: a Unix datagram socket in the abstract
// namespace named "Message Console Manager" receives texts of up to 256
// characters as one datagram: at most 255 characters and the terminator. Texts are cut at 1023 bytes; callers pass outside text as an
// argument, never as the format.
void ConsoleTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The console's socket name (without the leading NUL of the abstract namespace).
inline constexpr const char* kTraceConsoleName = "Message Console Manager";
