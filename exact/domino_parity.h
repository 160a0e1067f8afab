#pragma once

// Domino-parity inequalities (Letchford), separated on the LP's support drawn in the plane, as
// Cook, Espinoza and Goycoolea do.

#include "cut.h"
#include "spread.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace exact {

// Two disjoint nonempty sets of places whose union T is not every place.
struct Domino
{
    PlaceSet a;
    PlaceSet b;
};

// For dominoes {A_j, B_j}, j = 1..k with k odd, and any set H of places, every tour x has
//     sum_j (x(δ(T_j)) + x(E(A_j : B_j)) - 3) + x(F) >= 1,
// F the edges that lie in δ(H) and in the E(A_j : B_j) an odd number of times in all: when each
// domino's term is 0 the tour crosses each E(A_j : B_j) once and δ(H) an even number of times,
// so it crosses F an odd number of times. Every edge's coefficient depends only on which of
// the sets its ends lie in, and the inequality is written as a class term over those classes
// (the largest class 0), its rhs 3k + 1. Nothing when the dominoes are not dominoes, their
// number is even, or there are more classes than a class term holds.
std::optional<Cut> dominoParityCut(std::int32_t places, std::span<const Domino> dominoes,
                                   const PlaceSet &handle);

// Domino-parity inequalities that the LP's solution violates, the most violated first, at most
// `most` of them. On the support in the plane (with the lightest edges that keep it from being
// planar left out) each domino is three edge-disjoint paths between two faces of the dual graph,
// the cheapest between each pair of near faces found by a minimum-cost flow; an inequality is a
// closed walk in the dual through an odd number of dominoes' middle paths, lighter than 1, found
// by shortest paths in the dual doubled by parity. Each cut is checked on the whole support.
// At 1000 places a search takes about 0.3 s: `stopRequested`, if any, is asked (on the calling
// thread alone) before each planarity test, the dominoes between each face and the others, each
// walk and each cut, and once it says so nothing is returned. The walks and their cuts are
// sought through `spread`, if any, on its threads; the cuts are the same, in the same order.
std::vector<Cut> dominoParityCuts(std::int32_t places, std::span<const SupportEdge> support,
                                  std::size_t most, const std::function<bool()> &stopRequested = {},
                                  const Spread &spread = {});

} // namespace exact
