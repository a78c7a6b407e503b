#pragma once
#include <QString>
#include <QStringList>

// What the program's arguments ask for. A file named on the command line is
// opened and, when typed by a user, run; the desktop association passes
// "--open" first so a file opened from the desktop is only opened.
struct CommandLineRequest {
    bool autoRun = false;
    bool plan = false;
    bool script = false;
    QString path;
};

// Arguments after the program's name. A name containing ".KX" (any case)
// is a script, else one containing ".PLAN" a plan; anything else asks for
// nothing.
CommandLineRequest ParseRunCommandLine(const QStringList& args);

// Fills the worker's command-line record (flags only: the path stays with
// the window).
void PublishCommandLine(const CommandLineRequest& request);

constexpr const char* kOpenOnlyFlag = "--open";
