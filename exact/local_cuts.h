#pragma once

// The separation of local cuts: the LP's solution shrunk onto a few classes of places, held to
// the graphical tours of the shrunk graph.

#include "cut.h"
#include "spread.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace exact {

// The least weight of a graphical tour (a connected multigraph on every node, each degree even)
// of the complete graph on `nodes` >= 3 nodes whose pairs weigh `weights` (nodes x nodes,
// symmetric, whole and >= 0): the shortest tour over the shortest paths.
std::int64_t cheapestGraphicalTour(std::span<const std::int32_t> weights, std::int32_t nodes);

// For the map `classOf` of every place onto `classes` >= 2 classes: the cut
// sum over i < j of w_ij x(E(V_i, V_j)) >= rhs that the support violates by a clear margin, if
// the shrunk solution lies outside the graphical tours' polyhedron and one is found. The
// weights are whole and the rhs is the cheapest graphical tour under them, worked out in whole
// numbers, so the cut holds for every tour whatever the LP's rounding. A map whose shrunk
// support falls apart (an empty class among them) gives nothing.
std::optional<Cut> localCut(std::vector<std::uint8_t> classOf, std::int32_t classes,
                            std::span<const SupportEdge> support);

// How many classes the maps grow around their seed (class 0 the rest): `fewest` first, and while
// no map gives a cut two more at a time, up to `most`. A round tries some 550 maps at 1000 points,
// 0.5 s a round of 14 classes and 1.1-1.8 s of 16; up to 14 rather than 16, trial 3 took 71 s
// against 110 s. The measurements are in docs/exact-tuning.md.
struct GrownClasses
{
    std::int32_t fewest = 12;
    std::int32_t most = 14;
};

// Local cuts over maps grown from every piece of the support with a fractional edge, a piece
// being a path of edges at 1 taken as one class: seeds all over the support, not only where
// the places are numbered first. A round at 1000 places takes up to a second: `stopRequested`,
// if any, is asked (on the calling thread alone) before each map, and once it says so the cuts
// found so far are returned. The maps are tried through `spread`, if any, on its threads; the
// cuts are the same, in the same order.
std::vector<Cut> localCuts(std::int32_t places, std::span<const SupportEdge> support,
                           GrownClasses grown, const std::function<bool()> &stopRequested = {},
                           const Spread &spread = {});

} // namespace exact
