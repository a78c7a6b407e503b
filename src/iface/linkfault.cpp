/*
 * Keeps one failure cause per thread, so requests on different threads never see each other's
 * cause.
 */
#include "iface/linkfault.h"

namespace linkfault {

namespace {
thread_local QByteArray t_cause;
}

void Clear() { t_cause.clear(); }

void Note(const QByteArray& cause)
{
    if (t_cause.isEmpty())
        t_cause = cause;
}

QByteArray Cause() { return t_cause; }

void Restore(const QByteArray& cause) { t_cause = cause; }

} // namespace linkfault
