// A busy temporary folder costs the workbench nothing the user waits for:
// exec to ready for work, and Ctrl+F in the script editor to the Find
// dialog mapped (the dialog reads the settings profile, "Quibex Tool.ini"
// in the program folder, through short-lived copies in a temporary folder),
// each with TMPDIR an empty folder and TMPDIR a folder of 20,000 entries
// others left, side by side in the same run. Goal: busy within 1.1 times
// empty.
#include "../support/busytmpdir.h"
#include "../support/windowstart.h"
#include "../support/workbenchstart.h"

#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

void BM_StartWithABusyTmpdir(benchmark::State& state)
{
    static WatchedDisplay display;
    StartedFolder folder;
    if (!folder.Prepare(state, display))
        return;
    const TmpdirPair tmpdirs;
    TimeEmptyBesideBusy(state, tmpdirs, "the workbench never got ready", [&](bool busy) {
        const StartTimes quibex =
            StartToFirstFrame(display, QStringLiteral(QUIBEX_EXE), tmpdirs.With(folder.env, busy), ReadyForWork);
        return quibex.Ok() ? quibex.readyMs : -1;
    });
}
BENCHMARK(BM_StartWithABusyTmpdir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr uint32_t kKeyF = 0x66;        // X11 keysym of 'f'
constexpr uint32_t kKeyEscape = 0xff1b; // and of Escape

// A workbench ready for work with a script open in its editor, in a
// program folder of its own whose profile holds the last search, started
// with one of the two TMPDIRs.
struct WorkbenchWithScript {
    StartedFolder folder;
    QProcess process;
    xcb_window_t window = XCB_WINDOW_NONE;

    ~WorkbenchWithScript() { EndProgram(process); }

    bool Start(benchmark::State& state, WatchedDisplay& display, const TmpdirPair& tmpdirs, bool busy)
    {
        if (!folder.Prepare(state, display))
            return false;
        folder.home.write(QStringLiteral("Quibex Tool.ini"),
                          "[KxEdit]\r\nFind\\FindWhat=Touch\r\nFind\\MatchCase=0\r\nFind\\WholeWord=0\r\n");
        folder.home.write(QStringLiteral("TestSuite/Script/Find.kx"), "M.Touch(\"id/ok\", 1);\r\nSetWait(100);\r\n");
        const StartTimes times =
            StartWindow(display, process, QStringLiteral(QUIBEX_EXE),
                        {QStringLiteral("--open"), folder.home.file(QStringLiteral("TestSuite/Script/Find.kx"))},
                        tmpdirs.With(folder.env, busy), ReadyForWork);
        window = times.window;
        return times.readyMs >= 0;
    }

    // Ctrl+F in the window to the Find dialog mapped, in ms, the dialog
    // then closed with Escape; -1 when it did not come or did not go.
    double FindDialogMs(WatchedDisplay& display)
    {
        // The window is raised and takes the keyboard first, and has
        // settled when the key comes: what that repaints is not the dialog's.
        display.watcher.Focus(window);
        QThread::msleep(300);
        display.watcher.Drain();
        QElapsedTimer clock;
        clock.start();
        if (!display.watcher.PressKey(window, kKeyF, XCB_MOD_MASK_CONTROL) || !display.watcher.WaitForMap(clock, 30000))
            return -1;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const xcb_window_t dialog = display.watcher.Mapped();
        display.watcher.Focus(dialog);
        display.watcher.PressKey(dialog, kKeyEscape);
        return display.watcher.WaitForUnmap(clock, 30000) ? ms : -1;
    }
};

// The two workbenches, one with each TMPDIR, run side by side; each
// round opens the Find dialog in both.
void BM_FindDialogWithABusyTmpdir(benchmark::State& state)
{
    static WatchedDisplay display;
    const TmpdirPair tmpdirs;
    WorkbenchWithScript empty, busy;
    if (!empty.Start(state, display, tmpdirs, false) || !busy.Start(state, display, tmpdirs, true)) {
        if (!state.error_occurred())
            state.SkipWithError("the workbench with the script never got ready");
        return;
    }
    TimeEmptyBesideBusy(state, tmpdirs, "Ctrl+F brought no Find dialog, or Escape did not close it",
                        [&](bool isBusy) { return (isBusy ? busy : empty).FindDialogMs(display); });
}
BENCHMARK(BM_FindDialogWithABusyTmpdir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
