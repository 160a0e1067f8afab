#include "subtour_separation.h"

#include "union_find.h"

#include <algorithm>

namespace exact {
namespace {

// The groups of places that `join` puts together, as sets, in the order of their lowest place.
template<typename Join>
std::vector<PlaceSet> groups(std::int32_t places, std::span<const SupportEdge> support, Join join)
{
    UnionFind sets(places);
    for (const SupportEdge &e : support) {
        if (join(e)) {
            sets.join(e.edge.a, e.edge.b);
        }
    }
    std::vector<std::int32_t> groupOf(static_cast<std::size_t>(places), -1);
    std::vector<PlaceSet> found;
    for (std::int32_t p = 0; p < places; ++p) {
        std::int32_t &group = groupOf[static_cast<std::size_t>(sets.find(p))];
        if (group < 0) {
            group = static_cast<std::int32_t>(found.size());
            found.emplace_back();
        }
        found[static_cast<std::size_t>(group)].set(static_cast<std::size_t>(p));
    }
    return found;
}

// Stoer and Wagner's minimum cut on a dense symmetric weight matrix: every phase ends with a cut
// around the node added last; those of value below 2 are violated subtour cuts.
std::vector<PlaceSet> lightPhaseCuts(std::vector<PlaceSet> nodes, std::vector<double> weight)
{
    const std::size_t size = nodes.size();
    std::vector<bool> merged(size, false);
    std::vector<PlaceSet> cuts;
    std::vector<double> attached(size);
    std::vector<bool> added(size);
    for (std::size_t remaining = size; remaining > 1; --remaining) {
        std::fill(attached.begin(), attached.end(), 0.0);
        std::fill(added.begin(), added.end(), false);
        std::size_t last = 0;
        std::size_t beforeLast = 0;
        for (std::size_t step = 0; step < remaining; ++step) {
            std::size_t pick = size;
            for (std::size_t v = 0; v < size; ++v) {
                if (!merged[v] && !added[v] && (pick == size || attached[v] > attached[pick])) {
                    pick = v;
                }
            }
            added[pick] = true;
            beforeLast = last;
            last = pick;
            for (std::size_t v = 0; v < size; ++v) {
                attached[v] += weight[pick * size + v];
            }
        }
        if (attached[last] < 2 - lpTolerance) {
            cuts.push_back(nodes[last]);
        }
        nodes[beforeLast] |= nodes[last];
        merged[last] = true;
        for (std::size_t v = 0; v < size; ++v) {
            weight[beforeLast * size + v] += weight[last * size + v];
            weight[v * size + beforeLast] = weight[beforeLast * size + v];
        }
        weight[beforeLast * size + beforeLast] = 0.0;
    }
    return cuts;
}

Cut subtourCut(const PlaceSet &set)
{
    return {{set}, {}, 2};
}

} // namespace

std::vector<PlaceSet> components(std::int32_t places, std::span<const SupportEdge> support)
{
    return groups(places, support, [](const SupportEdge &) { return true; });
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
    const std::vector<PlaceSet> shrunk = groups(places, support, isWhole);
    std::vector<std::int32_t> nodeOf(static_cast<std::size_t>(places));
    for (std::size_t node = 0; node < shrunk.size(); ++node) {
        for (std::int32_t p = 0; p < places; ++p) {
            if (shrunk[node][static_cast<std::size_t>(p)]) {
                nodeOf[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(node);
            }
        }
    }
    const std::size_t size = shrunk.size();
    std::vector<double> weight(size * size, 0.0);
    for (const SupportEdge &e : support) {
        const auto a = static_cast<std::size_t>(nodeOf[static_cast<std::size_t>(e.edge.a)]);
        const auto b = static_cast<std::size_t>(nodeOf[static_cast<std::size_t>(e.edge.b)]);
        if (a != b) {
            weight[a * size + b] += e.x;
            weight[b * size + a] += e.x;
        }
    }
    for (const PlaceSet &set : lightPhaseCuts(shrunk, std::move(weight))) {
        cuts.push_back(subtourCut(set));
    }
    return cuts;
}

} // namespace exact
