#pragma once

// The lower bound that the LP's duals prove, safe from rounding.

#include "cut.h"
#include "distances.h"
#include "edge_index.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// Multipliers for the LP's rows, as Clp's duals or a dual ray give them.
struct Multipliers
{
    std::span<const double> degree; // free: the degree rows are equations
    std::span<const double> cut;    // taken as no less than 0, as cuts are >= rows
};

// A bound from below on the cost of every tour that respects the fixings, worked out in long
// double from any multipliers y, whatever the LP solver's tolerances did:
//     cost(T) >= b'y + sum over edges e of min over allowed x_e of (c_e - (A'y)_e) x_e,
// for all edges, in the LP or not. The rounding of this arithmetic is bounded and taken off.
struct LagrangianBound
{
    long double value = 0.0L;
    // Each edge's reduced cost lies within [low, high]; edges that clearly have a positive one
    // get only a bound from below, and high is infinite.
    std::vector<long double> reducedLow;
    std::vector<long double> reducedHigh;
    // Free edges outside the LP whose reduced cost is negative, most negative first.
    std::vector<std::int32_t> attractive;
};

// `distances` null: all costs zero, as for a Farkas proof of infeasibility from a dual ray.
// `columnOf` gives each edge's LP column, or -1. The vectors of `recycled`, an earlier bound no
// longer needed, take the new one's values: at 1000 places they hold some 16 MB, which a fresh
// allocation on each solve would have the system map and clear anew.
LagrangianBound lagrangianBound(const EdgeIndex &edges, const Distances *distances,
                                std::span<const Cut> cuts, Multipliers y,
                                std::span<const EdgeFix> fixes,
                                std::span<const std::int32_t> columnOf,
                                LagrangianBound recycled = {});

} // namespace exact
