// Every cut the tree has found, each kept once, and which of them are rows of the LP now.
#pragma once

#include "cut.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace exact {

// How many solves in a row a cut row of the LP must stay slack, without a multiplier, before it
// leaves the LP for the pool, in a trial of `places` places.
std::int32_t idleSolvesToRetire(std::int32_t places);

// From which depth on, in a trial of `places` places, the rows slack at a part's optimum leave the
// LP before one of its halves is taken on at once from that optimum; the largest depth where they
// never do.
std::int32_t slackRowsLeaveOnDivesFrom(std::int32_t places);

// Cuts are numbered in the order they first came; a cut found again (the same sets, subtracted
// edges and right-hand side) keeps its number, found through a hash of it.
class CutPool
{
public:
    struct Insertion
    {
        std::int32_t id = 0;
        bool added = false; // not there before
    };
    Insertion insert(const Cut &cut);

    const Cut &cut(std::int32_t id) const { return cuts_[static_cast<std::size_t>(id)]; }
    std::int32_t size() const { return static_cast<std::int32_t>(cuts_.size()); }

    bool inLp(std::int32_t id) const { return inLp_[static_cast<std::size_t>(id)]; }
    void setInLp(std::int32_t id, bool in) { inLp_[static_cast<std::size_t>(id)] = in; }

    // The cuts out of the LP that the solution violates.
    std::vector<std::int32_t> violatedOutside(std::int32_t places,
                                              std::span<const SupportEdge> support) const;

private:
    // A cut's sets as lists of their places, one after the other, and where each list ends: the
    // scan of the pool walks these rather than every word of each set.
    struct Listed
    {
        std::vector<std::int32_t> places;
        std::vector<std::size_t> ends;
    };

    std::vector<Cut> cuts_;
    std::vector<Listed> listed_;
    std::vector<bool> inLp_;
    std::unordered_multimap<std::uint64_t, std::int32_t> byHash_;
};

} // namespace exact
