// The program's executable. Loading the workbench (Qt and everything on it)
// takes tens of milliseconds, during which a signal would kill the process
// before any of its code could catch it. This executable needs nothing but
// the C library, so it runs within a moment of its start: it holds back
// SIGTERM, SIGINT and SIGHUP, then loads the workbench from beside itself
// and runs it; the workbench catches the signals as its first step and lets
// the held ones through (CTermSignals::Catch).
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    sigaddset(&ends, SIGINT);
    sigaddset(&ends, SIGHUP);
    sigprocmask(SIG_BLOCK, &ends, nullptr);

    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 64);
    char* slash = length > 0 ? static_cast<char*>(memrchr(path, '/', size_t(length))) : nullptr;
    if (!slash) {
        fprintf(stderr, "Quibex: cannot find its own folder\n");
        return 127;
    }
    strcpy(slash + 1, "libquibex_program.so");
    void* program = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
    using Entry = int (*)(int, char**);
    const Entry run = program ? reinterpret_cast<Entry>(dlsym(program, "QuibexMain")) : nullptr;
    if (!run) {
        fprintf(stderr, "Quibex: %s\n", dlerror());
        return 127;
    }
    return run(argc, argv);
}
