// The starting tour: nearest neighbour, then chained Lin–Kernighan.

#include "starting_tour.h"

#include "lin_kernighan.h"

#include <algorithm>

namespace exact {
namespace {

constexpr std::uint64_t kickSeed = 1;

} // namespace

// The tree's time grows much faster than the number of places, and so does what a closer start
// saves it: n² / 400 kicks take a few milliseconds at 100 places, and under a second at 1000,
// where they bring the tour within about 0.1 % of the optimum (0.02 to 0.14 % on the first three
// trials; more kicks of this kind bring no closer).
std::int32_t kicksFor(std::int32_t places)
{
    return places * places / 400;
}

std::vector<std::int32_t> nearestNeighbourTour(const Distances &distances, std::int32_t start)
{
    const std::int32_t n = distances.size();
    std::vector<bool> visited(static_cast<std::size_t>(n), false);
    std::vector<std::int32_t> tour{start};
    visited[static_cast<std::size_t>(start)] = true;
    for (std::int32_t step = 1; step < n; ++step) {
        const std::int32_t here = tour.back();
        std::int32_t nearest = -1;
        for (std::int32_t b = 0; b < n; ++b) {
            if (!visited[static_cast<std::size_t>(b)]
                && (nearest < 0 || distances.cost(here, b) < distances.cost(here, nearest))) {
                nearest = b;
            }
        }
        visited[static_cast<std::size_t>(nearest)] = true;
        tour.push_back(nearest);
    }
    return tour;
}

std::vector<std::int32_t> startingTour(const Distances &distances,
                                       const std::vector<std::vector<std::int32_t>> &neighbours,
                                       const std::function<bool()> &stopRequested)
{
    const std::int32_t n = distances.size();
    std::vector<std::int32_t> tour = nearestNeighbourTour(distances, 0);
    if (n < 4) {
        return tour; // every tour is as short
    }
    return chainedLinKernighan(distances, neighbours, std::move(tour), kicksFor(n), kickSeed,
                               stopRequested);
}

} // namespace exact
