// Blossoms from the components of the LP's fractional edges, and exactly from a Gomory-Hu tree.

#include "blossom_separation.h"

#include "maximum_flow.h"
#include "subtour_separation.h"
#include "support_graph.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

namespace exact {
namespace {

// Every place without a fractional edge is a component of its own: counting its set's bits
// took 16 calls to the library's popcount (no -mpopcnt), looking past its first place two scans.
bool hasTwoPlaces(const PlaceSet &set)
{
    return set._Find_next(set._Find_first()) < set.size();
}

std::int32_t outside(const PlaceSet &set, Edge edge)
{
    return set[static_cast<std::size_t>(edge.a)] ? edge.b : edge.a;
}

// The edges at 1 that leave the handle. A place outside reached by two of them joins the handle
// (which takes away two teeth and keeps their number's parity), until the teeth are disjoint.
std::vector<Edge> disjointTeeth(PlaceSet &handle, std::span<const SupportEdge> support)
{
    for (;;) {
        std::vector<Edge> teeth;
        PlaceSet reached;
        std::int32_t shared = -1;
        for (const SupportEdge &e : support) {
            if (!isWhole(e) || !leaves(handle, e.edge)) {
                continue;
            }
            const std::int32_t end = outside(handle, e.edge);
            if (reached[static_cast<std::size_t>(end)]) {
                shared = end;
                break;
            }
            reached.set(static_cast<std::size_t>(end));
            teeth.push_back(e.edge);
        }
        if (shared < 0) {
            return teeth;
        }
        handle.set(static_cast<std::size_t>(shared));
    }
}

// A handle's best odd set of single-edge teeth and how much its blossom's left side exceeds the
// right one's, x(δ(H) \ F) + sum over F of (1 - x_e) - 1 in the blossom's own form (the comb's
// form with the degree equations subtracted).
struct Teeth
{
    std::vector<Edge> edges;
    double slack = 0.0;
};

// Nothing when no edge leaves the handle and so no odd set is possible.
std::optional<Teeth> bestOddTeeth(const PlaceSet &handle, const SupportGraph &graph)
{
    Teeth teeth;
    double weight = 0.0;
    std::optional<SupportEdge> nearestHalf;
    forEachPlace(handle, [&](std::int32_t v) {
        for (const SupportGraph::Neighbour &n : graph.at(v)) {
            if (handle[static_cast<std::size_t>(n.place)]) {
                continue;
            }
            const SupportEdge e{{std::min(v, n.place), std::max(v, n.place)}, n.x};
            weight += std::min(e.x, 1 - e.x);
            if (e.x > 0.5) {
                teeth.edges.push_back(e.edge);
            }
            if (!nearestHalf || std::fabs(1 - 2 * e.x) < std::fabs(1 - 2 * nearestHalf->x)) {
                nearestHalf = e;
            }
        }
    });
    if (teeth.edges.size() % 2 == 0) {
        if (!nearestHalf) {
            return std::nullopt;
        }
        weight += std::fabs(1 - 2 * nearestHalf->x);
        if (nearestHalf->x > 0.5) {
            std::erase_if(teeth.edges, [&](Edge t) {
                return t.a == nearestHalf->edge.a && t.b == nearestHalf->edge.b;
            });
        } else {
            teeth.edges.push_back(nearestHalf->edge);
        }
    }
    teeth.slack = weight - 1;
    return teeth;
}

// A place that two of the teeth meet at, if any.
std::optional<std::int32_t> sharedPlace(std::span<const Edge> teeth)
{
    PlaceSet ends;
    for (const Edge &tooth : teeth) {
        for (const std::int32_t end : {tooth.a, tooth.b}) {
            if (ends[static_cast<std::size_t>(end)]) {
                return end;
            }
            ends.set(static_cast<std::size_t>(end));
        }
    }
    return std::nullopt;
}

// The violated blossom of the handle with its best teeth, made disjoint. A place that two teeth
// meet at moves across the handle: the slack falls by twice the x of its other edges on the far
// side, and its teeth chosen anew do no worse. (A violated blossom has no place at three teeth:
// their 1 - x alone add up to at least 1.) The bound on the rounds only guards against rounding.
std::optional<Cut> blossomAround(PlaceSet handle, std::int32_t places, const SupportGraph &graph,
                                 std::span<const SupportEdge> support)
{
    for (std::int32_t round = 0; round <= places; ++round) {
        const std::optional<Teeth> teeth = bestOddTeeth(handle, graph);
        if (!teeth || teeth->slack > -lpTolerance) {
            return std::nullopt;
        }
        if (const std::optional<std::int32_t> shared = sharedPlace(teeth->edges)) {
            handle.flip(static_cast<std::size_t>(*shared));
            continue;
        }
        return violatedComb(handle, teeth->edges, support);
    }
    return std::nullopt;
}

// The component and the sides of its Gomory-Hu tree under the capacities min(x, 1 - x) of its
// fractional edges whose cuts weigh less than 1 (a heavier cut leaves no blossom violated).
std::vector<PlaceSet> treeHandles(const PlaceSet &component,
                                  std::span<const SupportEdge> fractional)
{
    std::vector<std::int32_t> members;
    std::vector<std::size_t> localOf(component.size(), 0);
    forEachPlace(component, [&](std::int32_t v) {
        localOf[static_cast<std::size_t>(v)] = members.size();
        members.push_back(v);
    });
    FlowNetwork network(members.size());
    for (const SupportEdge &e : fractional) {
        if (component[static_cast<std::size_t>(e.edge.a)]) {
            network.addEdge(localOf[static_cast<std::size_t>(e.edge.a)],
                            localOf[static_cast<std::size_t>(e.edge.b)], std::min(e.x, 1 - e.x));
        }
    }
    const CutTree tree = gomoryHuTree(network);
    std::vector<PlaceSet> handles{component};
    for (std::size_t v = 1; v < members.size(); ++v) {
        if (tree.value[v] < 1 - lpTolerance) {
            PlaceSet side;
            for (std::size_t w = 0; w < members.size(); ++w) {
                side[static_cast<std::size_t>(members[w])] = tree.side[v][w];
            }
            handles.push_back(side);
        }
    }
    return handles;
}

} // namespace

std::vector<Cut> blossomCuts(std::int32_t places, std::span<const SupportEdge> support)
{
    std::vector<SupportEdge> fractional;
    for (const SupportEdge &e : support) {
        if (!isWhole(e)) {
            fractional.push_back(e);
        }
    }
    std::vector<Cut> cuts;
    for (PlaceSet handle : components(places, fractional)) {
        if (!hasTwoPlaces(handle)) {
            continue;
        }
        if (std::optional<Cut> blossom
            = violatedComb(handle, disjointTeeth(handle, support), support)) {
            cuts.push_back(std::move(*blossom));
        }
    }
    return cuts;
}

std::vector<Cut> exactBlossomCuts(std::int32_t places, std::span<const SupportEdge> support)
{
    std::vector<SupportEdge> fractional;
    std::copy_if(support.begin(), support.end(), std::back_inserter(fractional), isFractional);
    const SupportGraph graph(places, support);
    std::vector<Cut> cuts;
    for (const PlaceSet &component : components(places, fractional)) {
        // A place's only fractional edge would leave its degree fractional: a component with
        // a fractional edge has at least three places.
        if (!hasTwoPlaces(component)) {
            continue;
        }
        for (const PlaceSet &handle : treeHandles(component, fractional)) {
            std::optional<Cut> blossom = blossomAround(handle, places, graph, support);
            if (blossom && std::none_of(cuts.begin(), cuts.end(), [&](const Cut &cut) {
                    return cut.sets.front() == blossom->sets.front();
                })) {
                cuts.push_back(std::move(*blossom));
            }
        }
    }
    std::vector<std::pair<double, Cut>> violated;
    for (Cut &cut : cuts) {
        violated.emplace_back(cut.rhs - cut.activity(support), std::move(cut));
    }
    std::stable_sort(violated.begin(), violated.end(),
                     [](const auto &x, const auto &y) { return x.first > y.first; });
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        cuts[k] = std::move(violated[k].second);
    }
    return cuts;
}

Cut blossomForm(const Cut &comb)
{
    const auto teeth = static_cast<std::int32_t>(comb.sets.size()) - 1;
    Cut blossom{{comb.sets.front()}, {}, 1 - teeth};
    for (std::size_t k = 1; k < comb.sets.size(); ++k) {
        const PlaceSet &tooth = comb.sets[k];
        const auto a = static_cast<std::int32_t>(tooth._Find_first());
        const auto b = static_cast<std::int32_t>(tooth._Find_next(tooth._Find_first()));
        blossom.subtracted.insert(blossom.subtracted.end(), 2, Edge{a, b});
    }
    std::sort(blossom.subtracted.begin(), blossom.subtracted.end(),
              [](const Edge &x, const Edge &y) { return x.a < y.a || (x.a == y.a && x.b < y.b); });
    return blossom;
}

} // namespace exact
