// Subtour cuts from the support's components and its minimum cuts.

#include "subtour_separation.h"

#include "minimum_cut.h"
#include "union_find.h"

#include <algorithm>

namespace exact {
namespace {

// The groups of places that `join` puts together: as sets, in the order of their lowest place,
// and each place's group.
struct Grouping
{
    std::vector<PlaceSet> sets;
    std::vector<std::int32_t> groupOf;
};

template<typename Join>
Grouping groups(std::int32_t places, std::span<const SupportEdge> support, Join join)
{
    UnionFind sets(places);
    for (const SupportEdge &e : support) {
        if (join(e)) {
            sets.join(e.edge.a, e.edge.b);
        }
    }
    Grouping found{{}, std::vector<std::int32_t>(static_cast<std::size_t>(places), -1)};
    for (std::int32_t p = 0; p < places; ++p) {
        // A root's entry names its group from its first member on, and is its own group too.
        std::int32_t &group = found.groupOf[static_cast<std::size_t>(sets.find(p))];
        if (group < 0) {
            group = static_cast<std::int32_t>(found.sets.size());
            found.sets.emplace_back();
        }
        found.sets[static_cast<std::size_t>(group)].set(static_cast<std::size_t>(p));
        found.groupOf[static_cast<std::size_t>(p)] = group;
    }
    return found;
}

} // namespace

Cut subtourCut(const PlaceSet &set)
{
    return {{set}, {}, 2};
}

std::vector<PlaceSet> components(std::int32_t places, std::span<const SupportEdge> support)
{
    return groups(places, support, [](const SupportEdge &) { return true; }).sets;
}

std::vector<Cut> subtourCuts(std::int32_t places, std::span<const SupportEdge> support)
{
    std::vector<Cut> cuts;
    const std::vector<PlaceSet> parts = components(places, support);
    if (parts.size() > 1) {
        // With two parts both give the same cut.
        for (std::size_t k = 0; k < (parts.size() == 2 ? 1 : parts.size()); ++k) {
            cuts.push_back(subtourCut(parts[k]));
        }
        return cuts;
    }
    // Edges at 1 shrunk first: each group of places they join is one node of the minimum cut.
    Grouping shrunk = groups(places, support, isWhole);
    const std::vector<std::int32_t> &nodeOf = shrunk.groupOf;
    std::vector<WeightedEdge> edges;
    for (const SupportEdge &e : support) {
        const std::int32_t a = nodeOf[static_cast<std::size_t>(e.edge.a)];
        const std::int32_t b = nodeOf[static_cast<std::size_t>(e.edge.b)];
        if (a != b) {
            edges.push_back({a, b, e.x});
        }
    }
    for (const PlaceSet &set : lightPhaseCuts(std::move(shrunk.sets), edges, 2 - lpTolerance)) {
        cuts.push_back(subtourCut(set));
    }
    return cuts;
}

} // namespace exact
