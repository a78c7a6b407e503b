#include "common/outsidewaits.h"

#include <atomic>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
std::atomic<bool> g_abandoned{false};
}

namespace OutsideWaits {

int Descriptor()
{
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

void Abandon()
{
    g_abandoned = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(Descriptor(), &one, sizeof one);
}

bool Abandoned()
{
    return g_abandoned;
}

} // namespace OutsideWaits
