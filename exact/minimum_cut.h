// Stoer and Wagner's minimum cut on a sparse graph, for the separation of subtour cuts.
#pragma once

#include "cut.h"

#include <cstdint>
#include <vector>

namespace exact {

struct WeightedEdge
{
    std::int32_t a = 0;
    std::int32_t b = 0;
    double weight = 0.0;
};

// Every phase of Stoer and Wagner's algorithm ends with a cut around the node added last, the
// nodes merged into it so far; those of weight below `below` are returned, as the union of the
// nodes' place sets. Each phase takes its nodes by a heap over their adjacency lists, so that a
// graph of V nodes and E edges costs O(V E log V), not O(V^3).
std::vector<PlaceSet> lightPhaseCuts(std::vector<PlaceSet> nodes,
                                     const std::vector<WeightedEdge> &edges, double below);

} // namespace exact
