#pragma once

// Comb tightening: a local search that moves single places in and out of a comb's handle and
// teeth to raise its violation.

#include "cut.h"
#include "cut_pool.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// Whether the cut is a comb: nothing subtracted, a handle (its first set) and an odd number
// k >= 3 of pairwise disjoint teeth of places below `places`, each with a place in the handle
// and one outside it, and rhs 3k + 1. Any such cut holds for every tour.
bool isComb(const Cut &cut, std::int32_t places);

// The combs among `combs` whose slack at the solution (left side minus rhs) is below `nearness`,
// tightened: one place at a time joins or leaves the handle, joins, leaves or changes a tooth,
// taking the move that lowers the slack most (a move that keeps it is taken too, each place moving
// once and at most twenty such moves in a row, so that a tooth may grow along a path at 1 before
// it pays); a pair of teeth whose boundaries weigh more than 6 is dropped. Every move keeps the
// comb a comb. Returned are the tightened combs that the solution violates and that are tighter
// than they came.
std::vector<Cut> tightenedCombs(std::int32_t places, std::span<const SupportEdge> support,
                                std::span<const Cut> combs, double nearness);

// For a cutting round: the combs among the cuts just `found`, and the pool's combs nearest to
// violation, tightened; of those that the solution violates, the most violated few.
std::vector<Cut> tighterCombs(std::int32_t places, std::span<const SupportEdge> support,
                              std::span<const Cut> found, const CutPool &pool);

} // namespace exact
