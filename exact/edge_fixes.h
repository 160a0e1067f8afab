#pragma once

// The edge fixes that split the search space.

#include "edge_index.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace exact {

// The fixes a part of the search space adds to those that hold everywhere.
using FixList = std::vector<std::pair<std::int32_t, EdgeFix>>;

// Every edge's fix in a part of the space: the global ones with the part's own on top; nothing
// when the two contradict each other.
std::optional<std::vector<EdgeFix>> combineFixes(std::span<const EdgeFix> global,
                                                 const FixList &local);

// Whether some tour may still respect the fixes: no place with more than two edges fixed to 1
// or fewer than two not fixed to 0, and no cycle of edges fixed to 1 short of a tour.
bool tourPossible(const EdgeIndex &edges, std::span<const EdgeFix> fixes);

} // namespace exact
