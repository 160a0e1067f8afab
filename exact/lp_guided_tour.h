// A tour that follows the LP's solution, to find shorter tours than the starting one.
#pragma once

#include "cut.h"
#include "distances.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace exact {

// The tour an LP solution suggests: the support's edges taken greedily, the largest values first
// (the shorter edge among equal values), then the edges to each place's `neighbours`, the
// shortest first, as long as no place gets a third edge and no cycle closes; the paths so left
// joined end to nearest free end; then chained Lin–Kernighan with
// `kicks` kicks seeded by `seed`, whose new edges join a place to one of its `neighbours`
// (nearest first) or to a place it has an edge to in the support. A tour over every place once,
// from place 0; at least 3 places. `stopRequested`, if any, is asked between kicks.
std::vector<std::int32_t> lpGuidedTour(const Distances &distances,
                                       const std::vector<std::vector<std::int32_t>> &neighbours,
                                       std::span<const SupportEdge> support, std::int32_t kicks,
                                       std::uint64_t seed,
                                       const std::function<bool()> &stopRequested = {});

// The paths of the greedy over the support and the neighbours, joined into a tour from place 0,
// before the local search.
std::vector<std::int32_t>
supportGreedyTour(const Distances &distances,
                  const std::vector<std::vector<std::int32_t>> &neighbours,
                  std::span<const SupportEdge> support);

} // namespace exact
