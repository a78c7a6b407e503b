#include "common/allocatorsettings.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace {

constexpr int kMmapThreshold = 16 * 1024 * 1024; // smaller blocks come from the reusable heap
constexpr int kTrimThreshold = 64 * 1024 * 1024; // free memory kept at the heap's top
constexpr size_t kReadyHeap = 16 * 1024 * 1024;  // heap made resident at start
constexpr size_t kHugePage = 2 * 1024 * 1024;

// The whole pages inside [from, to), or an empty range.
std::pair<uintptr_t, uintptr_t> WholePages(uintptr_t from, uintptr_t to)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (from + page - 1) & ~(page - 1);
    const uintptr_t end = to & ~(page - 1);
    return {begin, end > begin ? end : begin};
}

} // namespace

void MakeResident(void* block, size_t size)
{
    if (size < kHugePage)
        return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto [begin, end] = WholePages(uintptr_t(block), uintptr_t(block) + size);
    if (end == begin)
        return;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) != 0) {
        // An older kernel: one touch per page does the same.
        for (uintptr_t p = begin; p < end; p += page) {
            volatile char* byte = reinterpret_cast<volatile char*>(p);
            *byte = *byte;
        }
    }
}

// Grows the heap by kReadyHeap and makes those pages resident, then hands
// the block back: it stays at the heap's top, below the trim threshold, for
// the first big jobs.
void MakeHeapResident()
{
    void* block = std::malloc(kReadyHeap - 64 * 1024);
    if (!block)
        return;
    MakeResident(block, kReadyHeap - 64 * 1024);
    std::free(block);
}

void KeepFreedMemoryForReuse()
{
    // Blocks above the threshold come from the heap too: a block mapped for
    // itself is faulted in page by page on every use and its unmapping
    // flushes every CPU's address cache, which makes a large view dump read
    // again (100,000 views: a 37 MB node array) several times slower than
    // reusing the heap.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
