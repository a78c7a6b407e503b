#include "iface/ifslog.h"

#include "common/consoletrace.h"
#include "output/outputwnd.h"

#include <QMutex>

namespace {
QMutex g_sinkLock;
IfsLineSink g_sink;
} // namespace

void IfsAddLogLine(const QString& line)
{
    // The worker's progress in the trace too, in order with its boxes.
    ConsoleTrace("%s\n", line.toUtf8().constData());
    IfsLineSink sink;
    {
        QMutexLocker lock(&g_sinkLock);
        sink = g_sink;
    }
    if (sink)
        sink(TAB_LOG_REPORT, line);
    else
        COutputWnd::AddLogLine(TAB_LOG_REPORT, line);
}

void SetIfsLineSink(IfsLineSink sink)
{
    QMutexLocker lock(&g_sinkLock);
    g_sink = std::move(sink);
}
