#pragma once

// Tours for checking cuts of the exact method: every tour of a few places, and a cut's left side
// along one.

#include "exact/cut.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

using Tour = std::vector<std::int32_t>;

inline exact::Edge edgeOf(std::int32_t a, std::int32_t b)
{
    return {std::min(a, b), std::max(a, b)};
}

// The cut's left side at a tour: its coefficients added along the tour's edges.
inline std::int64_t activityOnTour(const exact::Cut &cut, const Tour &tour)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < tour.size(); ++i) {
        sum += cut.coefficient(edgeOf(tour[i], tour[(i + 1) % tour.size()]));
    }
    return sum;
}

// Every tour of the places, from place 0, each once in each direction.
inline std::vector<Tour> allTours(std::int32_t places)
{
    Tour tour(static_cast<std::size_t>(places));
    std::iota(tour.begin(), tour.end(), 0);
    std::vector<Tour> tours;
    do {
        tours.push_back(tour);
    } while (std::next_permutation(tour.begin() + 1, tour.end()));
    return tours;
}
