#pragma once

#include "distances.h"

#include <cstdint>
#include <vector>

namespace exact {

// A short tour over all places to bound the branch and cut from the start: nearest-neighbour
// tours from several places, each improved by 2-opt and Or-opt, the best of them then kicked by
// double bridges and improved again while that keeps paying. `neighbours` are the places tried
// as new neighbours of a place, nearest first. The tour starts at place 0; at least 3 places.
std::vector<std::int32_t> startingTour(const Distances &distances,
                                       const std::vector<std::vector<std::int32_t>> &neighbours);

} // namespace exact
