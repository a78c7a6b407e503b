/*
 * Times how long a started program takes to show its first top-level window and draw all of it,
 * using X server notifications read through xcb with the DAMAGE extension. WindowWatcher listens
 * on the root window, gives each new top-level window a damage object, latches the first one
 * mapped after Drain, and unions the areas drawn into it. StartWindow must call Drain before
 * starting the process so the latched window is the program's own. Its map, full-frame and
 * readiness waits share one clock started just before exec. EndProgram and Holds work on the
 * process alone, through SIGTERM and /proc.
 */
#include "windowstart.h"
#include "support/sigterm.h"

#include <QDir>
#include <QFileInfo>
#include <poll.h>
#include <xcb/damage.h>

#include <cstdlib>

WindowWatcher::WindowWatcher(const QString& display)
{
    // xcb_connect returns a connection object even when it fails, so the error is read from it;
    // each early return leaves m_ok false.
    m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return;
    // DAMAGE events are numbered from the extension's first event code, so the notify code is that
    // base plus the extension-relative XCB_DAMAGE_NOTIFY.
    m_damageNotify = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
    // The version handshake has to come before any other DAMAGE request; its reply carries nothing
    // needed here and is freed at once.
    free(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Substructure notification on the root reports the create, map, unmap and destroy events of
    // its children, which are the top-level windows.
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_ok = true;
}

WindowWatcher::~WindowWatcher() { xcb_disconnect(m_connection); }

void WindowWatcher::Drain()
{
    // Windows created while draining still get their damage objects through Track; only the
    // latched state is then reset.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        Track(event);
        free(event);
    }
    m_mapped = XCB_WINDOW_NONE;
    m_unmapped = false;
}

bool WindowWatcher::WaitForMap(const QElapsedTimer& clock, int timeoutMs)
{
    return WaitFor(clock, timeoutMs, [this] { return m_mapped != XCB_WINDOW_NONE; });
}

bool WindowWatcher::WaitForFirstFrame(const QElapsedTimer& clock, int timeoutMs)
{
    // Every damaged rectangle since the map is unioned in m_drawn. For example, on a 1280x800
    // window, damage of 1280x400 at y 0 and 1280x400 at y 400 leaves nothing once subtracted, so
    // the wait ends.
    return WaitFor(clock, timeoutMs,
                   [this] { return !m_size.isEmpty() && QRegion(m_size).subtracted(m_drawn).isEmpty(); });
}

bool WindowWatcher::WaitForUnmap(const QElapsedTimer& clock, int timeoutMs)
{
    return WaitFor(clock, timeoutMs, [this] { return m_unmapped; });
}

void WindowWatcher::Focus(xcb_window_t window)
{
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // With POINTER_ROOT as the revert mode, focus passes to whatever root the pointer is on if the
    // window goes away.
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

bool WindowWatcher::PressKey(xcb_window_t window, uint32_t keysym, uint16_t state)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr);
    if (!mapping)
        return false;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t keycode = 0;
    // The reply lists keysyms_per_keycode entries per keycode, starting at min_keycode. For
    // example, with min 8 and 7 per keycode, a match at i = 20 gives keycode 8 + 20/7 = 10. The
    // loop stops at the first match.
    for (int i = 0; i < count * mapping->keysyms_per_keycode && !keycode; ++i)
        if (keysyms[i] == keysym)
            keycode = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
    free(mapping);
    if (!keycode)
        return false;
    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        // xcb_send_event sends 32 bytes, a key event's whole size.
        static_assert(sizeof(xcb_key_press_event_t) == 32);
        xcb_key_press_event_t key{};
        key.response_type = type;
        key.detail = keycode;
        key.time = XCB_CURRENT_TIME;
        key.root = m_root;
        key.event = window;
        key.child = XCB_WINDOW_NONE;
        key.event_x = key.event_y = key.root_x = key.root_y = 1;
        key.state = state;
        key.same_screen = 1;
        // With propagate 0, each event goes only to clients that selected the matching key mask on
        // `window`.
        xcb_send_event(m_connection, 0, window,
                       type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                       reinterpret_cast<const char*>(&key));
    }
    xcb_flush(m_connection);
    return true;
}

template<class Done>
bool WindowWatcher::WaitFor(const QElapsedTimer& clock, int timeoutMs, Done done)
{
    // The timeout is measured on the caller's clock, so consecutive waits share one budget. Queued
    // events are handled one at a time, and when the queue is empty the loop sleeps up to 50 ms on
    // the connection's socket.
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

void WindowWatcher::Track(const xcb_generic_event_t* event)
{
    // The high bit marks events sent with SendEvent; it is masked so those events are matched too.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        // Override-redirect windows, such as menus and tooltips, are left out. A damage object is
        // created here, before the map, so drawing just after the map is reported.
        if (!created->override_redirect) {
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(m_connection);
        }
    } else if (type == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        // Only the first map after Drain is latched; later maps leave the watched window as it
        // was.
        if (!map->override_redirect && m_mapped == XCB_WINDOW_NONE) {
            m_mapped = map->window;
            m_unmapped = false;
            m_size = QRect();
            m_drawn = QRegion();
        }
    } else if (type == XCB_UNMAP_NOTIFY) {
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == m_mapped)
            m_unmapped = m_mapped != XCB_WINDOW_NONE;
    } else if (type == XCB_DESTROY_NOTIFY) {
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_mapped)
            m_unmapped = m_mapped != XCB_WINDOW_NONE;
    } else if (type == m_damageNotify) {
        const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
        if (m_mapped != XCB_WINDOW_NONE && damage->drawable == m_mapped) {
            // The geometry reports the drawable's current size, so a resize after the map changes
            // the area that must be covered.
            m_size = QRect(0, 0, damage->geometry.width, damage->geometry.height);
            m_drawn += QRect(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
        }
    }
}

StartTimes StartWindow(WatchedDisplay& display, QProcess& process, const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& env, const ReadyCheck& ready)
{
    display.watcher.Drain();
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    StartTimes times;
    QElapsedTimer t;
    t.start();
    process.start(program, arguments);
    if (display.watcher.WaitForMap(t, 60000)) {
        times.mappedMs = double(t.nsecsElapsed()) / 1e6;
        times.window = display.watcher.Mapped();
        if (display.watcher.WaitForFirstFrame(t, 60000)) {
            times.firstFrameMs = double(t.nsecsElapsed()) / 1e6;
            // The readiness check is polled about every millisecond until 60 s after exec. readyMs
            // is set only if the check holds after the loop.
            while (ready && !ready(process.processId()) && t.elapsed() < 60000)
                ::poll(nullptr, 0, 1);
            if (ready && ready(process.processId()))
                times.readyMs = double(t.nsecsElapsed()) / 1e6;
        }
    }
    return times;
}

void EndProgram(QProcess& process)
{
    SendTerm(process);
    // The program gets 30 s to end on SIGTERM. The second wait collects it after a kill.
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished(5000);
}

StartTimes StartToFirstFrame(WatchedDisplay& display, const QString& program, const QProcessEnvironment& env,
                             const ReadyCheck& ready)
{
    QProcess process;
    const StartTimes times = StartWindow(display, process, program, {}, env, ready);
    EndProgram(process);
    return times;
}

bool Holds(qint64 pid, const QString& path)
{
    // Resolving symlinks lets a link such as socat's pty link match the /dev/pts target the fd
    // points to.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // QDir::System is needed because fd entries may be links to devices or to non-file targets
    // such as sockets.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    return false;
}
