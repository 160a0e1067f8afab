// The places' distances worked out once, exact and rounded.

#include "distances.h"

#include "experiment/point_set.h"

namespace exact {

Distances::Distances(std::span<const experiment::TPunt> places,
                     const experiment::Geometry &geometry)
    : size_(static_cast<std::int32_t>(places.size()))
    , exact_(places.size() * places.size())
    , cost_(places.size() * places.size())
{
    // The distance is the root of an integer square, the same both ways: worked out once a pair.
    for (std::int32_t a = 0; a < size_; ++a) {
        for (std::int32_t b = a; b < size_; ++b) {
            const long double distance = experiment::distance(places[a], places[b], geometry);
            exact_[index(a, b)] = exact_[index(b, a)] = distance;
            cost_[index(a, b)] = cost_[index(b, a)] = static_cast<double>(distance);
        }
    }
}

} // namespace exact
