#include "common/allocatorsettings.h"

#include <malloc.h>

namespace {

constexpr int kMmapThreshold = 16 * 1024 * 1024; // smaller blocks come from the reusable heap
constexpr int kTrimThreshold = 64 * 1024 * 1024; // free memory kept at the heap's top

} // namespace

void KeepFreedMemoryForReuse()
{
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
