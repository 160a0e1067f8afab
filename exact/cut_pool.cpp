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
    return hash;
}

bool same(const Cut &x, const Cut &y)
{
    return x.rhs == y.rhs && x.sets == y.sets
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

std::vector<std::int32_t> CutPool::violatedOutside(std::span<const SupportEdge> support) const
{
    std::vector<std::int32_t> violated;
    for (std::int32_t id = 0; id < size(); ++id) {
        const Cut &c = cut(id);
        if (!inLp(id) && c.activity(support) < c.rhs - lpTolerance) {
            violated.push_back(id);
        }
    }
    return violated;
}

} // namespace exact
