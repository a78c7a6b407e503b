#pragma once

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
