// The places' distances worked out once, exact and rounded.

#include "distances.h"

#include "experiment/point_set.h"

namespace exact {
namespace {

// Rows measured between two polls for a stop: some 0.8 MB of fresh memory at 1000 places.
constexpr std::int32_t rowsPerPoll = 32;

} // namespace

Distances::Distances(std::span<const experiment::TPunt> places,
                     const experiment::Geometry &geometry)
    : Distances(places.size())
{
    measure(places, geometry, {});
}

std::optional<Distances> Distances::unlessStopped(std::span<const experiment::TPunt> places,
                                                  const experiment::Geometry &geometry,
                                                  const std::function<bool()> &stopRequested)
{
    Distances distances(places.size());
    if (!distances.measure(places, geometry, stopRequested)) {
        return std::nullopt;
    }
    return distances;
}

Distances::Distances(std::size_t places)
    : size_(static_cast<std::int32_t>(places))
{
    // Reserved, not cleared: each page is touched first by the row that fills it, between polls.
    exact_.reserve(places * places);
    cost_.reserve(places * places);
}

bool Distances::measure(std::span<const experiment::TPunt> places,
                        const experiment::Geometry &geometry,
                        const std::function<bool()> &stopRequested)
{
    for (std::int32_t a = 0; a < size_; ++a) {
        if (a % rowsPerPoll == 0 && stopRequested && stopRequested()) {
            return false;
        }
        // The distance is the root of an integer square, the same both ways: worked out once a
        // pair, the row's first part copied from the rows above.
        for (std::int32_t b = 0; b < a; ++b) {
            exact_.push_back(exact_[index(b, a)]);
            cost_.push_back(cost_[index(b, a)]);
        }
        for (std::int32_t b = a; b < size_; ++b) {
            const long double distance = experiment::distance(places[a], places[b], geometry);
            exact_.push_back(distance);
            cost_.push_back(static_cast<double>(distance));
        }
    }
    return true;
}

} // namespace exact
