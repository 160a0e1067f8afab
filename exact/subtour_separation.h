#pragma once

// The separation of violated subtour cuts.

#include "cut.h"

#include <cstdint>
#include <span>
#include <vector>

namespace exact {

// The subtour cut x(δ(S)) >= 2 of the set S.
Cut subtourCut(const PlaceSet &set);

// Subtour cuts that the LP's solution violates: every connected component of its support when
// there are several, otherwise the cuts of the phases of a Stoer-Wagner minimum cut of value
// below 2, on the support with its edges at 1 shrunk first. (Shrinking such an edge uv loses no
// violated cut: with the degree equations, x(δ(S + v)) = x(δ(S)) + 2 - 2 x(v, S) <= x(δ(S)).)
std::vector<Cut> subtourCuts(std::int32_t places, std::span<const SupportEdge> support);

// The places in components of the support, as sets: one when the support is connected.
std::vector<PlaceSet> components(std::int32_t places, std::span<const SupportEdge> support);

} // namespace exact
