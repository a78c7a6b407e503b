#pragma once
// Real programs started on a private Xvfb and timed by what the X server
// reports: their window mapped, its first whole frame, and their being
// ready for work; keys typed into a window of theirs, and their next
// window's map and unmap.
#include "support/xvfbserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <xcb/xcb.h>

#include <functional>

// Watches the display's root window for top-level windows being mapped and
// then drawn: every top-level window gets a damage object when it is
// created, so no drawing after the map goes unseen.
class WindowWatcher {
public:
    explicit WindowWatcher(const QString& display);
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;
    bool Ok() const { return m_ok; }

    // Forgets what was seen so far; the next top-level window mapped is
    // the one waited for.
    void Drain();

    // Waits for a top-level window (not a pop-up) to be mapped.
    bool WaitForMap(const QElapsedTimer& clock, int timeoutMs);
    // Waits until every pixel of the mapped window has been drawn since
    // its map.
    bool WaitForFirstFrame(const QElapsedTimer& clock, int timeoutMs);
    // Waits until the mapped window is unmapped or destroyed.
    bool WaitForUnmap(const QElapsedTimer& clock, int timeoutMs);
    // The window mapped since the last Drain, or XCB_WINDOW_NONE.
    xcb_window_t Mapped() const { return m_mapped; }

    // Raises `window` and gives it the keyboard, as a click on it does.
    void Focus(xcb_window_t window);
    // Presses and releases the key of `keysym` (X11 keysym values:
    // 0x66 'f', 0xff1b Escape) with the modifiers `state` (XCB_MOD_MASK_*)
    // in `window`, which has the keyboard. False when no key gives it.
    bool PressKey(xcb_window_t window, uint32_t keysym, uint16_t state = 0);

private:
    template<class Done>
    bool WaitFor(const QElapsedTimer& clock, int timeoutMs, Done done);
    void Track(const xcb_generic_event_t* event);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    uint8_t m_damageNotify = 0;
    bool m_ok = false;
    xcb_window_t m_mapped = XCB_WINDOW_NONE;
    bool m_unmapped = false;
    QRect m_size;
    QRegion m_drawn;
};

// A private X server, 1280x860, and its watcher.
struct WatchedDisplay {
    XvfbServer xvfb{QStringLiteral("1280x860x24")};
    WindowWatcher watcher{xvfb.Display()};
    bool Ok() const { return !xvfb.Display().isEmpty() && watcher.Ok(); }
};

struct StartTimes {
    double mappedMs = -1;     // exec to the window mapped
    double firstFrameMs = -1; // exec to the whole window drawn
    double readyMs = -1;      // exec to `ready` holding, when given
    xcb_window_t window = XCB_WINDOW_NONE;
    bool Ok() const { return mappedMs >= 0 && firstFrameMs >= 0; }
};

// Whether the program with this process id is ready for work.
using ReadyCheck = std::function<bool(qint64 pid)>;

// Starts `program` with `arguments` in `process` and times its window's map,
// its first frame and then, if given, the time `ready` first holds; the
// program is left running.
StartTimes StartWindow(WatchedDisplay& display, QProcess& process, const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& env, const ReadyCheck& ready = {});

// Ends a started program as the desktop does at log-out (SIGTERM), killed
// when it does not end.
void EndProgram(QProcess& process);

// StartWindow without arguments, then EndProgram.
StartTimes StartToFirstFrame(WatchedDisplay& display, const QString& program, const QProcessEnvironment& env,
                             const ReadyCheck& ready = {});

// Whether the process holds `path` open (a serial port, say).
bool Holds(qint64 pid, const QString& path);
