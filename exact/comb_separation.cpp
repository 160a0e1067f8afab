// Comb inequalities around the blocks of the fractional support, for the tree's cutting rounds.
#include "comb_separation.h"

#include "maximum_flow.h"
#include "union_find.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace exact {
namespace {

bool holds(const PlaceSet &set, std::int32_t place)
{
    return set[static_cast<std::size_t>(place)];
}

struct Neighbour
{
    std::int32_t place = 0;
    std::size_t edge = 0;
};

// The places of each 2-connected block of the graph of these edges (Tarjan's depth-first
// search, without recursion: a path of the support may be as long as the trial).
class Blocks
{
public:
    Blocks(std::int32_t places, std::span<const SupportEdge> edges)
        : adjacent_(static_cast<std::size_t>(places))
        , order_(static_cast<std::size_t>(places), -1)
        , low_(static_cast<std::size_t>(places), 0)
        , edges_(edges)
    {
        for (std::size_t id = 0; id < edges.size(); ++id) {
            adjacent_[static_cast<std::size_t>(edges[id].edge.a)].push_back({edges[id].edge.b, id});
            adjacent_[static_cast<std::size_t>(edges[id].edge.b)].push_back({edges[id].edge.a, id});
        }
        for (std::int32_t root = 0; root < places; ++root) {
            if (order_[static_cast<std::size_t>(root)] < 0 && !adjacent_[at(root)].empty()) {
                search(root);
            }
        }
    }

    std::vector<PlaceSet> found() && { return std::move(blocks_); }

private:
    struct Frame
    {
        std::int32_t place = 0;
        std::size_t parentEdge = 0;
        std::size_t next = 0;
    };

    static std::size_t at(std::int32_t place) { return static_cast<std::size_t>(place); }

    void visit(std::int32_t place, std::size_t parentEdge, std::vector<Frame> &frames)
    {
        order_[at(place)] = low_[at(place)] = time_++;
        frames.push_back({place, parentEdge, 0});
    }

    void search(std::int32_t root)
    {
        std::vector<Frame> frames;
        visit(root, edges_.size(), frames);
        while (!frames.empty()) {
            Frame &frame = frames.back();
            const std::int32_t v = frame.place;
            if (frame.next < adjacent_[at(v)].size()) {
                const Neighbour w = adjacent_[at(v)][frame.next++];
                if (w.edge == frame.parentEdge) {
                    continue;
                }
                if (order_[at(w.place)] < 0) {
                    stack_.push_back(w.edge);
                    visit(w.place, w.edge, frames);
                } else if (order_[at(w.place)] < order_[at(v)]) {
                    stack_.push_back(w.edge);
                    low_[at(v)] = std::min(low_[at(v)], order_[at(w.place)]);
                }
                continue;
            }
            const std::size_t parentEdge = frame.parentEdge;
            frames.pop_back();
            if (frames.empty()) {
                continue;
            }
            const std::int32_t parent = frames.back().place;
            low_[at(parent)] = std::min(low_[at(parent)], low_[at(v)]);
            if (low_[at(v)] >= order_[at(parent)]) {
                closeBlock(parentEdge);
            }
        }
    }

    // The edges stacked since the tree edge into the block, that edge included.
    void closeBlock(std::size_t treeEdge)
    {
        PlaceSet block;
        std::size_t id = 0;
        do {
            id = stack_.back();
            stack_.pop_back();
            block.set(at(edges_[id].edge.a));
            block.set(at(edges_[id].edge.b));
        } while (id != treeEdge);
        blocks_.push_back(block);
    }

    std::vector<std::vector<Neighbour>> adjacent_;
    std::vector<std::int32_t> order_;
    std::vector<std::int32_t> low_;
    std::span<const SupportEdge> edges_;
    std::vector<std::size_t> stack_;
    std::vector<PlaceSet> blocks_;
    std::int32_t time_ = 0;
};

std::vector<PlaceSet> blocksOf(std::int32_t places, std::span<const SupportEdge> edges)
{
    return Blocks(places, edges).found();
}

// The edges above 1/2 that leave the handle (those that, as teeth, add to the violation), with
// no place shared: a place outside that two of them reach joins the handle, a place inside that
// two of them leave goes out of it. With the degree equations each move keeps the comb's
// violation and the teeth's parity; the bound on the rounds only guards against rounding.
// `heavy` holds the support's edges above 1/2, in its order.
std::optional<std::vector<Edge>> disjointTeeth(PlaceSet &handle, std::int32_t places,
                                               std::span<const SupportEdge> heavy)
{
    for (std::int32_t round = 0; round <= places; ++round) {
        std::vector<Edge> teeth;
        PlaceSet ends;
        std::optional<std::int32_t> shared;
        for (const SupportEdge &e : heavy) {
            if (!leaves(handle, e.edge)) {
                continue;
            }
            if (holds(ends, e.edge.a) || holds(ends, e.edge.b)) {
                shared = holds(ends, e.edge.a) ? e.edge.a : e.edge.b;
                break;
            }
            ends.set(static_cast<std::size_t>(e.edge.a));
            ends.set(static_cast<std::size_t>(e.edge.b));
            teeth.push_back(e.edge);
        }
        if (!shared) {
            return teeth;
        }
        handle.flip(static_cast<std::size_t>(*shared));
    }
    return std::nullopt;
}

// An even number of teeth made odd at the least loss: a tooth of value x taken out changes the
// violation by 1 - 2x, an edge of value x leaving the handle and touching no tooth taken in by
// 2x - 1.
void makeOdd(const PlaceSet &handle, std::vector<Edge> &teeth, std::span<const SupportEdge> support)
{
    PlaceSet ends;
    for (const Edge &tooth : teeth) {
        ends.set(static_cast<std::size_t>(tooth.a));
        ends.set(static_cast<std::size_t>(tooth.b));
    }
    const SupportEdge *added = nullptr;
    const SupportEdge *removed = nullptr;
    for (const SupportEdge &e : support) {
        if (!leaves(handle, e.edge)) {
            continue;
        }
        if (e.x <= 0.5) {
            if (!holds(ends, e.edge.a) && !holds(ends, e.edge.b)
                && (added == nullptr || e.x > added->x)) {
                added = &e;
            }
        } else if (removed == nullptr || e.x < removed->x) {
            removed = &e;
        }
    }
    if (removed != nullptr && (added == nullptr || 1 - removed->x > added->x)) {
        std::erase_if(teeth,
                      [&](Edge t) { return t.a == removed->edge.a && t.b == removed->edge.b; });
    } else if (added != nullptr) {
        teeth.push_back(added->edge);
    }
}

// Capacities min(x, 1 - x) on the edges of one component of the fractional support: a handle's
// cut by these, plus the cost of making its teeth odd, is the amount by which the blossom with
// the edges above 1/2 leaving it as teeth falls short of violation (Padberg and Rao, as
// Letchford, Reinelt and Theis simplify it). Minimum cuts between pairs of the component, along
// Gusfield's flow tree, are the handles to try; only small ones, since the rows of combs on large
// handles slowed every LP more than their bound saved (at 200 and 300 points the trials took
// half as long again to three times as long, with a third fewer nodes).
constexpr std::size_t largestCutHandle = 15;

class OddCutFlow
{
public:
    OddCutFlow(const std::vector<std::int32_t> &members, std::span<const SupportEdge> edges,
               std::span<const std::int32_t> localOf)
        : members_(members)
        , network_(members.size())
    {
        for (const SupportEdge &e : edges) {
            network_.addEdge(static_cast<std::size_t>(localOf[static_cast<std::size_t>(e.edge.a)]),
                             static_cast<std::size_t>(localOf[static_cast<std::size_t>(e.edge.b)]),
                             std::min(e.x, 1 - e.x));
        }
    }

    // The source sides of the flow tree's cuts lighter than 1 with at most largestCutHandle
    // places, as sets of places.
    std::vector<PlaceSet> lightCuts()
    {
        const std::size_t size = members_.size();
        std::vector<std::size_t> parent(size, 0);
        std::vector<PlaceSet> cuts;
        for (std::size_t s = 1; s < size; ++s) {
            const std::size_t t = parent[s];
            const double value = network_.maximumFlow(s, t);
            if (value < 1 - lpTolerance && network_.sourceSideSize() <= largestCutHandle) {
                PlaceSet cut;
                for (std::size_t v = 0; v < size; ++v) {
                    if (network_.onSourceSide(v)) {
                        cut.set(static_cast<std::size_t>(members_[v]));
                    }
                }
                cuts.push_back(cut);
            }
            for (std::size_t v = s + 1; v < size; ++v) {
                if (network_.onSourceSide(v) && parent[v] == t) {
                    parent[v] = s;
                }
            }
        }
        return cuts;
    }

private:
    const std::vector<std::int32_t> &members_;
    FlowNetwork network_;
};

// The handles of light cuts within each component of the fractional edges.
std::vector<PlaceSet> oddCutHandles(std::int32_t places, std::span<const SupportEdge> fractional)
{
    UnionFind sets(places);
    for (const SupportEdge &e : fractional) {
        sets.join(e.edge.a, e.edge.b);
    }
    std::vector<std::vector<std::int32_t>> members(static_cast<std::size_t>(places));
    std::vector<std::int32_t> localOf(static_cast<std::size_t>(places));
    std::vector<std::vector<SupportEdge>> edges(static_cast<std::size_t>(places));
    for (std::int32_t p = 0; p < places; ++p) {
        std::vector<std::int32_t> &group = members[static_cast<std::size_t>(sets.find(p))];
        localOf[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(group.size());
        group.push_back(p);
    }
    for (const SupportEdge &e : fractional) {
        edges[static_cast<std::size_t>(sets.find(e.edge.a))].push_back(e);
    }
    std::vector<PlaceSet> handles;
    for (std::size_t root = 0; root < members.size(); ++root) {
        if (members[root].size() >= 3) {
            for (const PlaceSet &cut :
                 OddCutFlow(members[root], edges[root], localOf).lightCuts()) {
                handles.push_back(cut);
            }
        }
    }
    return handles;
}

std::optional<Cut> combAround(PlaceSet handle, std::int32_t places,
                              std::span<const SupportEdge> support,
                              std::span<const SupportEdge> heavy)
{
    std::optional<std::vector<Edge>> teeth = disjointTeeth(handle, places, heavy);
    if (!teeth) {
        return std::nullopt;
    }
    if (teeth->size() % 2 == 0) {
        makeOdd(handle, *teeth, support);
    }
    return violatedComb(handle, *teeth, support);
}

} // namespace

std::vector<Cut> combCuts(std::int32_t places, std::span<const SupportEdge> support)
{
    std::vector<SupportEdge> fractional;
    std::copy_if(support.begin(), support.end(), std::back_inserter(fractional), isFractional);
    std::vector<Cut> cuts;
    std::vector<PlaceSet> handles = blocksOf(places, fractional);
    for (const PlaceSet &handle : oddCutHandles(places, fractional)) {
        handles.push_back(handle);
    }
    std::vector<SupportEdge> heavy;
    std::copy_if(support.begin(), support.end(), std::back_inserter(heavy),
                 [](const SupportEdge &e) { return e.x > 0.5; });
    for (const PlaceSet &block : handles) {
        if (std::optional<Cut> comb = combAround(block, places, support, heavy)) {
            cuts.push_back(std::move(*comb));
        }
    }
    return cuts;
}

} // namespace exact
