#pragma once

// What the exact method answers for a trial, apart from how it is asked, so that the solver and
// the method's entry points can both name it.

#include <cstdint>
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

} // namespace exact
