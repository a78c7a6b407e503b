#pragma once
#include <cstddef>

// The C allocator's defaults hand freed memory back to the system at once
// and take it again page by page on the next use, so that a repeated big
// job (a view dump of thousands of views, a long log) spends more time in
// page faults than in its own work. Called first thing in main(): freed
// memory up to a workstation-sized bound stays in the process for reuse,
// large blocks included.
void KeepFreedMemoryForReuse();

// Makes the heap's next 16 MB resident at once, so that the first big job
// of a session runs as fast as the next ones. It takes a few milliseconds
// of page zeroing: the program calls it once its window is up.
void MakeHeapResident();

// Makes a block of memory resident in one call, in huge pages where the
// system gives them, its contents kept: a large buffer about to be filled
// then costs no page fault per page. Blocks under 2 MB are left as they are.
void MakeResident(void* block, size_t size);
