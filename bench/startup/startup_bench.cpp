// What the user waits for when starting the workbench: from exec to the
// main window mapped on an X display, side by side with a bare Qt main
// window (menu, tool bar, status bar, text editor) started the same way in
// the same run, and from exec to the first frame of the whole window (the
// mapped window's every pixel drawn once, as the X server's damage reports
// tell), and for the workbench on to its being ready for work (the start
// work that follows the first frame done). Both start on one private Xvfb;
// each round starts the bare window and then the workbench, so both see the
// same machine load.
#include "../support/windowstart.h"
#include "../support/workbenchstart.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void BM_StartToWindowMapped(benchmark::State& state)
{
    static WatchedDisplay display;
    StartedFolder folder;
    if (!folder.Prepare(state, display))
        return;
    const QProcessEnvironment& env = folder.env;

    StartTimes bareTotal{0, 0};
    StartTimes quibexTotal{0, 0, 0};
    for (auto _ : state) {
        const StartTimes bare = StartToFirstFrame(display, QStringLiteral(BARE_WINDOW_EXE), env);
        const StartTimes quibex = StartToFirstFrame(display, QStringLiteral(QUIBEX_EXE), env, ReadyForWork);
        if (!bare.Ok() || !quibex.Ok() || quibex.readyMs < 0) {
            state.SkipWithError("a window was never mapped and drawn, or the workbench never got ready");
            return;
        }
        state.SetIterationTime(quibex.mappedMs / 1000.0);
        bareTotal.mappedMs += bare.mappedMs;
        bareTotal.firstFrameMs += bare.firstFrameMs;
        quibexTotal.mappedMs += quibex.mappedMs;
        quibexTotal.firstFrameMs += quibex.firstFrameMs;
        quibexTotal.readyMs += quibex.readyMs;
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareTotal.mappedMs / n;
    state.counters["quibex_ms"] = quibexTotal.mappedMs / n;
    state.counters["ratio"] = quibexTotal.mappedMs / bareTotal.mappedMs;
    state.counters["bare_frame_ms"] = bareTotal.firstFrameMs / n;
    state.counters["quibex_frame_ms"] = quibexTotal.firstFrameMs / n;
    state.counters["frame_ratio"] = quibexTotal.firstFrameMs / bareTotal.firstFrameMs;
    state.counters["quibex_ready_ms"] = quibexTotal.readyMs / n;
}
BENCHMARK(BM_StartToWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Start to ready for work with an option file of the given size in MB (a
// long history of comment lines before the settings): the time per MB
// stays the same from 5 to 50 MB when the file is read once, linearly.
void BM_StartWithALargeOptionFile(benchmark::State& state)
{
    static WatchedDisplay display;
    StartedFolder folder;
    if (!folder.Prepare(state, display))
        return;
    const TempProgramFolder& home = folder.home;
    const QProcessEnvironment& env = folder.env;
    const QByteArray note = "; a note from a long history of settings\r\n";
    QByteArray options = note.repeated(int(state.range(0) * 1024 * 1024 / note.size()));
    QFile current(home.file(QStringLiteral("Quibex_Option.ini")));
    if (!current.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the first start wrote no option file");
        return;
    }
    options += current.readAll();
    current.close();
    home.write(QStringLiteral("Quibex_Option.ini"), options);
    double readyTotal = 0;
    for (auto _ : state) {
        const StartTimes quibex = StartToFirstFrame(display, QStringLiteral(QUIBEX_EXE), env, ReadyForWork);
        if (!quibex.Ok() || quibex.readyMs < 0) {
            state.SkipWithError("the workbench never got ready");
            return;
        }
        state.SetIterationTime(quibex.readyMs / 1000.0);
        readyTotal += quibex.readyMs;
    }
    state.counters["ready_ms"] = readyTotal / double(state.iterations());
    state.counters["ms_per_MB"] = readyTotal / double(state.iterations()) / double(state.range(0));
}
BENCHMARK(BM_StartWithALargeOptionFile)->Arg(5)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
