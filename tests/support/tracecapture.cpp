/*
 * Collects messages of the quibex.trace category into one list shared by every TraceCapture,
 * guarded by a mutex because messages may arrive from any thread. The constructor clears the list,
 * enables the category's debug output and installs the handler. The destructor puts back the
 * previous handler and clears the filter rules.
 */
#include "support/tracecapture.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <mutex>

namespace {
std::mutex g_traceLock;
QStringList g_traces;
} // namespace

TraceCapture::TraceCapture()
{
    {
        std::lock_guard<std::mutex> lock(g_traceLock);
        g_traces.clear();
    }
    QLoggingCategory::setFilterRules(QStringLiteral("quibex.trace.debug=true"));
    m_previous = qInstallMessageHandler(&TraceCapture::Handler);
}

TraceCapture::~TraceCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

void TraceCapture::Handler(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // Messages of other categories are dropped, not passed to the previous handler.
    if (context.category && QByteArray(context.category) == "quibex.trace") {
        std::lock_guard<std::mutex> lock(g_traceLock);
        g_traces << message;
    }
}

QStringList TraceCapture::Lines() const
{
    std::lock_guard<std::mutex> lock(g_traceLock);
    return g_traces;
}

bool TraceCapture::Contains(const QString& text) const
{
    for (const QString& line : Lines())
        if (line.contains(text))
            return true;
    return false;
}
