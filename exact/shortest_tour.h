#pragma once

#include "experiment/path_finder.h"
#include "experiment/run_state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace exact {

// A trial's shortest closed path as the exhaustive search reports it.
struct ShortestTour
{
    // Point numbers from 1, path[0] == 1; empty when no closed path is shorter than the bound.
    std::vector<std::int32_t> path;
    // In the search's arithmetic; the bound itself when the path is empty.
    double length = 0.0;
    // False only when a tied path that the search would prefer could not be ruled out.
    bool certain = true;
};

// The path and length that the exhaustive search leaves, found by branch and cut: of all closed
// paths from point 1, the shortest as the search adds lengths, the lexicographically first of
// those, if it is shorter than `bound` (the search's first bound, the trial's pair sum).
// `points[0]` is point 1; distances are measured on `geometry`. `stopRequested` is asked at
// least every few milliseconds of work; once it answers true, the solve ends promptly with
// nothing. Safe to call from many threads at once.
std::optional<ShortestTour> shortestTour(std::span<const experiment::TPunt> points, double bound,
                                         const std::function<bool()> &stopRequested,
                                         const experiment::Geometry &geometry = experiment::plane);

// The same as the trial run uses a way to find the path: it reads Punts[1 .. NumPunts], their
// geometry and the bound Mida, leaves the length in Mida, and runs the window's message pump about
// every 50 ms while it works, stopping when Aturar is set. It counts no calls and no improvements.
const experiment::PathFinder &exactMethod();

} // namespace exact
