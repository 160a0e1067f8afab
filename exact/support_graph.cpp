// The LP's support as lists of neighbours.
#include "support_graph.h"

namespace exact {

SupportGraph::SupportGraph(std::int32_t places, std::span<const SupportEdge> support)
    : first_(static_cast<std::size_t>(places) + 1, 0)
    , at_(2 * support.size())
    , degree_(static_cast<std::size_t>(places), 0.0)
{
    for (const SupportEdge &e : support) {
        ++first_[index(e.edge.a) + 1];
        ++first_[index(e.edge.b) + 1];
    }
    for (std::size_t v = 1; v < first_.size(); ++v) {
        first_[v] += first_[v - 1];
    }
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (const SupportEdge &e : support) {
        at_[next[index(e.edge.a)]++] = {e.edge.b, e.x};
        at_[next[index(e.edge.b)]++] = {e.edge.a, e.x};
        degree_[index(e.edge.a)] += e.x;
        degree_[index(e.edge.b)] += e.x;
    }
}

// Adds to `sum` the x of the edges at the place whose other end is outside the set when `inside`,
// in it otherwise: one sum over all the places, in their order, whichever way it is taken.
void SupportGraph::addLeaving(double &sum, std::int32_t place, const PlaceSet &set,
                              bool inside) const
{
    for (const Neighbour &n : at(place)) {
        sum += set[index(n.place)] != inside ? n.x : 0.0;
    }
}

double SupportGraph::boundary(const PlaceSet &set) const
{
    double sum = 0.0;
    forEachPlace(set, [&](std::int32_t v) { addLeaving(sum, v, set, true); });
    return sum;
}

double SupportGraph::boundary(const PlaceSet &set, std::span<const std::int32_t> members) const
{
    double sum = 0.0;
    if (2 * members.size() <= degree_.size()) {
        for (const std::int32_t v : members) {
            addLeaving(sum, v, set, true);
        }
    } else {
        for (std::size_t v = 0; v < degree_.size(); ++v) {
            if (!set[v]) {
                addLeaving(sum, static_cast<std::int32_t>(v), set, false);
            }
        }
    }
    return sum;
}

double SupportGraph::value(Edge edge) const
{
    for (const Neighbour &n : at(edge.a)) {
        if (n.place == edge.b) {
            return n.x;
        }
    }
    return 0.0;
}

} // namespace exact
