#pragma once

// A flood of received text grows the heap by hundreds of megabytes, and
// faulting that in page by page costs more than turning the bytes into
// lines. So the heap grows in large steps, and each step is marked for huge
// pages before it is used: the system hands them only to memory marked so.

// Once, first thing in main().
void GrowHeapInLargeSteps();
// After work that may have grown the heap (cheap when it did not).
void MarkHeapGrowthForHugePages();
