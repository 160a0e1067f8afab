// The cut pool: each cut once, found again by its hash.
#include "cut_pool.h"

#include <algorithm>
#include <functional>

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

} // namespace

CutPool::Insertion CutPool::insert(const Cut &cut)
{
    const std::uint64_t hash = hashOf(cut);
    const auto [first, last] = byHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (same(cuts_[static_cast<std::size_t>(it->second)], cut)) {
            return {it->second, false};
        }
    }
    const auto id = static_cast<std::int32_t>(cuts_.size());
    cuts_.push_back(cut);
    inLp_.push_back(false);
    byHash_.emplace(hash, id);
    return {id, true};
}

std::vector<std::int32_t> CutPool::violatedOutside(std::int32_t places,
                                                   std::span<const SupportEdge> support) const
{
    // x(δ(S)) from the edges at the places of S or of its complement, whichever is smaller,
    // rather than from every edge of the support.
    std::vector<std::vector<std::pair<std::int32_t, double>>> at(static_cast<std::size_t>(places));
    for (const SupportEdge &e : support) {
        at[static_cast<std::size_t>(e.edge.a)].emplace_back(e.edge.b, e.x);
        at[static_cast<std::size_t>(e.edge.b)].emplace_back(e.edge.a, e.x);
    }
    const auto leaving = [&](const PlaceSet &set) {
        double sum = 0.0;
        const auto add = [&](std::size_t v, bool inside) {
            for (const auto &[u, x] : at[v]) {
                sum += set[static_cast<std::size_t>(u)] != inside ? x : 0.0;
            }
        };
        if (2 * static_cast<std::int32_t>(set.count()) <= places) {
            for (std::size_t v = set._Find_first(); v < at.size(); v = set._Find_next(v)) {
                add(v, true);
            }
        } else {
            for (std::size_t v = 0; v < at.size(); ++v) {
                if (!set[v]) {
                    add(v, false);
                }
            }
        }
        return sum;
    };
    const auto value = [&](Edge edge) {
        for (const auto &[u, x] : at[static_cast<std::size_t>(edge.a)]) {
            if (u == edge.b) {
                return x;
            }
        }
        return 0.0;
    };
    // Edges within class 0 weigh nothing: those at the other classes' places, each once.
    const auto classTerm = [&](const ClassWeights &shrunk) {
        double sum = 0.0;
        for (std::size_t v = 0; v < at.size(); ++v) {
            const std::int32_t own = shrunk.classOf[v];
            if (own == 0) {
                continue;
            }
            for (const auto &[u, x] : at[v]) {
                const std::int32_t other = shrunk.classOf[static_cast<std::size_t>(u)];
                if (other == 0 || static_cast<std::size_t>(u) > v) {
                    sum += shrunk.weight(own, other) * x;
                }
            }
        }
        return sum;
    };
    std::vector<std::int32_t> violated;
    for (std::int32_t id = 0; id < size(); ++id) {
        if (inLp(id)) {
            continue;
        }
        const Cut &c = cut(id);
        double activity = 0.0;
        for (const PlaceSet &set : c.sets) {
            activity += leaving(set);
        }
        for (const Edge &e : c.subtracted) {
            activity -= value(e);
        }
        if (!c.shrunk.empty()) {
            activity += classTerm(c.shrunk);
        }
        if (activity < c.rhs - lpTolerance) {
            violated.push_back(id);
        }
    }
    return violated;
}

} // namespace exact
