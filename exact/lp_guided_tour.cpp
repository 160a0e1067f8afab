// The LP-guided tour: a greedy over the LP's support, then chained Lin–Kernighan on its edges.
#include "lp_guided_tour.h"

#include "lin_kernighan.h"
#include "union_find.h"

#include <algorithm>
#include <array>

namespace exact {
namespace {

// Each place's edges in the greedy's paths: at most two, -1 for none.
using Ends = std::vector<std::array<std::int32_t, 2>>;

// Adds the edges in their order that join two paths' ends, keeping each place to two edges and
// closing no cycle.
void addGreedily(std::span<const Edge> order, Ends &ends, UnionFind &paths)
{
    const auto free = [&](std::int32_t a) { return ends[static_cast<std::size_t>(a)][1] < 0; };
    const auto attach = [&](std::int32_t a, std::int32_t b) {
        auto &slots = ends[static_cast<std::size_t>(a)];
        slots[slots[0] < 0 ? 0 : 1] = b;
    };
    for (const Edge &e : order) {
        if (free(e.a) && free(e.b) && paths.find(e.a) != paths.find(e.b)) {
            paths.join(e.a, e.b);
            attach(e.a, e.b);
            attach(e.b, e.a);
        }
    }
}

// The support's edges, the largest values first, then the edges to the nearest places, the
// shortest first, taken greedily.
Ends greedyPaths(const Distances &distances,
                 const std::vector<std::vector<std::int32_t>> &neighbours,
                 std::span<const SupportEdge> support)
{
    std::vector<SupportEdge> byValue(support.begin(), support.end());
    std::sort(byValue.begin(), byValue.end(), [&](const SupportEdge &e, const SupportEdge &f) {
        if (e.x != f.x) {
            return e.x > f.x;
        }
        return distances.cost(e.edge.a, e.edge.b) < distances.cost(f.edge.a, f.edge.b);
    });
    std::vector<Edge> order;
    for (const SupportEdge &e : byValue) {
        order.push_back(e.edge);
    }
    Ends ends(static_cast<std::size_t>(distances.size()), {-1, -1});
    UnionFind paths(distances.size());
    addGreedily(order, ends, paths);
    order.clear();
    for (std::int32_t a = 0; a < distances.size(); ++a) {
        for (const std::int32_t b : neighbours[static_cast<std::size_t>(a)]) {
            order.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    std::sort(order.begin(), order.end(), [&](const Edge &e, const Edge &f) {
        return distances.cost(e.a, e.b) < distances.cost(f.a, f.b);
    });
    addGreedily(order, ends, paths);
    return ends;
}

// Appends the path that starts at its end `first` to `tour`; returns its other end.
std::int32_t walkPath(const Ends &ends, std::int32_t first, std::vector<bool> &visited,
                      std::vector<std::int32_t> &tour)
{
    std::int32_t previous = -1;
    std::int32_t here = first;
    for (;;) {
        visited[static_cast<std::size_t>(here)] = true;
        tour.push_back(here);
        const auto &slots = ends[static_cast<std::size_t>(here)];
        const std::int32_t step = slots[0] != previous ? slots[0] : slots[1];
        if (step < 0) {
            return here;
        }
        previous = here;
        here = step;
    }
}

// The paths in the order a nearest-neighbour walk over their ends meets them.
std::vector<std::int32_t> joinedPaths(const Distances &distances, const Ends &ends)
{
    const std::int32_t n = distances.size();
    std::vector<std::int32_t> pathEnds;
    for (std::int32_t a = 0; a < n; ++a) {
        if (ends[static_cast<std::size_t>(a)][1] < 0) {
            pathEnds.push_back(a);
        }
    }
    std::vector<bool> visited(static_cast<std::size_t>(n), false);
    std::vector<std::int32_t> tour;
    std::int32_t last = walkPath(ends, pathEnds.front(), visited, tour);
    while (static_cast<std::int32_t>(tour.size()) < n) {
        std::int32_t nearest = -1;
        for (const std::int32_t a : pathEnds) {
            if (!visited[static_cast<std::size_t>(a)]
                && (nearest < 0 || distances.cost(last, a) < distances.cost(last, nearest))) {
                nearest = a;
            }
        }
        last = walkPath(ends, nearest, visited, tour);
    }
    std::rotate(tour.begin(), std::find(tour.begin(), tour.end(), 0), tour.end());
    return tour;
}

// The nearest places of each place and its partners in the support, nearest first, as the local
// search needs them.
std::vector<std::vector<std::int32_t>>
guidedNeighbours(const Distances &distances,
                 const std::vector<std::vector<std::int32_t>> &neighbours,
                 std::span<const SupportEdge> support)
{
    std::vector<std::vector<std::int32_t>> near = neighbours;
    for (const SupportEdge &e : support) {
        near[static_cast<std::size_t>(e.edge.a)].push_back(e.edge.b);
        near[static_cast<std::size_t>(e.edge.b)].push_back(e.edge.a);
    }
    for (std::size_t a = 0; a < near.size(); ++a) {
        const auto place = static_cast<std::int32_t>(a);
        std::vector<std::int32_t> &list = near[a];
        std::sort(list.begin(), list.end(), [&](std::int32_t b, std::int32_t c) {
            return distances.cost(place, b) < distances.cost(place, c)
                   || (distances.cost(place, b) == distances.cost(place, c) && b < c);
        });
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return near;
}

} // namespace

std::vector<std::int32_t>
supportGreedyTour(const Distances &distances,
                  const std::vector<std::vector<std::int32_t>> &neighbours,
                  std::span<const SupportEdge> support)
{
    return joinedPaths(distances, greedyPaths(distances, neighbours, support));
}

std::vector<std::int32_t> lpGuidedTour(const Distances &distances,
                                       const std::vector<std::vector<std::int32_t>> &neighbours,
                                       std::span<const SupportEdge> support, std::int32_t kicks,
                                       std::uint64_t seed,
                                       const std::function<bool()> &stopRequested)
{
    return chainedLinKernighan(distances, guidedNeighbours(distances, neighbours, support),
                               supportGreedyTour(distances, neighbours, support), kicks, seed,
                               stopRequested);
}

} // namespace exact
