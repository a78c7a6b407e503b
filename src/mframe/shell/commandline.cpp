/*
 * Turns the program's arguments into a CommandLineRequest and copies it into the global
 * g_CommandLineRun record.
 */
#include "commandline.h"

#include "iface/ifsmain.h"

CommandLineRequest ParseRunCommandLine(const QStringList& args)
{
    CommandLineRequest r;
    QStringList rest = args;
    // e.g. ["--open", "x.PLAN"] gives plan with autoRun false, and ["a.kx"] gives script with
    // autoRun true; only the first remaining argument is examined.
    const bool openOnly = !rest.isEmpty() && rest.front() == QLatin1String(kOpenOnlyFlag);
    if (openOnly)
        rest.removeFirst();
    if (rest.isEmpty())
        return r;
    const QString upper = rest.front().toUpper();
    if (upper.contains(QLatin1String(".KX")))
        r.script = true;
    else if (upper.contains(QLatin1String(".PLAN")))
        r.plan = true;
    else
        return r;
    r.autoRun = !openOnly;
    r.path = rest.front();
    return r;
}

void PublishCommandLine(const CommandLineRequest& request)
{
    // The script and plan flags are published only for a run request; an open-only request leaves
    // both false.
    g_CommandLineRun.bScript = request.script && request.autoRun;
    g_CommandLineRun.bPlan = request.plan && request.autoRun;
    g_CommandLineRun.szPath = request.path;
    g_CommandLineRun.bAutoRun = request.autoRun;
}
