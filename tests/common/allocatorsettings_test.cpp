// A big job done twice: with the program's allocator settings the second
// round reuses the memory the first one freed instead of faulting fresh
// pages in. Each round runs in a child process, so that nothing else this
// test program allocated changes the picture.
#include "common/allocatorsettings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Thousands of small blocks and one large one, written and freed, as a
// view dump's parse does: 2 MB for a screen, 40 MB for the node array of
// 100,000 views (above any threshold for a block mapped of its own).
size_t g_largeBytes = 0;

void BigJob()
{
    const size_t largeBytes = g_largeBytes;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 40000; ++i) {
        blocks.emplace_back(new char[96]);
        std::memset(blocks.back().get(), i, 96);
    }
    std::unique_ptr<char[]> large(new char[largeBytes]);
    std::memset(large.get(), 1, largeBytes);
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The page faults of the second round, counted in a child process.
long SecondRoundFaults(bool tuned, size_t largeBytes)
{
    g_largeBytes = largeBytes;
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (tuned)
            KeepFreedMemoryForReuse();
        BigJob();
        const long before = MinorFaults();
        BigJob();
        const long faults = MinorFaults() - before;
        (void)!write(fds[1], &faults, sizeof faults);
        _exit(0);
    }
    close(fds[1]);
    long faults = -1;
    if (read(fds[0], &faults, sizeof faults) != sizeof faults)
        faults = -1;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return faults;
}

TEST(AllocatorSettings, ARepeatedBigJobReusesFreedMemory)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator stands in for the C allocator";
#endif
    for (const size_t largeBytes : {size_t(2) << 20, size_t(40) << 20}) {
        const long untuned = SecondRoundFaults(false, largeBytes);
        const long tuned = SecondRoundFaults(true, largeBytes);
        ASSERT_GE(untuned, 0);
        ASSERT_GE(tuned, 0);
        // Over a thousand pages are touched per round; untuned, the second
        // round faults hundreds of them in again.
        EXPECT_LT(tuned, 100) << "large block " << largeBytes << ", untuned: " << untuned;
    }
}

} // namespace
