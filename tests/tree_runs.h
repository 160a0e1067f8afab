#pragma once

// The branch and cut over a set of places under a test's settings, and the tours it finds that
// tie with the shortest.

#include "exact/branch_and_cut.h"
#include "exact/distances.h"
#include "exact/lin_kernighan.h"
#include "exact/tie_margins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>

// Every tour measured in either direction, the shorter counting, as the solver measures them;
// `stopRequested` is asked as the solver asks it, and must not stop it.
inline exact::TreeResult treeOver(
    const exact::Distances &distances, const exact::TreeSettings &settings,
    const std::function<bool()> &stopRequested = [] { return false; })
{
    const exact::TourMeasure measure = [&](const exact::PlaceTour &tour) {
        const exact::PlaceTour back(tour.rbegin(), tour.rend());
        return std::min(exact::tourLength(distances, tour), exact::tourLength(distances, back));
    };
    const std::optional<exact::TreeResult> result
        = exact::branchAndCut(distances, distances.size(), measure, stopRequested, settings);
    EXPECT_TRUE(result.has_value());
    return result.value_or(exact::TreeResult{});
}

// Whether the tour, one of the tree's, ties with the shortest it proved.
inline bool tiesWithShortest(const exact::Distances &distances, const exact::TreeResult &result,
                             const exact::PlaceTour &tour)
{
    return exact::tourLength(distances, tour)
           <= exact::tieThreshold(result.statistics.best, distances.size());
}

inline std::size_t tiedTours(const exact::Distances &distances, const exact::TreeResult &result)
{
    return static_cast<std::size_t>(
        std::count_if(result.tours.begin(), result.tours.end(), [&](const exact::PlaceTour &t) {
            return tiesWithShortest(distances, result, t);
        }));
}

// A tour from place 0, in the direction of its lower second place.
inline exact::PlaceTour canonical(exact::PlaceTour tour)
{
    std::rotate(tour.begin(), std::find(tour.begin(), tour.end(), 0), tour.end());
    if (tour.back() < tour[1]) {
        std::reverse(tour.begin() + 1, tour.end());
    }
    return tour;
}

// The tree's tours that tie with the shortest, each in its canonical form.
inline std::set<exact::PlaceTour> tiedTourSet(const exact::Distances &distances,
                                              const exact::TreeResult &result)
{
    std::set<exact::PlaceTour> tied;
    for (const exact::PlaceTour &tour : result.tours) {
        if (tiesWithShortest(distances, result, tour)) {
            tied.insert(canonical(tour));
        }
    }
    return tied;
}
