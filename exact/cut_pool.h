// Every cut the tree has found, each kept once, shared by the threads that work on the tree.
#pragma once

#include "cut.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
// edges and right-hand side) keeps its number, found through a hash of it. Safe for many threads:
// cuts only ever join the pool and never move, so that reading a cut whose number is below
// size() takes no lock, and only an insertion locks, briefly.
class CutPool
{
public:
    CutPool();

    struct Insertion
    {
        std::int32_t id = 0;
        bool added = false; // not there before
    };
    Insertion insert(const Cut &cut);

    const Cut &cut(std::int32_t id) const { return entry(id).cut; }
    std::int32_t size() const { return size_.load(std::memory_order_acquire); }

    // The cuts that the solution violates among those not marked in `inLp` (by their numbers;
    // those past its end are out of the LP).
    std::vector<std::int32_t> violatedOutside(std::int32_t places,
                                              std::span<const SupportEdge> support,
                                              const std::vector<bool> &inLp) const;

private:
    // A cut, and its sets as lists of their places, one after the other, and where each list
    // ends: the scan of the pool walks these rather than every word of each set.
    struct Entry
    {
        Cut cut;
        std::vector<std::int32_t> places;
        std::vector<std::size_t> ends;
    };
    static constexpr std::size_t segmentSize = 256;
    // Room for 4 M cuts (a 1000-point tree keeps some 20 000) in segments that never move.
    static constexpr std::size_t segments = std::size_t{1} << 14;
    using Segment = std::array<Entry, segmentSize>;

    const Entry &entry(std::int32_t id) const
    {
        const auto k = static_cast<std::size_t>(id);
        return (*segments_[k / segmentSize])[k % segmentSize];
    }

    std::unique_ptr<std::unique_ptr<Segment>[]> segments_;
    std::atomic<std::int32_t> size_ = 0;
    std::mutex inserting_;
    std::unordered_multimap<std::uint64_t, std::int32_t> byHash_;
};

} // namespace exact
