#pragma once
#include <QProcess>
#include <signal.h>

// Sends SIGTERM to a started process only: a process that never started
// has the id 0, and kill(0, ...) would end the whole test run's group.
inline void SendTerm(const QProcess& process)
{
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
}
