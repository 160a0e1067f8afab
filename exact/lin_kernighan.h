// Chained Lin–Kernighan, the local search that shortens the exact method's starting tour.
#pragma once

#include "distances.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// Improves `tour` (every place once; fewer than 4 are left as they are) by Lin–Kernighan moves
// whose new edges join a place to one of its `neighbours` (nearest first), then tries `kicks`
// double bridges, chosen by a generator of its own seeded with `seed`, each kept only when the
// tour, improved again, is shorter. The same arguments give the same tour; the result is never
// longer than `tour`, and it starts where `tour` does.
std::vector<std::int32_t>
chainedLinKernighan(const Distances &distances,
                    const std::vector<std::vector<std::int32_t>> &neighbours,
                    std::vector<std::int32_t> tour, std::int32_t kicks, std::uint64_t seed);

// The closed tour's length in the local search's costs.
double tourLength(const Distances &distances, std::span<const std::int32_t> tour);

} // namespace exact
