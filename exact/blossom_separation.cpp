// Blossoms from the components of the LP's fractional edges.

#include "blossom_separation.h"

#include "subtour_separation.h"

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

} // namespace exact
