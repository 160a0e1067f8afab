// The collection of tours that may tie with the best.
#include "tied_tours.h"

#include "tie_margins.h"

#include <algorithm>

namespace exact {

TiedTours::TiedTours(const TourMeasure &measure, std::int32_t points, const PlaceTour &first)
    : measure_(measure)
    , points_(points)
    , tours_{first}
    , best_(measure(first))
{
    lengths_.push_back(best_);
    updateThreshold();
}

bool TiedTours::offer(const PlaceTour &tour)
{
    const double length = measure_(tour);
    const bool shorter = length < best_;
    if (!shorter && (!complete_ || length > threshold_)) {
        return false;
    }
    tours_.push_back(tour);
    lengths_.push_back(length);
    if (shorter) {
        best_ = length;
        updateThreshold();
        dropUntied();
    }
    if (complete_ && static_cast<std::int32_t>(tours_.size()) > maximumTiedTours + 1) {
        complete_ = false;
        updateThreshold();
        return true;
    }
    return shorter;
}

void TiedTours::dropUntied()
{
    std::size_t kept = 0;
    for (std::size_t k = 0; k < tours_.size(); ++k) {
        if (lengths_[k] > threshold_ && lengths_[k] != best_) {
            continue;
        }
        if (kept != k) {
            tours_[kept] = std::move(tours_[k]);
            lengths_[kept] = lengths_[k];
        }
        ++kept;
    }
    tours_.resize(kept);
    lengths_.resize(kept);
}

void TiedTours::updateThreshold()
{
    threshold_ = complete_ ? tieThreshold(best_, points_)
                           : best_ * (1.0L - std::max(arithmeticSlack(points_), provenShare));
}

} // namespace exact
