#include "memory_reuse.h"

#include <malloc.h>

namespace platform {

namespace {

// Blocks below this are carved from the heaps rather than mapped apart, and each heap keeps up
// to this much free at its top: a 1000-point trial's largest tables (its distances, 4 MB) fit.
constexpr int keptBytes = 32 * 1024 * 1024;

} // namespace

void keepFreedMemoryForReuse()
{
    // Set, they stay: the allocator no longer moves them by the sizes it frees.
    mallopt(M_MMAP_THRESHOLD, keptBytes);
    mallopt(M_TRIM_THRESHOLD, keptBytes);
}

} // namespace platform
