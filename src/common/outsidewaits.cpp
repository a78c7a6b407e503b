/*
 * Ends outside waits when the program ends, in two ways: an eventfd that Abandon makes readable
 * for poll loops, and wake callbacks that Abandon runs once. The flag is set before the list is
 * swapped, so no callback is lost or left unrun.
 */
#include "common/outsidewaits.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_abandoned{false};
std::mutex g_wakesLock;
std::vector<std::function<void()>> g_wakes;
} // namespace

namespace OutsideWaits {

int Descriptor()
{
    // Made once on first use and non-blocking; nothing here reads it back, so once written it
    // stays readable for every later poll.
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

void Abandon()
{
    g_abandoned = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(Descriptor(), &one, sizeof one);
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard<std::mutex> lock(g_wakesLock);
        wakes.swap(g_wakes);
    }
    for (const std::function<void()>& wake : wakes)
        wake();
}

void OnAbandon(std::function<void()> wake)
{
    {
        std::lock_guard<std::mutex> lock(g_wakesLock);
        if (!g_abandoned) { // checked under the lock Abandon takes: it runs whatever it finds
            g_wakes.push_back(std::move(wake));
            return;
        }
    }
    wake();
}

bool Abandoned()
{
    return g_abandoned;
}

} // namespace OutsideWaits
