#pragma once

// Edges, the LP's support and the cuts of the relaxation in a form that prices new edges.

#include "experiment/run_state.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace exact {

using PlaceSet = std::bitset<experiment::largestTrial>;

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

// An LP value within this of a whole number counts as that number; a cut counts as violated only
// by more than this.
inline constexpr double lpTolerance = 1e-6;

// Whether the edge is at 1 in the LP's solution.
inline bool isWhole(const SupportEdge &e)
{
    return e.x >= 1 - lpTolerance;
}

// Whether the edge lies strictly between 0 and 1 in the LP's solution.
inline bool isFractional(const SupportEdge &e)
{
    return e.x > lpTolerance && !isWhole(e);
}

// Whether the edge has one end in the set and the other outside it.
inline bool leaves(const PlaceSet &set, Edge edge)
{
    return set[static_cast<std::size_t>(edge.a)] != set[static_cast<std::size_t>(edge.b)];
}

// An inequality x(δ(S_1)) + ... + x(δ(S_k)) - x(F) >= rhs, where x(δ(S)) adds the edges with
// one end in S and x(F) those of the list F. A subtour cut has one set and rhs 2, a comb its
// handle and its k teeth and rhs 3k + 1: both hold for every tour. A tour T already collected is
// kept out of the rest of the search by -x(T) >= 1 - n. In this form an edge's coefficient
// needs only the sets and the list, so edges priced in later get theirs without the LP.
struct Cut
{
    std::vector<PlaceSet> sets;
    std::vector<Edge> subtracted;
    std::int32_t rhs = 0;

    std::int32_t coefficient(Edge edge) const
    {
        std::int32_t value = 0;
        for (const PlaceSet &set : sets) {
            value += leaves(set, edge) ? 1 : 0;
        }
        for (const Edge &e : subtracted) {
            value -= e.a == edge.a && e.b == edge.b ? 1 : 0;
        }
        return value;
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

// The comb of `handle` whose teeth are the single edges `teeth`, disjoint and each leaving the
// handle, if it is one (an odd number of at least three teeth) and the LP's solution violates it.
inline std::optional<Cut> violatedComb(const PlaceSet &handle, std::span<const Edge> teeth,
                                       std::span<const SupportEdge> support)
{
    const auto k = static_cast<std::int32_t>(teeth.size());
    if (k < 3 || k % 2 == 0) {
        return std::nullopt;
    }
    Cut comb{{handle}, {}, 3 * k + 1};
    for (const Edge &tooth : teeth) {
        PlaceSet set;
        set.set(static_cast<std::size_t>(tooth.a));
        set.set(static_cast<std::size_t>(tooth.b));
        comb.sets.push_back(set);
    }
    if (comb.activity(support) >= comb.rhs - lpTolerance) {
        return std::nullopt;
    }
    return comb;
}

} // namespace exact
