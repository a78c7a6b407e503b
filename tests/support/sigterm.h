#pragma once
#include <QProcess>
#include <signal.h>

// Sends a signal to a started process only: a process that never started
// has the id 0, and kill(0, ...) would end the whole test run's group.
inline void SendSignal(const QProcess& process, int signal)
{
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(pid_t(pid), signal);
}

inline void SendTerm(const QProcess& process) { SendSignal(process, SIGTERM); }
