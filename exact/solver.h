#pragma once

// The solve with its branching rule chosen and the report of its work.

#include "branch_and_cut.h"
#include "tour_answer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace exact {

// How the answer was reached, for the tests and the benchmark (the tree's work).
struct SolveReport
{
    ShortestTour tour;
    bool searched = false; // the exhaustive search gave the answer, the solver being unsure
    TreeStatistics statistics;
};

// Trials of at most this many points, where the solver cannot be sure, are left to the
// exhaustive search: it takes some 15 ms at the most for them, and polls for a stop through its
// keep-alive pump, about every 50 ms.
inline constexpr std::int32_t largestSearchedTrial = 11;

// shortestTour with the tree's branching rule (and its LP) chosen and its report.
std::optional<SolveReport> solve(std::span<const experiment::TPunt> points, double bound,
                                 const std::function<bool()> &stopRequested,
                                 const TreeSettings &settings,
                                 const experiment::Geometry &geometry = experiment::plane);

} // namespace exact
