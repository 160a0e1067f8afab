#pragma once

// The tour that bounds the branch and cut from the start.

#include "distances.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace exact {

// A short tour over all places to bound the branch and cut from the start: the nearest-neighbour
// tour from place 0, improved by chained Lin–Kernighan with a fixed number of kicks for its size.
// `neighbours` are the places tried as new neighbours of a place, nearest first. The tour starts
// at place 0; at least 3 places. Deterministic, and safe to call from many threads at once.
// `stopRequested`, if any, is asked between kicks; once it says so, the tour so far is returned.
std::vector<std::int32_t> startingTour(const Distances &distances,
                                       const std::vector<std::vector<std::int32_t>> &neighbours,
                                       const std::function<bool()> &stopRequested = {});

// The kicks that chained Lin–Kernighan takes for a tour of so many places, here and wherever
// else the tree asks for a tour.
std::int32_t kicksFor(std::int32_t places);

// The tour that goes from `start` to the nearest place not yet visited, every time.
std::vector<std::int32_t> nearestNeighbourTour(const Distances &distances, std::int32_t start);

} // namespace exact
