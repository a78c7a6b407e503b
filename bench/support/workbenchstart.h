#pragma once
// The workbench started on a private X display from a program folder an
// earlier start made. QUIBEX_EXE names the program.
#include "support/tempprogramfolder.h"
#include "windowstart.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Ready for work: the start work after the first frame has started the
// worker and the script host, which loads the script engine as it starts.
inline bool ReadyForWork(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libquibex_scriptengine");
}

// A program folder made by an earlier start, as a user starts on it.
struct StartedFolder {
    TempProgramFolder home;
    QTemporaryDir data;
    QTemporaryDir runtime;
    QProcessEnvironment env;

    // False, with the state told why, when no window could be started.
    bool Prepare(benchmark::State& state, WatchedDisplay& display)
    {
        if (!display.Ok()) {
            state.SkipWithError("Xvfb did not start");
            return false;
        }
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display.xvfb.Display());
        env.insert(QStringLiteral("QUIBEX_HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("ANDROID_ADB_SERVER_PORT"), QStringLiteral("5999"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!StartToFirstFrame(display, QStringLiteral(QUIBEX_EXE), env).Ok()) {
            state.SkipWithError("the workbench window was never mapped and drawn");
            return false;
        }
        return true;
    }
};
