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
    updateThreshold();
}

bool TiedTours::offer(const PlaceTour &tour)
{
    const double length = measure_(tour);
    const bool shorter = length < best_;
    if (complete_ || shorter) {
        tours_.push_back(tour);
    }
    best_ = std::min(best_, length);
    // The starting tour counts as one of the collected.
    const bool givenUp
        = complete_ && static_cast<std::int32_t>(tours_.size()) > maximumTiedTours + 1;
    complete_ = complete_ && !givenUp;
    if (shorter || givenUp) {
        updateThreshold();
        return true;
    }
    return false;
}

void TiedTours::updateThreshold()
{
    threshold_ = complete_ ? tieThreshold(best_, points_)
                           : best_ * (1.0L - std::max(arithmeticSlack(points_), provenShare));
}

} // namespace exact
