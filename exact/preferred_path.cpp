// The search's choice among tied tours: measured both ways, the lexicographically first.

#include "preferred_path.h"

#include "tie_margins.h"

#include "experiment/point_set.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace exact {
namespace {

void appendAll(std::vector<std::int32_t> &path, std::span<const std::int32_t> points)
{
    path.insert(path.end(), points.begin(), points.end());
}

std::vector<std::int32_t> reversedTour(std::span<const std::int32_t> order)
{
    std::vector<std::int32_t> reversed{order.front()};
    reversed.insert(reversed.end(), order.rbegin(), order.rend() - 1);
    return reversed;
}

// The tour's real length from below: the long double sum of n distances is within n 2^-64 of
// it, and the distances themselves within 2^-64.
long double realLengthFromBelow(const Distances &distances, std::span<const std::int32_t> tour)
{
    long double sum = 0.0L;
    for (std::size_t k = 0; k < tour.size(); ++k) {
        sum += distances.exact(tour[k], tour[(k + 1) % tour.size()]);
    }
    return sum * (1.0L - static_cast<long double>(tour.size() + 2) * 0x1p-63L);
}

// Whether d(a, g) + d(g, b) - d(a, b) may be no more than `slack`, with a margin far beyond the
// rounding of the three long double distances and their sum.
bool detourWithin(const Distances &distances, std::int32_t a, std::int32_t g, std::int32_t b,
                  long double slack)
{
    const long double ag = distances.exact(a, g);
    const long double gb = distances.exact(g, b);
    const long double ab = distances.exact(a, b);
    return ag + gb - ab - (ag + gb + ab) * 0x1p-58L <= slack;
}

} // namespace

std::vector<std::int32_t> expandedPath(const Locations &locations,
                                       std::span<const std::int32_t> order)
{
    const std::vector<std::int32_t> &home = locations.members[0];
    // Point 1's companions come first only while each is smaller than what follows instead: the
    // next place's lowest point.
    const std::int32_t next = order.size() > 1
                                  ? locations.members[static_cast<std::size_t>(order[1])].front()
                                  : home.back() + 1;
    const auto firstLater = std::upper_bound(home.begin() + 1, home.end(), next);
    std::vector<std::int32_t> path(home.begin(), firstLater);
    for (std::size_t k = 1; k < order.size(); ++k) {
        appendAll(path, locations.members[static_cast<std::size_t>(order[k])]);
    }
    path.insert(path.end(), firstLater, home.end());
    return path;
}

PreferredPath preferredPath(const Locations &locations, std::span<const experiment::TPunt> points,
                            std::span<const PlaceTour> tours, const experiment::Geometry &geometry)
{
    PreferredPath best;
    bool found = false;
    for (const PlaceTour &tour : tours) {
        for (const std::vector<std::int32_t> &order : {tour, reversedTour(tour)}) {
            std::vector<std::int32_t> path = expandedPath(locations, order);
            const double length = experiment::closedPathLength(points, path, geometry);
            if (!found || length < best.length || (length == best.length && path < best.path)) {
                best = {std::move(path), length};
                found = true;
            }
        }
    }
    return best;
}

bool mayVisitPlaceApart(const Locations &locations, const Distances &distances,
                        std::span<const PlaceTour> tours, double best, std::int32_t points)
{
    const long double threshold = tieThreshold(best, points);
    for (const PlaceTour &tour : tours) {
        const long double slack = threshold - realLengthFromBelow(distances, tour);
        if (slack < 0) {
            continue;
        }
        for (std::size_t k = 0; k < tour.size(); ++k) {
            const std::int32_t a = tour[k];
            const std::int32_t b = tour[(k + 1) % tour.size()];
            for (std::int32_t g = 0; g < locations.size(); ++g) {
                if (g != a && g != b && locations.members[static_cast<std::size_t>(g)].size() > 1
                    && detourWithin(distances, a, g, b, slack)) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace exact
