// What the user waits for when starting the workbench: from exec to the
// main window mapped on an X display, side by side with a bare Qt main
// window (menu, tool bar, status bar, text editor) started the same way in
// the same run, and from exec to the first frame of the whole window (the
// mapped window's every pixel drawn once, as the X server's damage reports
// tell), and for the workbench on to its being ready for work (the start
// work that follows the first frame done). Both start on one private Xvfb;
// each round starts the bare window and then the workbench, so both see the
// same machine load.
#include "support/sigterm.h"
#include "support/tempprogramfolder.h"
#include "support/xvfbserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <csignal>
#include <functional>
#include <cstdlib>
#include <memory>

namespace {

// Watches the display's root window for top-level windows being mapped and
// then drawn: every top-level window gets a damage object when it is
// created, so no drawing after the map goes unseen.
class WindowWatcher {
public:
    explicit WindowWatcher(const QString& display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        m_damageNotify = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
        free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~WindowWatcher() { xcb_disconnect(m_connection); }
    bool Ok() const { return m_ok; }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            Track(event);
            free(event);
        }
        m_mapped = XCB_WINDOW_NONE;
    }

    // Waits for a top-level window (not a pop-up) to be mapped.
    bool WaitForMap(const QElapsedTimer& clock, int timeoutMs)
    {
        return WaitFor(clock, timeoutMs, [this] { return m_mapped != XCB_WINDOW_NONE; });
    }

    // Waits until every pixel of the mapped window has been drawn since
    // its map.
    bool WaitForFirstFrame(const QElapsedTimer& clock, int timeoutMs)
    {
        return WaitFor(clock, timeoutMs,
                       [this] { return !m_size.isEmpty() && QRegion(m_size).subtracted(m_drawn).isEmpty(); });
    }

private:
    template<class Done>
    bool WaitFor(const QElapsedTimer& clock, int timeoutMs, Done done)
    {
        while (!done()) {
            if (clock.elapsed() >= timeoutMs)
                return false;
            if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                Track(event);
                free(event);
                continue;
            }
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
        return true;
    }

    void Track(const xcb_generic_event_t* event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (!created->override_redirect) {
                xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(m_connection);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (!map->override_redirect && m_mapped == XCB_WINDOW_NONE) {
                m_mapped = map->window;
                m_size = QRect();
                m_drawn = QRegion();
            }
        } else if (type == m_damageNotify) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            if (m_mapped != XCB_WINDOW_NONE && damage->drawable == m_mapped) {
                m_size = QRect(0, 0, damage->geometry.width, damage->geometry.height);
                m_drawn += QRect(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
            }
        }
    }

    xcb_connection_t* m_connection = nullptr;
    uint8_t m_damageNotify = 0;
    bool m_ok = false;
    xcb_window_t m_mapped = XCB_WINDOW_NONE;
    QRect m_size;
    QRegion m_drawn;
};

struct Display {
    XvfbServer xvfb{QStringLiteral("1280x860x24")};
    WindowWatcher watcher{xvfb.Display()};
};

struct StartTimes {
    double mappedMs = -1;     // exec to the window mapped
    double firstFrameMs = -1; // exec to the whole window drawn
    double readyMs = -1;      // exec to `ready` holding, when given
    bool Ok() const { return mappedMs >= 0 && firstFrameMs >= 0; }
};

// Starts `program`, times its window's map, its first frame and then, if
// given, the time `ready` (asked with the program's process id) first holds,
// then ends it with SIGTERM.
StartTimes StartToFirstFrame(Display& display, const QString& program, const QProcessEnvironment& env,
                             const std::function<bool(qint64)>& ready = {})
{
    display.watcher.Drain();
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartTimes times;
    QElapsedTimer t;
    t.start();
    process.start(program, {});
    if (display.watcher.WaitForMap(t, 60000)) {
        times.mappedMs = double(t.nsecsElapsed()) / 1e6;
        if (display.watcher.WaitForFirstFrame(t, 60000)) {
            times.firstFrameMs = double(t.nsecsElapsed()) / 1e6;
            while (ready && !ready(process.processId()) && t.elapsed() < 60000)
                ::poll(nullptr, 0, 1);
            if (ready && ready(process.processId()))
                times.readyMs = double(t.nsecsElapsed()) / 1e6;
        }
    }
    SendTerm(process);
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished(5000);
    return times;
}

// Ready for work: the start work after the first frame has started the
// worker and the script host, which loads the script engine as it starts.
bool ReadyForWork(qint64 pid)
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
    bool Prepare(benchmark::State& state, Display& display)
    {
        if (display.xvfb.Display().isEmpty() || !display.watcher.Ok()) {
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

void BM_StartToWindowMapped(benchmark::State& state)
{
    static Display display;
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
    static Display display;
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
