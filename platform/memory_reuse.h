#pragma once

// How the C library's allocator hands freed memory back to the system.

namespace platform {

// Keeps up to some tens of megabytes of freed memory in each of the allocator's heaps for the
// next allocation. By default each thread's heap hands the free pages at its top back to the
// system once they pass a few hundred kilobytes, and every page taken again costs a fault, which
// in a virtual machine costs thousands of cycles: 100-point trials on 15 threads spent half their
// CPU time there (1000 trials: 3.6 s of wall time and 55 s of CPU against 1.9 s and 27 s). Called
// once, at the start of a program that runs trials on many threads, before they start.
void keepFreedMemoryForReuse();

} // namespace platform
