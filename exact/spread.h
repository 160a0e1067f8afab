#pragma once

// How a separation lends its independent pieces of work to threads that wait for work.

#include <cstdint>
#include <functional>

namespace exact {

// Runs task(k) for every k from 0 to count - 1, on the calling thread and perhaps on others at
// the same time, and returns once all have run.
using Spread
    = std::function<void(std::int32_t count, const std::function<void(std::int32_t)> &task)>;

} // namespace exact
