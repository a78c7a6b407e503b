/*
 * Routes SIGTERM, SIGINT and SIGHUP into Qt. OnSignal only sets g_requested and writes one byte to
 * one end of a socket pair, both safe inside a handler. Each CTermSignals watches the other end
 * with a QSocketNotifier, drains it and emits terminateRequested on its thread's event loop. The
 * destructor restores the default action for the signals Catch took.
 */
#include "termsignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_requested = 0;
// The signals this program caught: one that was ignored when it started
// (nohup, a shell's background job) stays ignored.
sigset_t g_caught;

void OnSignal(int)
{
    g_requested = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}
} // namespace

void CTermSignals::Catch()
{
    // Once the pair exists, a later call does nothing.
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        g_pipe[0] = g_pipe[1] = -1; // the flag alone still tells
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, most system calls cut by one of these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigset_t held;
    sigemptyset(&held);
    sigemptyset(&g_caught);
    for (int sig : kSignals) {
        struct sigaction inherited = {};
        if (sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(sig, &action, nullptr);
        sigaddset(&g_caught, sig);
        sigaddset(&held, sig);
    }
    // What a launcher held back while the program loaded comes now.
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

bool CTermSignals::Requested() { return g_requested != 0; }

CTermSignals::CTermSignals(QObject* parent) : QObject(parent)
{
    Catch();
    // Without a socket pair there is nothing to watch, and only Requested tells.
    if (g_pipe[0] < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Up to 16 bytes are drained at once, so signals that came together give one emission; any
        // bytes left make the notifier fire again.
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        emit terminateRequested();
    });
}

CTermSignals::~CTermSignals()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int sig : kSignals) {
        // Only the signals Catch set are reset, so one ignored at start stays ignored.
        if (sigismember(&g_caught, sig) == 1)
            sigaction(sig, &action, nullptr);
    }
}
