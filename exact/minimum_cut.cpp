// Stoer and Wagner's minimum cut, its phases taken by a heap over adjacency lists.
#include "minimum_cut.h"

#include "union_find.h"

#include <algorithm>
#include <utility>

namespace exact {
namespace {

using Adjacency = std::vector<std::vector<std::pair<std::int32_t, double>>>;

// The heap's first entry is the most attached node, the lowest numbered among equals.
struct LessAttached
{
    bool operator()(const std::pair<double, std::int32_t> &x,
                    const std::pair<double, std::int32_t> &y) const
    {
        return x.first < y.first || (x.first == y.first && x.second > y.second);
    }
};

class Graph
{
public:
    Graph(std::int32_t size, const std::vector<WeightedEdge> &edges)
        : adjacent_(static_cast<std::size_t>(size))
        , merged_(size)
        , sum_(static_cast<std::size_t>(size), 0.0)
        , touched_(static_cast<std::size_t>(size), false)
    {
        for (const WeightedEdge &e : edges) {
            adjacent_[static_cast<std::size_t>(e.a)].emplace_back(e.b, e.weight);
            adjacent_[static_cast<std::size_t>(e.b)].emplace_back(e.a, e.weight);
        }
    }

    std::int32_t representative(std::int32_t v) { return merged_.find(v); }
    const std::vector<std::pair<std::int32_t, double>> &adjacent(std::int32_t v) const
    {
        return adjacent_[static_cast<std::size_t>(v)];
    }

    // `from` joins `into`: their lists become one, each neighbour once with its total weight.
    void merge(std::int32_t from, std::int32_t into)
    {
        merged_.join(from, into);
        auto &list = adjacent_[static_cast<std::size_t>(into)];
        auto &other = adjacent_[static_cast<std::size_t>(from)];
        list.insert(list.end(), other.begin(), other.end());
        other = {};
        std::vector<std::int32_t> order;
        for (const auto &[v, w] : list) {
            const std::int32_t r = merged_.find(v);
            if (r == into) {
                continue;
            }
            if (!touched_[static_cast<std::size_t>(r)]) {
                touched_[static_cast<std::size_t>(r)] = true;
                order.push_back(r);
            }
            sum_[static_cast<std::size_t>(r)] += w;
        }
        list.clear();
        for (const std::int32_t r : order) {
            list.emplace_back(r, sum_[static_cast<std::size_t>(r)]);
            sum_[static_cast<std::size_t>(r)] = 0.0;
            touched_[static_cast<std::size_t>(r)] = false;
        }
    }

private:
    Adjacency adjacent_;
    UnionFind merged_;
    std::vector<double> sum_;
    std::vector<bool> touched_;
};

} // namespace

std::vector<PlaceSet> lightPhaseCuts(std::vector<PlaceSet> nodes,
                                     const std::vector<WeightedEdge> &edges, double below)
{
    const auto size = static_cast<std::int32_t>(nodes.size());
    Graph graph(size, edges);
    std::vector<std::int32_t> alive(static_cast<std::size_t>(size));
    for (std::int32_t v = 0; v < size; ++v) {
        alive[static_cast<std::size_t>(v)] = v;
    }
    std::vector<PlaceSet> cuts;
    std::vector<double> attached(static_cast<std::size_t>(size));
    std::vector<bool> added(static_cast<std::size_t>(size));
    // A heap over a vector that every phase reuses, rather than a queue allocated anew.
    std::vector<std::pair<double, std::int32_t>> heap;
    while (alive.size() > 1) {
        for (const std::int32_t v : alive) {
            attached[static_cast<std::size_t>(v)] = 0.0;
            added[static_cast<std::size_t>(v)] = false;
        }
        heap.clear();
        std::size_t nextUnreached = 0;
        std::int32_t last = -1;
        std::int32_t beforeLast = -1;
        for (std::size_t step = 0; step < alive.size(); ++step) {
            std::int32_t pick = -1;
            while (!heap.empty() && pick < 0) {
                std::pop_heap(heap.begin(), heap.end(), LessAttached{});
                const auto [weight, v] = heap.back();
                heap.pop_back();
                if (!added[static_cast<std::size_t>(v)]
                    && weight == attached[static_cast<std::size_t>(v)]) {
                    pick = v;
                }
            }
            // A node the ones taken do not reach: the lowest numbered left.
            while (pick < 0) {
                const std::int32_t v = alive[nextUnreached++];
                pick = added[static_cast<std::size_t>(v)] ? -1 : v;
            }
            added[static_cast<std::size_t>(pick)] = true;
            beforeLast = last;
            last = pick;
            for (const auto &[neighbour, w] : graph.adjacent(pick)) {
                // Lists not merged into keep the numbers of nodes merged away since.
                const std::int32_t v = graph.representative(neighbour);
                if (!added[static_cast<std::size_t>(v)]) {
                    attached[static_cast<std::size_t>(v)] += w;
                    heap.emplace_back(attached[static_cast<std::size_t>(v)], v);
                    std::push_heap(heap.begin(), heap.end(), LessAttached{});
                }
            }
        }
        if (attached[static_cast<std::size_t>(last)] < below) {
            cuts.push_back(nodes[static_cast<std::size_t>(last)]);
        }
        nodes[static_cast<std::size_t>(beforeLast)] |= nodes[static_cast<std::size_t>(last)];
        graph.merge(last, beforeLast);
        std::erase(alive, last);
    }
    return cuts;
}

} // namespace exact
