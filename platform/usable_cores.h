#pragma once

// How many processors the program may run on.

#include <cstdint>

namespace platform {

// The processors this process may run on, as `nproc` counts them: those of its affinity mask
// (which `taskset`, a container or a batch system may narrow), not every processor the machine
// has; at least 1. More threads than these only wait for one another: a 575-place trial on 15
// threads pinned to one processor took 47 s, against 19 s on one thread.
std::int32_t usableCores();

} // namespace platform
