// The tours the branch and cut has met that may tie with the best, and the threshold that they
// set for pruning.
#pragma once

#include "preferred_path.h"

#include <cstdint>
#include <vector>

namespace exact {

// Every tour that is offered is measured as the search would; while few enough tie, each tour
// within the tie threshold of the best length is kept, and the threshold is that: a part of the
// space whose real lower bound exceeds it holds no tour that may tie. Tours that the threshold
// leaves out are dropped, so that what is kept, and whether ties are given up, depends only on
// the tours that tie with the shortest, not on the order in which the tree met the others (the
// threads of a shared tree meet them in any order). Past maximumTiedTours the collection gives
// up ties and keeps only tours shorter than the best, whose length the threshold then proves to
// within provenShare: the LP's bounds come within some 1e-14 of the length of a tour with
// thousands of ties (points on a slanted line), not within the arithmetic's slack, and would
// never prune.
class TiedTours
{
public:
    static constexpr std::int32_t maximumTiedTours = 64;
    static constexpr long double provenShare = 1e-10L;

    // The first tour, the starting one, counts as one of those kept.
    TiedTours(const TourMeasure &measure, std::int32_t points, const PlaceTour &first);

    // Returns whether the threshold moved.
    bool offer(const PlaceTour &tour);

    long double threshold() const { return threshold_; }
    double best() const { return best_; }
    // False once ties were given up: a tied tour the search prefers may be missing.
    bool complete() const { return complete_; }
    const std::vector<PlaceTour> &tours() const { return tours_; }

private:
    void updateThreshold();
    // Leaves out the tours that no longer tie with the best.
    void dropUntied();

    const TourMeasure &measure_;
    std::int32_t points_;
    std::vector<PlaceTour> tours_;
    std::vector<double> lengths_; // each tour's
    double best_;
    long double threshold_ = 0.0L;
    bool complete_ = true;
};

} // namespace exact
