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

// Blossoms found exactly, after Letchford, Reinelt and Theis. A handle H's best odd set F of
// single-edge teeth is that of its leaving edges above 1/2, the one nearest 1/2 added or dropped
// when they are even; the blossom falls short of violation by
//     x(δ(H) \ F) + sum over F of (1 - x_e) - 1,
// the weight of δ(H) under the capacities min(x, 1 - x), plus |1 - 2x_e| for a changed edge,
// less 1. The sides of a Gomory-Hu tree of these capacities, inside each component of the
// fractional edges, and the components themselves hold a handle of the most violated blossom.
// Teeth that share a place are made disjoint by moving it across the handle, which with the
// degree equations loses no violation and keeps the teeth odd. Returned are the violated blossoms
// that these handles give, each once and the most violated first, as combs of single edges: the
// most violated blossom of all among them whenever the solution satisfies the subtour cuts (a
// blossom of one tooth is a subtour cut).
std::vector<Cut> exactBlossomCuts(std::int32_t places, std::span<const SupportEdge> support);

// A comb of single-edge teeth F (as blossomCuts and exactBlossomCuts give it) less its teeth's
// degree equations, x(δ({u, v})) = 4 - 2 x_uv: x(δ(H)) - 2 x(F) >= 1 - k, its teeth subtracted
// twice. The same inequality wherever the degree equations hold, but its row holds only the
// columns across the handle, where each tooth's boundary adds some ten more.
Cut blossomForm(const Cut &comb);

} // namespace exact
