// A busy temporary folder costs Sorbequint's start nothing the user waits
// for: exec of the real program on a private Xvfb to its window drawn whole
// and its port (a pseudo-terminal) open, with TMPDIR an empty folder and
// TMPDIR a folder of 20,000 entries others left, side by side in the same
// run. The start reads the profile through short-lived copies in a
// temporary folder and looks for old texts kept by saves cut short. Goal:
// busy within 1.1 times empty.
#include "../support/busytmpdir.h"
#include "../support/windowstart.h"
#include "terminal/programfixture.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_SorbequintStartWithABusyTmpdir(benchmark::State& state)
{
    static WatchedDisplay display;
    if (!display.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    PtyPeer peer;
    if (!peer.IsOpen()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    QTemporaryDir config;
    PrepareProfile(config, peer);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.xvfb.Display());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const TmpdirPair tmpdirs;
    TimeEmptyBesideBusy(state, tmpdirs, "Sorbequint never drew its window or opened its port", [&](bool busy) {
        const StartTimes sorbequint =
            StartToFirstFrame(display, QStringLiteral(SORBEQUINT_PROGRAM), tmpdirs.With(env, busy),
                              [&](qint64 pid) { return Holds(pid, peer.Device()); });
        return sorbequint.Ok() ? sorbequint.readyMs : -1;
    });
}
BENCHMARK(BM_SorbequintStartWithABusyTmpdir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
