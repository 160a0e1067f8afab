#pragma once

// How a separation hands out independent pieces of its work to the threads of a tree.

#include <cstdint>
#include <functional>

namespace exact {

// Runs task(k) for every k from 0 to count - 1, on the calling thread and perhaps on others at
// the same time, and returns once all have run.
using Spread
    = std::function<void(std::int32_t count, const std::function<void(std::int32_t)> &task)>;

} // namespace exact
