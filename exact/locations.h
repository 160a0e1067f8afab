#pragma once

// The places of a trial: its points gathered by their coordinates.

#include "experiment/run_state.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// A trial's points gathered by their coordinates. Points of one place are zero apart, and adding
// a zero distance leaves a length as it was, so every arrangement of a place's points along a
// path has the same length: the solver works on places, and only the final choice of path looks
// at the points again.
struct Locations
{
    std::vector<experiment::TPunt> places;          // places[0] is where point 1 lies
    std::vector<std::vector<std::int32_t>> members; // each place's point numbers, ascending
    std::int32_t size() const { return static_cast<std::int32_t>(places.size()); }
};

// `points[0]` is point 1. Places are numbered in the order of their lowest point number.
Locations groupCoincidentPoints(std::span<const experiment::TPunt> points);

} // namespace exact
