#pragma once

// The separation of violated combs.

#include "cut.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// Combs that the LP's solution violates. The handles: the 2-connected blocks of its fractional
// edges (a block's articulation places let little of the fractional weight leave it, where a
// whole component lets none but seldom has an odd number of teeth), and small sides of light
// minimum cuts inside each component of them. The teeth are the edges above 1/2 that leave the
// handle, made disjoint; an even number of them is made odd by dropping one or adding a lighter
// edge leaving the handle, whichever loses less. Each comb has an odd number k >= 3 of disjoint
// teeth, each with a place in the handle and one outside,
//     x(δ(H)) + x(δ(T_1)) + ... + x(δ(T_k)) >= 3k + 1,
// and is kept when the solution violates it by more than lpTolerance.
std::vector<Cut> combCuts(std::int32_t places, std::span<const SupportEdge> support);

} // namespace exact
