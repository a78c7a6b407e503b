#include "terminal/heapgrowth.h"
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr int HeapStep = 64 * 1024 * 1024;
// The end of the heap marked so far; the window's thread alone moves it.
uintptr_t marked = 0;
} // namespace

void GrowHeapInLargeSteps()
{
    mallopt(M_TOP_PAD, HeapStep);
    marked = reinterpret_cast<uintptr_t>(sbrk(0));
}

void MarkHeapGrowthForHugePages()
{
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    // What a step just added is mostly untouched: the whole huge pages in it
    // come in one fault each.
    if (marked != 0 && end > marked)
        madvise(reinterpret_cast<void*>(marked), end - marked, MADV_HUGEPAGE);
    marked = end;
}
