// The LP-guided tour: the greedy keeps a tour that the support is, every tour it gives visits
// each place once from place 0, the local search after it reaches known optima from an LP point
// near them, and the branch and cut that collects its tours finds the same tours as without them.

#include "exact/branch_and_cut.h"
#include "exact/lin_kernighan.h"
#include "exact/lp_guided_tour.h"
#include "exact/neighbours.h"
#include "exact/tie_margins.h"

#include "random_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

using experiment::TPunt;

namespace {

std::vector<std::int32_t> shuffledTour(std::int32_t count, std::uint32_t seed)
{
    std::vector<std::int32_t> tour(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        tour[static_cast<std::size_t>(k)] = k;
    }
    std::shuffle(tour.begin(), tour.end(), std::mt19937(seed));
    return tour;
}

// The tour's edges, each with the value `x`, smaller place first.
std::vector<exact::SupportEdge> edgesOf(const std::vector<std::int32_t> &tour, double x)
{
    std::vector<exact::SupportEdge> edges;
    for (std::size_t k = 0; k < tour.size(); ++k) {
        const std::int32_t a = tour[k];
        const std::int32_t b = tour[(k + 1) % tour.size()];
        edges.push_back({{std::min(a, b), std::max(a, b)}, x});
    }
    return edges;
}

// Two tours at 1/2 each, an edge they share once at 1: a point of the subtour polytope.
std::vector<exact::SupportEdge> halfEach(const std::vector<std::int32_t> &one,
                                         const std::vector<std::int32_t> &other)
{
    std::vector<exact::SupportEdge> support = edgesOf(one, 0.5);
    for (const exact::SupportEdge &e : edgesOf(other, 0.5)) {
        const auto same = std::find_if(support.begin(), support.end(), [&](const auto &f) {
            return f.edge.a == e.edge.a && f.edge.b == e.edge.b;
        });
        if (same != support.end()) {
            same->x = 1.0;
        } else {
            support.push_back(e);
        }
    }
    return support;
}

// The same cycle, read from place 0 in the direction of its smaller neighbour.
std::vector<std::int32_t> canonical(std::vector<std::int32_t> tour)
{
    std::rotate(tour.begin(), std::find(tour.begin(), tour.end(), 0), tour.end());
    if (tour.size() > 2 && tour.back() < tour[1]) {
        std::reverse(tour.begin() + 1, tour.end());
    }
    return tour;
}

void expectATourFromPlaceZero(const std::vector<std::int32_t> &tour, std::size_t places)
{
    ASSERT_EQ(tour.size(), places);
    EXPECT_EQ(tour.front(), 0);
    std::vector<std::int32_t> sorted = tour;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        EXPECT_EQ(sorted[k], static_cast<std::int32_t>(k));
    }
}

// The tour with the stretch from position `from` to `to` turned round: a 2-opt move.
std::vector<std::int32_t> turned(std::vector<std::int32_t> tour, std::size_t from, std::size_t to)
{
    std::reverse(tour.begin() + static_cast<std::ptrdiff_t>(from),
                 tour.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    return tour;
}

std::vector<std::int32_t> guided(const exact::Distances &distances,
                                 const std::vector<exact::SupportEdge> &support, std::int32_t kicks)
{
    return exact::lpGuidedTour(distances, exact::nearestNeighbours(distances, candidateNeighbours),
                               support, kicks, 1);
}

// Whatever tour the support is, however long, the greedy gives it back.
TEST(LpGuidedTour, TheGreedyGivesBackTheTourThatTheSupportIs)
{
    for (const std::int32_t places : {3, 4, 5, 17, 200}) {
        SCOPED_TRACE(places);
        const exact::Distances distances(scattered(places, static_cast<std::uint32_t>(places)));
        const std::vector<std::int32_t> tour = shuffledTour(places, 5);
        EXPECT_EQ(canonical(exact::supportGreedyTour(
                      distances, exact::nearestNeighbours(distances, candidateNeighbours),
                      edgesOf(tour, 1.0))),
                  canonical(tour));
    }
}

// Round a circle the tour that the support is is the shortest: the local search keeps it.
TEST(LpGuidedTour, KeepsTheShortestTourThatTheSupportIs)
{
    const Circle c = circle(120, 2);
    const exact::Distances distances(c.places);
    EXPECT_EQ(canonical(guided(distances, edgesOf(c.round, 1.0), 50)), canonical(c.round));
}

struct Support
{
    std::string what;
    std::vector<exact::SupportEdge> edges;
};

// Supports of every shape give a tour over every place once from place 0, no longer than the
// greedy's before the local search: none, scattered paths, cycles the greedy must open, places of
// four half edges, coincident places.
TEST(LpGuidedTour, GivesATourOfEveryPlaceOnceFromPlaceZero)
{
    const std::vector<TPunt> places = scattered(60, 7);
    const std::vector<TPunt> coincident
        = {TPunt{3, 3}, TPunt{3, 3}, TPunt{9, 1}, TPunt{3, 3}, TPunt{0, 8}, TPunt{9, 1}};
    const std::vector<exact::SupportEdge> twoTriangles = {
        {{0, 1}, 1.0}, {{1, 2}, 1.0}, {{0, 2}, 1.0}, {{3, 4}, 1.0}, {{4, 5}, 1.0}, {{3, 5}, 1.0}};
    const std::vector<exact::SupportEdge> paths
        = {{{10, 11}, 1.0}, {{11, 12}, 0.7}, {{20, 40}, 0.3}, {{5, 59}, 0.5}, {{0, 59}, 0.5}};
    const std::vector<Support> cases = {
        {"no support", {}},
        {"a few paths", paths},
        {"two tours at one half each", halfEach(shuffledTour(60, 1), shuffledTour(60, 2))},
        {"two triangles", twoTriangles},
    };
    const exact::Distances distances(places);
    for (const Support &support : cases) {
        SCOPED_TRACE(support.what);
        const std::vector<std::int32_t> greedy = exact::supportGreedyTour(
            distances, exact::nearestNeighbours(distances, candidateNeighbours), support.edges);
        expectATourFromPlaceZero(greedy, places.size());
        const std::vector<std::int32_t> tour = guided(distances, support.edges, 20);
        expectATourFromPlaceZero(tour, places.size());
        EXPECT_LE(exact::tourLength(distances, tour), exact::tourLength(distances, greedy));
    }
    SCOPED_TRACE("coincident places, two triangles");
    const exact::Distances same(coincident);
    expectATourFromPlaceZero(guided(same, twoTriangles, 5), coincident.size());
}

// The edges the LP holds at 1 come first: from two tours at 1/2 each, the greedy's tour keeps
// every edge they share.
TEST(LpGuidedTour, TheGreedyKeepsTheEdgesAtOne)
{
    const std::vector<TPunt> places = scattered(80, 9);
    const exact::Distances distances(places);
    const std::vector<std::int32_t> one = shuffledTour(80, 3);
    const std::vector<std::int32_t> other = turned(turned(one, 5, 30), 40, 70);
    const std::vector<exact::SupportEdge> support = halfEach(one, other);
    const std::vector<exact::SupportEdge> greedy
        = edgesOf(exact::supportGreedyTour(
                      distances, exact::nearestNeighbours(distances, candidateNeighbours), support),
                  1.0);
    std::int32_t whole = 0;
    for (const exact::SupportEdge &e : support) {
        if (e.x == 1.0) {
            ++whole;
            EXPECT_TRUE(std::any_of(
                greedy.begin(), greedy.end(),
                [&](const auto &f) { return f.edge.a == e.edge.a && f.edge.b == e.edge.b; }))
                << e.edge.a << "-" << e.edge.b;
        }
    }
    EXPECT_EQ(whole, 76);
}

struct FromTheCircle
{
    std::string what;
    std::uint32_t seed;
    bool halfOnTheShortest; // else the support is a shuffled tour alone
};

// Round circles, where the shortest tour is known by construction, the tour reaches it from an
// LP point half on it and half on a shuffled tour, and from a shuffled tour alone, which only
// the local search can undo.
TEST(LpGuidedTour, ReachesTheShortestTourRoundACircle)
{
    const FromTheCircle cases[] = {{"half on it", 3, true},
                                   {"half on it", 4, true},
                                   {"half on it", 5, true},
                                   {"a shuffled tour", 6, false},
                                   {"a shuffled tour", 7, false}};
    for (const FromTheCircle &c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", seed " << c.seed);
        const Circle round = circle(150, c.seed);
        const exact::Distances distances(round.places);
        const std::vector<std::int32_t> shuffled = shuffledTour(150, c.seed);
        const std::vector<exact::SupportEdge> support
            = c.halfOnTheShortest ? halfEach(round.round, shuffled) : edgesOf(shuffled, 1.0);
        const double shortest = exact::tourLength(distances, round.round);
        EXPECT_NEAR(exact::tourLength(distances, guided(distances, support, 100)), shortest,
                    1e-9 * shortest);
    }
}

// The tour's length as a sum of doubles, the shorter of its two directions' sums.
double measured(const exact::Distances &distances, const exact::PlaceTour &tour)
{
    exact::PlaceTour back(tour.rbegin(), tour.rend());
    return std::min(exact::tourLength(distances, tour), exact::tourLength(distances, back));
}

exact::TreeResult tree(const exact::Distances &distances, exact::GuidedTourSchedule schedule)
{
    const exact::TourMeasure measure
        = [&](const exact::PlaceTour &tour) { return measured(distances, tour); };
    const std::function<bool()> neverStop = [] { return false; };
    const std::optional<exact::TreeResult> result
        = exact::branchAndCut(distances, distances.size(), measure, neverStop,
                              {exact::Branching::closestToHalf, {}, {}, schedule});
    EXPECT_TRUE(result.has_value());
    return result.value_or(exact::TreeResult{});
}

// The collected tours that may tie with the best, each as one cycle.
std::set<std::vector<std::int32_t>> tiedCycles(const exact::Distances &distances,
                                               const exact::TreeResult &result)
{
    std::set<std::vector<std::int32_t>> tied;
    for (const exact::PlaceTour &tour : result.tours) {
        if (measured(distances, tour)
            <= exact::tieThreshold(result.statistics.best, distances.size())) {
            tied.insert(canonical(tour));
        }
    }
    return tied;
}

// With a guided tour at every part of the tree, from 4 places on, the tree collects each tour
// once, however often the heuristic meets it again, and finds the same best length and the same
// tied tours as without any: on random sets, and on a 4 × 6 grid of 37 shortest tours.
TEST(LpGuidedTour, TheTreeCollectsItsToursOnceAndFindsTheSameTies)
{
    struct Set
    {
        std::string what;
        std::vector<TPunt> places;
    };
    const std::vector<Set> sets = {{"30 random places", scattered(30, 11)},
                                   {"60 random places", scattered(60, 12)},
                                   {"90 random places", scattered(90, 13)},
                                   {"a 4 by 6 grid", grid(4, 6, 10)}};
    for (const Set &set : sets) {
        SCOPED_TRACE(set.what);
        const exact::Distances distances(set.places);
        const exact::TreeResult without = tree(distances, {distances.size() + 1, 1});
        const exact::TreeResult with = tree(distances, {4, 1});
        EXPECT_EQ(with.statistics.best, without.statistics.best);
        EXPECT_TRUE(with.complete);
        EXPECT_TRUE(without.complete);
        std::set<std::vector<std::int32_t>> cycles;
        for (const exact::PlaceTour &tour : with.tours) {
            EXPECT_TRUE(cycles.insert(canonical(tour)).second) << "a tour collected twice";
        }
        EXPECT_EQ(tiedCycles(distances, with), tiedCycles(distances, without));
    }
    const exact::Distances gridDistances(grid(4, 6, 10));
    EXPECT_EQ(tiedCycles(gridDistances, tree(gridDistances, {4, 1})).size(), 37U);
}

} // namespace
