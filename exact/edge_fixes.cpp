// Edges fixed at 0 or 1 in a part of the search space, and whether a tour obeys them.

#include "edge_fixes.h"

#include "union_find.h"

#include <optional>

namespace exact {

std::optional<std::vector<EdgeFix>> combineFixes(std::span<const EdgeFix> global,
                                                 const FixList &local)
{
    std::vector<EdgeFix> fixes(global.begin(), global.end());
    for (const auto &[id, fix] : local) {
        EdgeFix &current = fixes[static_cast<std::size_t>(id)];
        if (current != EdgeFix::free && current != fix) {
            return std::nullopt;
        }
        current = fix;
    }
    return fixes;
}

bool tourPossible(const EdgeIndex &edges, std::span<const EdgeFix> fixes)
{
    const auto places = static_cast<std::size_t>(edges.places());
    std::vector<std::int32_t> ones(places, 0);
    std::vector<std::int32_t> open(places, 0);
    UnionFind pieces(edges.places());
    std::int32_t fixedToOne = 0;
    bool cycle = false;
    for (std::int32_t id = 0; id < edges.count(); ++id) {
        const EdgeFix fix = fixes[static_cast<std::size_t>(id)];
        if (fix == EdgeFix::zero) {
            continue;
        }
        const Edge edge = edges.edge(id);
        ++open[static_cast<std::size_t>(edge.a)];
        ++open[static_cast<std::size_t>(edge.b)];
        if (fix == EdgeFix::one) {
            ++ones[static_cast<std::size_t>(edge.a)];
            ++ones[static_cast<std::size_t>(edge.b)];
            ++fixedToOne;
            cycle = cycle || pieces.find(edge.a) == pieces.find(edge.b);
            pieces.join(edge.a, edge.b);
        }
    }
    for (std::size_t v = 0; v < places; ++v) {
        if (ones[v] > 2 || open[v] < 2) {
            return false;
        }
    }
    if (!cycle) {
        return true;
    }
    // A cycle is allowed only as the whole tour: every edge fixed, all in one piece.
    for (std::size_t v = 0; v < places; ++v) {
        if (pieces.find(static_cast<std::int32_t>(v)) != pieces.find(0)) {
            return false;
        }
    }
    return fixedToOne == edges.places();
}

} // namespace exact
