// The cut pool: each cut once, found again by its hash.
#include "cut_pool.h"

#include "support_graph.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>

namespace exact {
namespace {

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value)
{
    return (hash ^ value) * 0x100000001b3ULL;
}

std::uint64_t hashOf(const Cut &cut)
{
    std::uint64_t hash = mixed(0xcbf29ce484222325ULL, static_cast<std::uint64_t>(cut.rhs));
    for (const PlaceSet &set : cut.sets) {
        hash = mixed(hash, std::hash<PlaceSet>{}(set));
    }
    for (const Edge &e : cut.subtracted) {
        hash = mixed(hash, static_cast<std::uint64_t>(e.a) << 32 | static_cast<std::uint32_t>(e.b));
    }
    for (const std::uint8_t c : cut.shrunk.classOf) {
        hash = mixed(hash, c);
    }
    for (const std::int32_t w : cut.shrunk.weights) {
        hash = mixed(hash, static_cast<std::uint32_t>(w));
    }
    return hash;
}

bool same(const Cut &x, const Cut &y)
{
    return x.rhs == y.rhs && x.sets == y.sets && x.shrunk == y.shrunk
           && std::equal(x.subtracted.begin(), x.subtracted.end(), y.subtracted.begin(),
                         y.subtracted.end(),
                         [](const Edge &e, const Edge &f) { return e.a == f.a && e.b == f.b; });
}

// A class term's x: edges within class 0 weigh nothing, so those at the other classes' places,
// each once.
double classTerm(const SupportGraph &graph, const ClassWeights &shrunk)
{
    double sum = 0.0;
    for (std::int32_t v = 0; v < graph.places(); ++v) {
        const std::int32_t own = shrunk.classOf[static_cast<std::size_t>(v)];
        if (own == 0) {
            continue;
        }
        for (const SupportGraph::Neighbour &n : graph.at(v)) {
            const std::int32_t other = shrunk.classOf[static_cast<std::size_t>(n.place)];
            if (other == 0 || n.place > v) {
                sum += shrunk.weight(own, other) * n.x;
            }
        }
    }
    return sum;
}

} // namespace

// From 800 places on, where every row makes each pivot dearer, half as many (1000 points, trial
// 3: proven in 224 s against 265 s). The measurements are in docs/exact-tuning.md.
std::int32_t idleSolvesToRetire(std::int32_t places)
{
    constexpr std::int32_t largePlaces = 800;
    constexpr std::int32_t solves = 6;
    return places < largePlaces ? solves : solves / 2;
}

// A part's first solve starts from its parent's optimum, where about two thirds of the cut rows are
// slack (pr76); without them its pivots are cheaper, and the pool gives back those it breaks
// (pr76: 71 nodes to 45, 0.35 s to 0.22 s). From depth 3 on below 150 places (pr76: 45 nodes
// against 57 from every dive); from 400 places on never, where the larger trees lost (500 points,
// trials 1-5: 47.6 s against 43.8 s). The measurements are in docs/exact-tuning.md.
std::int32_t slackRowsLeaveOnDivesFrom(std::int32_t places)
{
    constexpr std::int32_t smallPlaces = 150;
    constexpr std::int32_t largePlaces = 400;
    if (places < smallPlaces) {
        return 3;
    }
    return places < largePlaces ? 1 : std::numeric_limits<std::int32_t>::max();
}

CutPool::CutPool()
    : segments_(std::make_unique<std::unique_ptr<Segment>[]>(segments))
{}

CutPool::Insertion CutPool::insert(const Cut &cut)
{
    const std::uint64_t hash = hashOf(cut);
    const std::lock_guard lock(inserting_);
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (same(entry(it->second).cut, cut)) {
            return {it->second, false};
        }
    }
    const std::int32_t id = size_.load(std::memory_order_relaxed);
    const auto k = static_cast<std::size_t>(id);
    if (k / segmentSize >= segments) {
        throw std::bad_alloc();
    }
    std::unique_ptr<Segment> &segment = segments_[k / segmentSize];
    if (!segment) {
        segment = std::make_unique<Segment>();
    }
    Entry &added = (*segment)[k % segmentSize];
    added.cut = cut;
    for (const PlaceSet &set : cut.sets) {
        forEachPlace(set, [&](std::int32_t v) { added.places.push_back(v); });
        added.ends.push_back(added.places.size());
    }
    byHash_.emplace(hash, id);
    // Published once whole: a reader that sees the new size sees the cut.
    size_.store(id + 1, std::memory_order_release);
    return {id, true};
}

std::vector<std::int32_t> CutPool::violatedOutside(std::int32_t places,
                                                   std::span<const SupportEdge> support,
                                                   const std::vector<bool> &inLp) const
{
    const SupportGraph at(places, support);
    std::vector<std::int32_t> violated;
    const std::int32_t count = size();
    for (std::int32_t id = 0; id < count; ++id) {
        if (static_cast<std::size_t>(id) < inLp.size() && inLp[static_cast<std::size_t>(id)]) {
            continue;
        }
        const Entry &listed = entry(id);
        const Cut &c = listed.cut;
        // Without subtracted edges the activity only grows set by set: once it reaches the
        // right-hand side the cut holds.
        const double enough
            = c.subtracted.empty() ? c.rhs - lpTolerance : std::numeric_limits<double>::infinity();
        double activity = 0.0;
        std::size_t begin = 0;
        for (std::size_t k = 0; k < c.sets.size() && activity < enough; ++k) {
            const std::span<const std::int32_t> members(listed.places.data() + begin,
                                                        listed.ends[k] - begin);
            begin = listed.ends[k];
            activity += at.boundary(c.sets[k], members);
        }
        for (const Edge &e : c.subtracted) {
            activity -= at.value(e);
        }
        if (!c.shrunk.empty()) {
            activity += classTerm(at, c.shrunk);
        }
        if (activity < c.rhs - lpTolerance) {
            violated.push_back(id);
        }
    }
    return violated;
}

} // namespace exact
