#pragma once

// The separation of violated blossoms.

#include "cut.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// Blossoms (combs whose teeth are single edges) that the LP's solution violates, by the usual
// quick heuristic: a handle is a connected component of the fractional edges, its teeth the
// edges at 1 that leave it. An odd number of at least three disjoint teeth makes a blossom,
//     x(δ(H)) + x(δ(T_1)) + ... + x(δ(T_k)) >= 3k + 1,
// kept when the solution violates it.
std::vector<Cut> blossomCuts(std::int32_t places, std::span<const SupportEdge> support);

} // namespace exact
