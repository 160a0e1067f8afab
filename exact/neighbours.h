#pragma once

// The nearest places of each place.

#include "distances.h"

#include <cstdint>
#include <vector>

namespace exact {

// For every place, the `count` nearest other places, nearest first (ties by number).
std::vector<std::vector<std::int32_t>> nearestNeighbours(const Distances &distances,
                                                         std::int32_t count);

} // namespace exact
