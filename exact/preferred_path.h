#pragma once

// The closed path that the search would report among tours that tie.

#include "distances.h"
#include "locations.h"

#include "experiment/run_state.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace exact {

// A tour over places, as the order of its places from place 0 (either direction).
using PlaceTour = std::vector<std::int32_t>;

// A tour's length in the search's arithmetic: of both directions, the one the search keeps.
using TourMeasure = std::function<double(const PlaceTour &)>;

// A closed path through the points, as the search would report it.
struct PreferredPath
{
    std::vector<std::int32_t> path; // point numbers from 1, path[0] == 1
    double length = 0.0;            // in the search's arithmetic
};

// The lexicographically smallest closed path that visits the places in the order `order`
// (order[0] == 0) with every place's points in one run. Point 1's own place may put some of its
// other points right after point 1 and the rest last, before the path returns to point 1.
std::vector<std::int32_t> expandedPath(const Locations &locations,
                                       std::span<const std::int32_t> order);

// Of every path that visits the places in the order of one of `tours`, in either direction, the
// one the search keeps: the shortest in its arithmetic, the lexicographically first among those
// of equal length. `tours` is not empty.
PreferredPath preferredPath(const Locations &locations, std::span<const experiment::TPunt> points,
                            std::span<const PlaceTour> tours, const experiment::Geometry &geometry);

// Whether a path that visits some place's points in more than one run might tie with `best`.
// Leaving one run out of such a path shortens it by d(a, g) + d(g, b) - d(a, b), where g is the
// place and a, b its neighbours in the run; what is left is a tour over places with the edge ab.
// So a tie needs a collected tour (all tours that may tie are among `tours`) with an edge ab
// and a place of several points g for which that detour is no more than the tour's slack to the
// tie threshold: it happens only when a point lies on, or all but on, a segment between two
// others.
bool mayVisitPlaceApart(const Locations &locations, const Distances &distances,
                        std::span<const PlaceTour> tours, double best, std::int32_t points);

} // namespace exact
