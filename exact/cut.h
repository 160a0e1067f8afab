#pragma once

#include "experiment/run_state.h"

#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

namespace exact {

using PlaceSet = std::bitset<experiment::MaxPunts>;

// An edge between two places, a < b.
struct Edge
{
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// An edge of the LP's solution with its value, for the separation of cuts.
struct SupportEdge
{
    Edge edge;
    double x = 0.0;
};

// A valid inequality for every tour, as x(δ(S_1)) + ... + x(δ(S_k)) >= rhs, where x(δ(S)) adds
// the edges with one end in S: a subtour cut has one set and rhs 2, a comb its handle and its k
// teeth and rhs 3k + 1. In this form an edge's coefficient needs only the sets, so edges priced
// in later get theirs without the LP.
struct Cut
{
    std::vector<PlaceSet> sets;
    std::int32_t rhs = 0;

    std::int32_t coefficient(Edge edge) const
    {
        std::int32_t crossings = 0;
        for (const PlaceSet &set : sets) {
            crossings
                += set[static_cast<std::size_t>(edge.a)] != set[static_cast<std::size_t>(edge.b)]
                       ? 1
                       : 0;
        }
        return crossings;
    }

    double activity(std::span<const SupportEdge> support) const
    {
        double sum = 0.0;
        for (const SupportEdge &e : support) {
            sum += coefficient(e.edge) * e.x;
        }
        return sum;
    }
};

} // namespace exact
