#include "mframe/outputwnd.h"
#include "common/consoletrace.h"

// Minimal entry points until the output pane and run log are in place.
void COutputWnd::AddLogLine(int tab, const QString& line)
{
    ConsoleTrace("[tab %d] %s\n", tab, line.toUtf8().constData());
}

void COutputWnd::Report(int, const ReportRecord&)
{
}
