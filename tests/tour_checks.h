#pragma once

// Places, tours and sets of places for checking cuts of the exact method: two squares far apart,
// random tours and sets, every tour of a few places, and a cut's left side along a tour.

#include "exact/cut.h"
#include "experiment/run_state.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

using Tour = std::vector<std::int32_t>;

// Two squares of side 10, 500 apart: a subtour cut around either is tight at the LP's optimum.
inline std::vector<experiment::TPunt> twoSquaresFarApart()
{
    return {{0, 0, false},   {10, 0, false},  {0, 10, false},   {10, 10, false},
            {500, 0, false}, {510, 0, false}, {500, 10, false}, {510, 10, false}};
}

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

inline Tour randomTour(std::int32_t places, std::mt19937 &random)
{
    Tour tour(static_cast<std::size_t>(places));
    std::iota(tour.begin(), tour.end(), 0);
    std::shuffle(tour.begin(), tour.end(), random);
    return tour;
}

// A set of the places in which each place lies with the given chance.
inline exact::PlaceSet randomSet(std::int32_t places, double chance, std::mt19937 &random)
{
    std::bernoulli_distribution in(chance);
    exact::PlaceSet set;
    for (std::int32_t v = 0; v < places; ++v) {
        set[static_cast<std::size_t>(v)] = in(random);
    }
    return set;
}
