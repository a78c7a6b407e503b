// Benchmark main for the real window under an X server of its own (Xvfb
// picks a free display), so the window meets X as on a desktop: the
// clipboard, for one, is a round trip to another client. QT_QPA_PLATFORM
// set by the caller wins (offscreen, or xcb on the caller's DISPLAY).
#include "common/allocatorsettings.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts Xvfb; its display number, or -1. The server ends with the program.
pid_t g_xvfb = -1;

int StartXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    g_xvfb = fork();
    if (g_xvfb == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a killed benchmark takes its server along
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x860x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (g_xvfb < 0) {
        close(fds[0]);
        return -1;
    }
    char text[32] = {};
    size_t got = 0;
    while (got < sizeof text - 1) {
        const ssize_t n = read(fds[0], text + got, 1);
        if (n <= 0 || text[got] == '\n')
            break;
        got += size_t(n);
    }
    close(fds[0]);
    return got ? std::atoi(text) : -1;
}

void StopXvfb()
{
    if (g_xvfb <= 0)
        return;
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // As the program's main() does first; the window fixture makes the heap
    // resident once the window is up, as the program does.
    KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const int display = StartXvfb();
        if (display < 0) {
            std::fprintf(stderr, "Xvfb did not start\n");
            StopXvfb();
            return 1;
        }
        qputenv("DISPLAY", QByteArray(":") + QByteArray::number(display));
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    StopXvfb();
    return 0;
}
