#pragma once

// Edges, the LP's support and the cuts of the relaxation in a form that prices new edges.

#include "experiment/run_state.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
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

// Calls `visit` with each place of the set, in increasing order.
template<typename Visit>
void forEachPlace(const PlaceSet &set, Visit visit)
{
    for (std::size_t v = set._Find_first(); v < set.size(); v = set._Find_next(v)) {
        visit(static_cast<std::int32_t>(v));
    }
}

// Whether the edge has one end in the set and the other outside it.
inline bool leaves(const PlaceSet &set, Edge edge)
{
    return set[static_cast<std::size_t>(edge.a)] != set[static_cast<std::size_t>(edge.b)];
}

// The places split into classes, class 0 the rest, with a whole weight w_ij >= 0 for each pair
// of classes: the term sum over i < j of w_ij x(E(V_i, V_j)) of a local cut. The weights are
// symmetric with a zero diagonal, so an edge within a class counts nothing. Empty: no term.
struct ClassWeights
{
    std::vector<std::uint8_t> classOf; // one per place
    std::int32_t classes = 0;
    std::vector<std::int32_t> weights; // classes x classes, row by row

    bool empty() const { return classOf.empty(); }
    std::int32_t weight(std::int32_t i, std::int32_t j) const
    {
        return weights[static_cast<std::size_t>(i * classes + j)];
    }
    std::int32_t coefficient(Edge edge) const
    {
        return weight(classOf[static_cast<std::size_t>(edge.a)],
                      classOf[static_cast<std::size_t>(edge.b)]);
    }
    std::int32_t largestWeight() const
    {
        std::int32_t largest = 0;
        for (const std::int32_t w : weights) {
            largest = w > largest ? w : largest;
        }
        return largest;
    }
    bool operator==(const ClassWeights &) const = default;
};

// An inequality x(δ(S_1)) + ... + x(δ(S_k)) - x(F) + w(x) >= rhs, where x(δ(S)) adds the edges
// with one end in S, x(F) those of the list F and w(x) is the class term. A subtour cut has one
// set and rhs 2, a comb its handle and its k teeth and rhs 3k + 1: both hold for every tour. A
// tour T already collected is kept out of the rest of the search by -x(T) >= 1 - n. A local cut
// has the class term alone, its rhs the least w(x) of any tour. In this form an edge's
// coefficient needs only the sets, the list and the classes, so edges priced in later get theirs
// without the LP.
struct Cut
{
    // A constructor rather than an aggregate, so that cuts without a class term need not name it.
    Cut() = default;
    Cut(std::vector<PlaceSet> sets_, std::vector<Edge> subtracted_, std::int32_t rhs_,
        ClassWeights shrunk_ = {})
        : sets(std::move(sets_))
        , subtracted(std::move(subtracted_))
        , rhs(rhs_)
        , shrunk(std::move(shrunk_))
    {}

    std::vector<PlaceSet> sets;
    std::vector<Edge> subtracted;
    std::int32_t rhs = 0;
    ClassWeights shrunk;

    std::int32_t coefficient(Edge edge) const
    {
        std::int32_t value = shrunk.empty() ? 0 : shrunk.coefficient(edge);
        for (const PlaceSet &set : sets) {
            value += leaves(set, edge) ? 1 : 0;
        }
        for (const Edge &e : subtracted) {
            value -= e.a == edge.a && e.b == edge.b ? 1 : 0;
        }
        return value;
    }

    // The places off which every edge's coefficient is 0: the sets', the subtracted edges' ends,
    // and those outside class 0 (a class term weighs nothing within a class).
    PlaceSet reach() const
    {
        PlaceSet places;
        for (const PlaceSet &set : sets) {
            places |= set;
        }
        for (const Edge &e : subtracted) {
            places.set(static_cast<std::size_t>(e.a));
            places.set(static_cast<std::size_t>(e.b));
        }
        for (std::size_t v = 0; v < shrunk.classOf.size(); ++v) {
            places[v] = places[v] || shrunk.classOf[v] != 0;
        }
        return places;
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
