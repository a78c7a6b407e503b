// What the user waits for when starting the workbench: from exec to the
// main window mapped on an X display, side by side with a bare Qt main
// window (menu, tool bar, status bar, text editor) started the same way in
// the same run. Both start on one private Xvfb; each round starts the bare
// window and then the workbench, so both see the same machine load.
#include "support/tempprogramfolder.h"
#include "support/xvfbserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

// Watches the display's root window for top-level windows being mapped.
class MapWatcher {
public:
    explicit MapWatcher(const QString& display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }
    bool Ok() const { return m_ok; }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            free(event);
    }

    // Waits for a top-level window (not a pop-up) to be mapped.
    bool WaitForMap(int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                                    && !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                free(event);
                if (mapped)
                    return true;
            }
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
        return false;
    }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_ok = false;
};

struct Display {
    XvfbServer xvfb{QStringLiteral("1280x860x24")};
    MapWatcher watcher{xvfb.Display()};
};

// Starts `program`, answers the milliseconds until its window is mapped
// (negative when it never was), then ends it with SIGTERM.
double StartToMapped(Display& display, const QString& program, const QProcessEnvironment& env)
{
    display.watcher.Drain();
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    process.start(program, {});
    const bool mapped = display.watcher.WaitForMap(60000);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished(5000);
    return mapped ? ms : -1.0;
}

void BM_StartToWindowMapped(benchmark::State& state)
{
    static Display display;
    if (display.xvfb.Display().isEmpty() || !display.watcher.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    TempProgramFolder home;
    QTemporaryDir data;
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display.xvfb.Display());
    env.insert(QStringLiteral("QUIBEX_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("ANDROID_ADB_SERVER_PORT"), QStringLiteral("5999"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The folder a user starts on: made by an earlier start.
    if (StartToMapped(display, QStringLiteral(QUIBEX_EXE), env) < 0) {
        state.SkipWithError("the workbench window was never mapped");
        return;
    }

    double bareTotal = 0;
    double quibexTotal = 0;
    for (auto _ : state) {
        const double bare = StartToMapped(display, QStringLiteral(BARE_WINDOW_EXE), env);
        const double quibex = StartToMapped(display, QStringLiteral(QUIBEX_EXE), env);
        if (bare < 0 || quibex < 0) {
            state.SkipWithError("a window was never mapped");
            return;
        }
        state.SetIterationTime(quibex / 1000.0);
        bareTotal += bare;
        quibexTotal += quibex;
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bareTotal / n;
    state.counters["quibex_ms"] = quibexTotal / n;
    state.counters["ratio"] = quibexTotal / bareTotal;
}
BENCHMARK(BM_StartToWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
