#pragma once
#include <QString>

// The diagnostic trace. Each text goes to the debug output (the logging
// category "quibex.trace", off unless enabled through QT_LOGGING_RULES) and,
// when a console is listening, to it: a Unix datagram socket named
// "Message Console Manager" in the user's runtime folder receives texts of
// up to 256 characters as one datagram: at most 255 characters and the
// terminator. The socket must be the user's own and open to no one else,
// in a folder open to no one else; otherwise nothing is sent, so another
// local user can never read the trace. While no console is there, its place
// is looked at once a second, so one started later is heard within the
// second. Texts are cut at 1023 bytes;
// callers pass outside text as an argument, never as the format.
void ConsoleTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While one is alive on a thread, that thread's texts share one look for
// the console, taken at the first of them: a burst of texts (one turn of
// datagrams) pays for one. Bursts may nest.
class ConsoleTraceBurst {
public:
    ConsoleTraceBurst();
    ~ConsoleTraceBurst();
    ConsoleTraceBurst(const ConsoleTraceBurst&) = delete;
    ConsoleTraceBurst& operator=(const ConsoleTraceBurst&) = delete;
};

inline constexpr const char* kTraceConsoleName = "Message Console Manager";
