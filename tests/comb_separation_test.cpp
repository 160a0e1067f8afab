// The comb separation and tightening: they find violated combs, and no comb they return cuts off
// a tour.
#include "exact/blossom_separation.h"
#include "exact/comb_separation.h"
#include "exact/comb_tightening.h"
#include "exact/cut_pool.h"

#include "fractional_points.h"
#include "tour_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

using exact::Cut;
using exact::CutPool;
using exact::Edge;
using exact::PlaceSet;
using exact::SupportEdge;

namespace {

// That the cut is a comb which the point violates and which every one of the tours satisfies.
void expectViolatedValidComb(const Cut &cut, std::int32_t places,
                             std::span<const SupportEdge> support, const std::vector<Tour> &tours,
                             int instance)
{
    ASSERT_TRUE(exact::isComb(cut, places));
    ASSERT_LT(cut.activity(support), cut.rhs - exact::lpTolerance);
    for (const Tour &tour : tours) {
        ASSERT_GE(activityOnTour(cut, tour), cut.rhs) << places << " places, instance " << instance;
    }
}

bool sameSets(const Cut &cut, const std::vector<PlaceSet> &sets)
{
    return cut.sets.size() == sets.size()
           && std::is_permutation(cut.sets.begin(), cut.sets.end(), sets.begin());
}

// Over random half-integral points of 6 to 9 places, alone or mixed with 2-matchings, every
// cut returned is a comb that the point violates, and no tour of the places violates it.
TEST(CombSeparation, NeverCutsOffATour)
{
    std::mt19937 random(20261224);
    std::int32_t found = 0;
    for (std::int32_t places = 6; places <= 9; ++places) {
        const std::vector<Tour> tours = allTours(places);
        for (int instance = 0; instance < 150; ++instance) {
            const std::size_t count = 1 + static_cast<std::size_t>(instance % 3);
            const std::vector<SupportEdge> support = randomCombPoint(places, count, random);
            for (const Cut &cut : exact::combCuts(places, support)) {
                ++found;
                ASSERT_NO_FATAL_FAILURE(
                    expectViolatedValidComb(cut, places, support, tours, instance));
            }
        }
    }
    EXPECT_GT(found, 50);
}

// A point that is a mixture of tours satisfies every valid cut, so nothing is found; nor on the
// support of a single tour.
TEST(CombSeparation, FindsNothingWithinTheTourPolytope)
{
    std::mt19937 random(7);
    for (const std::int32_t places : {8, 20, 60}) {
        for (int instance = 0; instance < 40; ++instance) {
            const std::size_t count = 1 + static_cast<std::size_t>(instance % 4);
            EXPECT_TRUE(exact::combCuts(places, randomTourMixture(places, count, random)).empty())
                << places << " places, instance " << instance;
        }
    }
}

struct ValuedEdge
{
    std::int32_t a = 0;
    std::int32_t b = 0;
    double x = 0.0;
};

struct KnownPoint
{
    const char *name;
    std::int32_t places;
    std::vector<ValuedEdge> edges;
    // The comb to find: either of these, each a handle and its teeth.
    std::vector<std::vector<PlaceSet>> combs;
    double violation;
};

// Points whose violated combs are known, each showing one way of finding them.
TEST(CombSeparation, FindsTheCombsOfKnownPoints)
{
    const std::vector<ValuedEdge> blocks{
        {0, 1, 0.4}, {0, 2, 0.4},  {1, 2, 0.6},  {0, 6, 0.1}, {0, 7, 0.1}, {6, 7, 0.9},
        {7, 9, 0.5}, {7, 10, 0.5}, {9, 10, 0.5}, {0, 3, 1},   {1, 4, 1},   {2, 5, 1},
        {6, 8, 1},   {9, 11, 1},   {10, 12, 1},  {3, 4, 1},   {5, 8, 1},   {11, 12, 1}};
    const std::vector<KnownPoint> points{
        // Two triangles at 1/2 joined by three edges at 1.
        {"textbook",
         6,
         {{0, 1, 0.5},
          {1, 2, 0.5},
          {0, 2, 0.5},
          {3, 4, 0.5},
          {4, 5, 0.5},
          {3, 5, 0.5},
          {0, 3, 1},
          {1, 4, 1},
          {2, 5, 1}},
         {{setOf({0, 1, 2}), setOf({0, 3}), setOf({1, 4}), setOf({2, 5})},
          {setOf({3, 4, 5}), setOf({0, 3}), setOf({1, 4}), setOf({2, 5})}},
         1.0},
        // One component of fractional edges with six edges at 1 leaving it; its block 0 1 2 has
        // three, and only 0.2 of its weight leaves through place 0.
        {"a block",
         13,
         blocks,
         {{setOf({0, 1, 2}), setOf({0, 3}), setOf({1, 4}), setOf({2, 5})}},
         0.8},
        // The same point's block 7 9 10: two teeth at 1 and the edge 6-7 at 0.9.
        {"a tooth above 1/2",
         13,
         blocks,
         {{setOf({7, 9, 10}), setOf({9, 11}), setOf({10, 12}), setOf({6, 7})}},
         0.8},
        // Two triangles joined by two edges at 0.1: one 2-connected block with six teeth at 1,
        // where only a light cut inside finds either triangle.
        {"a light cut",
         12,
         {{0, 1, 0.4},
          {0, 2, 0.5},
          {1, 2, 0.5},
          {3, 4, 0.4},
          {3, 5, 0.5},
          {4, 5, 0.5},
          {0, 3, 0.1},
          {1, 4, 0.1},
          {0, 6, 1},
          {1, 7, 1},
          {2, 8, 1},
          {3, 9, 1},
          {4, 10, 1},
          {5, 11, 1},
          {6, 9, 1},
          {7, 10, 1},
          {8, 11, 1}},
         {{setOf({0, 1, 2}), setOf({0, 6}), setOf({1, 7}), setOf({2, 8})},
          {setOf({3, 4, 5}), setOf({3, 9}), setOf({4, 10}), setOf({5, 11})}},
         0.8},
        // The triangle 0 1 2 has two teeth at 1; the edge 0-5 at 1/2 leaving it is the third.
        {"a tooth added",
         15,
         {{0, 1, 0.75},  {0, 2, 0.75}, {1, 2, 0.25}, {0, 5, 0.5},   {5, 7, 0.5},
          {7, 8, 0.75},  {7, 9, 0.75}, {8, 9, 0.25}, {12, 13, 0.5}, {12, 14, 0.5},
          {13, 14, 0.5}, {1, 3, 1},    {2, 4, 1},    {5, 6, 1},     {8, 10, 1},
          {9, 11, 1},    {3, 12, 1},   {4, 13, 1},   {6, 14, 1},    {10, 11, 1}},
         {{setOf({0, 1, 2}), setOf({1, 3}), setOf({2, 4}), setOf({0, 5})}},
         0.5},
        // The handle 0 1 2 3 has three teeth at 1 and the edge 3-7 at 0.6, which it drops.
        {"a tooth dropped",
         14,
         {{0, 1, 0.2}, {0, 2, 0.3}, {1, 2, 0.3}, {0, 3, 0.5}, {1, 3, 0.5}, {2, 3, 0.4},
          {4, 5, 0.2}, {4, 6, 0.3}, {5, 6, 0.3}, {4, 7, 0.5}, {5, 7, 0.5}, {6, 7, 0.4},
          {3, 7, 0.6}, {0, 8, 1},   {1, 9, 1},   {2, 10, 1},  {4, 11, 1},  {5, 12, 1},
          {6, 13, 1},  {8, 11, 1},  {9, 12, 1},  {10, 13, 1}},
         {{setOf({0, 1, 2, 3}), setOf({0, 8}), setOf({1, 9}), setOf({2, 10})},
          {setOf({4, 5, 6, 7}), setOf({4, 11}), setOf({5, 12}), setOf({6, 13})}},
         0.4},
    };
    for (const KnownPoint &point : points) {
        std::vector<SupportEdge> support;
        for (const ValuedEdge &e : point.edges) {
            support.push_back({edgeOf(e.a, e.b), e.x});
        }
        const std::vector<Cut> cuts = exact::combCuts(point.places, support);
        const auto comb = std::find_if(cuts.begin(), cuts.end(), [&](const Cut &cut) {
            return std::any_of(
                point.combs.begin(), point.combs.end(),
                [&](const std::vector<PlaceSet> &sets) { return sameSets(cut, sets); });
        });
        ASSERT_NE(comb, cuts.end()) << point.name;
        EXPECT_NEAR(comb->rhs - comb->activity(support), point.violation, 1e-9) << point.name;
    }
}

} // namespace

namespace {

// A comb of `places` places drawn at random: a handle and three or five disjoint teeth of one to
// three places each, each with a place in the handle and one outside. Nothing when the draw
// leaves too few places.
std::optional<Cut> randomComb(std::int32_t places, std::mt19937 &random)
{
    Tour order(static_cast<std::size_t>(places));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    const std::size_t k = places >= 10 && random() % 2 == 0 ? 5 : 3;
    Cut comb{{PlaceSet{}}, {}, 3 * static_cast<std::int32_t>(k) + 1};
    std::size_t next = 0;
    for (std::size_t t = 0; t < k; ++t) {
        const std::size_t size = 2 + random() % 2;
        if (next + size > order.size()) {
            return std::nullopt;
        }
        PlaceSet tooth;
        for (std::size_t i = 0; i < size; ++i) {
            tooth.set(static_cast<std::size_t>(order[next + i]));
        }
        comb.sets.front().set(static_cast<std::size_t>(order[next]));
        if (size == 3 && random() % 2 == 0) {
            comb.sets.front().set(static_cast<std::size_t>(order[next + 1]));
        }
        comb.sets.push_back(tooth);
        next += size;
    }
    for (; next < order.size(); ++next) {
        comb.sets.front()[static_cast<std::size_t>(order[next])] = random() % 2 == 0;
    }
    return comb;
}

// Tours of the places drawn at random.
std::vector<Tour> randomTours(std::int32_t places, std::size_t count, std::mt19937 &random)
{
    Tour tour(static_cast<std::size_t>(places));
    std::iota(tour.begin(), tour.end(), 0);
    std::vector<Tour> tours;
    for (std::size_t i = 0; i < count; ++i) {
        std::shuffle(tour.begin(), tour.end(), random);
        tours.push_back(tour);
    }
    return tours;
}

// Over random half-integral points, alone or mixed with 2-matchings, random combs and the combs
// the separation finds are tightened, from afar and through the pool: each comb returned is a
// comb that the point violates, and no tour violates it (every tour of 6 to 9 places, random
// tours of 20 and 40).
TEST(CombTightening, NeverCutsOffATour)
{
    std::mt19937 random(1224);
    std::int32_t found = 0;
    for (const std::int32_t places : {6, 7, 8, 9, 20, 40}) {
        const std::vector<Tour> tours
            = places <= 9 ? allTours(places) : randomTours(places, 2000, random);
        for (int instance = 0; instance < 150; ++instance) {
            const std::size_t count = 1 + static_cast<std::size_t>(instance % 3);
            const std::vector<SupportEdge> support = randomCombPoint(places, count, random);
            std::vector<Cut> seeds = exact::combCuts(places, support);
            CutPool pool;
            for (int draw = 0; draw < 12; ++draw) {
                if (std::optional<Cut> comb = randomComb(places, random)) {
                    ASSERT_TRUE(exact::isComb(*comb, places));
                    pool.insert(*comb);
                    seeds.push_back(std::move(*comb));
                }
            }
            std::vector<Cut> cuts = exact::tightenedCombs(places, support, seeds, 100.0);
            for (Cut &cut : exact::tighterCombs(places, support, {}, pool)) {
                cuts.push_back(std::move(cut));
            }
            for (const Cut &cut : cuts) {
                ++found;
                ASSERT_NO_FATAL_FAILURE(
                    expectViolatedValidComb(cut, places, support, tours, instance));
            }
        }
    }
    EXPECT_GT(found, 60);
}

// Cuts that are no combs are left alone, whatever the point: the search relies on a comb's shape.
TEST(CombTightening, TakesOnlyCombs)
{
    const PlaceSet handle = setOf({0, 1, 2});
    const std::vector<std::pair<const char *, Cut>> cuts{
        {"two teeth", {{handle, setOf({0, 3}), setOf({1, 4})}, {}, 7}},
        {"four teeth",
         {{handle, setOf({0, 3}), setOf({1, 4}), setOf({2, 5}), setOf({2, 6})}, {}, 13}},
        {"a wrong rhs", {{handle, setOf({0, 3}), setOf({1, 4}), setOf({2, 5})}, {}, 11}},
        {"teeth that meet", {{handle, setOf({0, 3}), setOf({1, 3}), setOf({2, 5})}, {}, 10}},
        {"a tooth inside", {{handle, setOf({0, 1}), setOf({2, 4}), setOf({3, 5})}, {}, 10}},
        {"a tooth outside", {{handle, setOf({3, 4}), setOf({1, 5}), setOf({2, 6})}, {}, 10}},
        {"a place beyond", {{handle, setOf({0, 3}), setOf({1, 4}), setOf({2, 9})}, {}, 10}},
        {"an edge subtracted",
         {{handle, setOf({0, 3}), setOf({1, 4}), setOf({2, 5})}, {{0, 1}}, 10}},
    };
    for (const auto &[name, cut] : cuts) {
        EXPECT_FALSE(exact::isComb(cut, 8)) << name;
    }
    EXPECT_TRUE(exact::isComb({{handle, setOf({0, 3}), setOf({1, 4}), setOf({2, 5})}, {}, 10}, 8));
}

// Two triangles at 1/2 whose places are joined in pairs by diamonds: place i of the first and
// 3 + i of the second each meet both ends of an edge at 1 by edges at 1/2. The comb of either
// triangle with the diamonds' three places at it as teeth is violated by 1, yet no edge above
// 1/2 leaves a triangle and the fractional edges form one block without light cuts, so that the
// separation finds nothing; tightening reaches it from a comb of single edges, from a nearly
// tight comb of the pool, and from a comb whose handle and teeth are too large.
TEST(CombTightening, FindsWhatOnlyTighteningReaches)
{
    std::vector<SupportEdge> support;
    for (std::int32_t i = 0; i < 3; ++i) {
        const std::int32_t a = 6 + 2 * i;
        const std::int32_t b = 7 + 2 * i;
        support.push_back({edgeOf(i, (i + 1) % 3), 0.5});
        support.push_back({edgeOf(3 + i, 3 + (i + 1) % 3), 0.5});
        support.push_back({edgeOf(a, b), 1.0});
        for (const std::int32_t end : {i, 3 + i}) {
            support.push_back({edgeOf(end, a), 0.5});
            support.push_back({edgeOf(end, b), 0.5});
        }
    }
    // A 6-cycle apart, at 1, for the comb that must drop two teeth.
    for (std::int32_t i = 0; i < 6; ++i) {
        support.push_back({edgeOf(12 + i, 12 + (i + 1) % 6), 1.0});
    }
    const std::int32_t places = 18;
    ASSERT_TRUE(exact::combCuts(places, support).empty());
    const std::vector<PlaceSet> first{setOf({0, 1, 2}), setOf({0, 6, 7}), setOf({1, 8, 9}),
                                      setOf({2, 10, 11})};
    const std::vector<PlaceSet> second{setOf({3, 4, 5}), setOf({3, 6, 7}), setOf({4, 8, 9}),
                                       setOf({5, 10, 11})};
    struct Start
    {
        const char *name;
        Cut comb;
        bool throughPool;
    };
    const std::vector<Start> starts{
        {"single edges",
         {{setOf({0, 1, 2}), setOf({0, 6}), setOf({1, 8}), setOf({2, 10})}, {}, 10},
         false},
        {"nearly tight in the pool",
         {{setOf({0, 1, 2}), setOf({0, 6, 7}), setOf({1, 8, 9}), setOf({2, 10})}, {}, 10},
         true},
        {"a place too many in the handle",
         {{setOf({3, 4, 5, 6}), setOf({3, 6, 7}), setOf({4, 8, 9}), setOf({5, 10, 11})}, {}, 10},
         false},
        {"two teeth too many",
         {{setOf({0, 1, 2, 12, 14}), setOf({0, 6, 7}), setOf({1, 8, 9}), setOf({2, 10, 11}),
           setOf({12, 15}), setOf({14, 17})},
          {},
          16},
         false},
    };
    for (const Start &start : starts) {
        ASSERT_TRUE(exact::isComb(start.comb, places)) << start.name;
        ASSERT_GE(start.comb.activity(support), start.comb.rhs) << start.name;
        std::vector<Cut> cuts;
        if (start.throughPool) {
            CutPool pool;
            pool.insert(start.comb);
            cuts = exact::tighterCombs(places, support, {}, pool);
        } else {
            cuts = exact::tightenedCombs(places, support, std::span(&start.comb, 1), 10.0);
        }
        ASSERT_EQ(cuts.size(), 1U) << start.name;
        EXPECT_TRUE(sameSets(cuts.front(), first) || sameSets(cuts.front(), second)) << start.name;
        EXPECT_NEAR(cuts.front().rhs - cuts.front().activity(support), 1.0, 1e-9) << start.name;
    }
}

} // namespace

namespace {

// The blossom's slack in its own form, x(δ(H) \ F) + sum over F of (1 - x_e) - 1, of the
// handle and odd set of single-edge teeth that make it least, over every handle and every odd
// subset of the support's edges leaving it.
double leastBlossomSlack(std::int32_t places, std::span<const SupportEdge> support)
{
    double least = std::numeric_limits<double>::infinity();
    for (std::uint32_t mask = 1; mask + 1 < (1U << places); ++mask) {
        std::vector<double> leaving;
        for (const SupportEdge &e : support) {
            if (((mask >> e.edge.a) & 1U) != ((mask >> e.edge.b) & 1U)) {
                leaving.push_back(e.x);
            }
        }
        for (std::uint32_t teeth = 0; teeth < (1U << leaving.size()); ++teeth) {
            if (std::popcount(teeth) % 2 == 0) {
                continue;
            }
            double slack = -1.0;
            for (std::size_t i = 0; i < leaving.size(); ++i) {
                slack += ((teeth >> i) & 1U) != 0 ? 1 - leaving[i] : leaving[i];
            }
            least = std::min(least, slack);
        }
    }
    return least;
}

bool satisfiesSubtourCuts(std::int32_t places, std::span<const SupportEdge> support)
{
    for (std::uint32_t mask = 1; mask + 1 < (1U << places); ++mask) {
        double boundary = 0.0;
        for (const SupportEdge &e : support) {
            boundary += ((mask >> e.edge.a) & 1U) != ((mask >> e.edge.b) & 1U) ? e.x : 0.0;
        }
        if (boundary < 2 - 1e-9) {
            return false;
        }
    }
    return true;
}

// The comb of single-edge teeth in its blossom form is the handle's cut less its teeth counted
// twice, as tight and as violated wherever the degree equations hold: on every tour and at the
// point.
void expectSameInBlossomForm(const Cut &comb, std::span<const SupportEdge> support,
                             const std::vector<Tour> &tours)
{
    const Cut blossom = exact::blossomForm(comb);
    ASSERT_EQ(blossom.sets.size(), 1U);
    EXPECT_EQ(blossom.sets.front(), comb.sets.front());
    EXPECT_EQ(blossom.subtracted.size(), 2 * (comb.sets.size() - 1));
    EXPECT_NEAR(blossom.rhs - blossom.activity(support), comb.rhs - comb.activity(support), 1e-9);
    for (const Tour &tour : tours) {
        ASSERT_EQ(activityOnTour(blossom, tour) - blossom.rhs,
                  activityOnTour(comb, tour) - comb.rhs);
    }
}

// Over random half-integral points of 6 to 8 places, alone or mixed with 2-matchings, every cut
// the exact separation returns is a comb of single-edge teeth that the point violates and no
// tour violates, the most violated first, and the same in its blossom form; where the point
// satisfies the subtour cuts, the most violated of them is violated by as much as the most
// violated blossom of any handle and any odd set of teeth.
TEST(ExactBlossoms, FindTheMostViolatedBlossom)
{
    std::mt19937 random(4711);
    std::int32_t compared = 0;
    for (std::int32_t places = 6; places <= 8; ++places) {
        const std::vector<Tour> tours = allTours(places);
        for (int instance = 0; instance < 60; ++instance) {
            const std::size_t count = 1 + static_cast<std::size_t>(instance % 3);
            std::vector<std::vector<Edge>> parts{randomHalfIntegral(places, random)};
            for (std::size_t i = 1; i < count; ++i) {
                parts.push_back(randomTwoFactor(places, random));
            }
            std::vector<double> weights = randomWeights(count, random);
            weights.front() /= 2;
            const std::vector<SupportEdge> support = mixture(parts, weights);
            const std::vector<Cut> cuts = exact::exactBlossomCuts(places, support);
            double most = 0.0;
            double previous = std::numeric_limits<double>::infinity();
            for (const Cut &cut : cuts) {
                ASSERT_NO_FATAL_FAILURE(
                    expectViolatedValidComb(cut, places, support, tours, instance));
                for (std::size_t t = 1; t < cut.sets.size(); ++t) {
                    ASSERT_EQ(cut.sets[t].count(), 2U) << "a tooth of one edge";
                }
                const double violation = cut.rhs - cut.activity(support);
                EXPECT_LE(violation, previous + 1e-12) << "the most violated first";
                previous = violation;
                most = std::max(most, violation);
                ASSERT_NO_FATAL_FAILURE(expectSameInBlossomForm(cut, support, tours));
            }
            if (satisfiesSubtourCuts(places, support)) {
                ++compared;
                EXPECT_NEAR(most, std::max(0.0, -leastBlossomSlack(places, support)), 1e-9)
                    << places << " places, instance " << instance;
            }
        }
    }
    EXPECT_GT(compared, 60);
}

// Two rings of 17 places at 1/2 joined by two edges at 0.1 (each ring's edge between their ends
// at 0.4), every ring place with an edge at 1 to a place of its own, and those joined in pairs
// across, ring to ring, by edges at 1. The blossom of either ring with its 17 edges at 1 as teeth
// is violated by 0.8, but the fractional edges form one block whose teeth at 1 are even, and its
// light cut has more places than the comb separation's handles; the exact separation finds it.
// Apart, two triangles at 1/2 joined by three edges at 1 give blossoms violated by 1, which come
// first.
TEST(ExactBlossoms, FindLargeHandlesTheHeuristicsMiss)
{
    constexpr std::int32_t ring = 17;
    std::vector<SupportEdge> support;
    for (std::int32_t i = 0; i < ring; ++i) {
        const double x = i == 0 ? 0.4 : 0.5;
        support.push_back({edgeOf(i, (i + 1) % ring), x});
        support.push_back({edgeOf(ring + i, ring + (i + 1) % ring), x});
        support.push_back({edgeOf(i, 2 * ring + i), 1.0});
        support.push_back({edgeOf(ring + i, 3 * ring + i), 1.0});
        support.push_back({edgeOf(2 * ring + i, 3 * ring + i), 1.0});
    }
    support.push_back({edgeOf(0, ring), 0.1});
    support.push_back({edgeOf(1, ring + 1), 0.1});
    constexpr std::int32_t prism = 4 * ring;
    for (std::int32_t i = 0; i < 3; ++i) {
        support.push_back({edgeOf(prism + i, prism + (i + 1) % 3), 0.5});
        support.push_back({edgeOf(prism + 3 + i, prism + 3 + (i + 1) % 3), 0.5});
        support.push_back({edgeOf(prism + i, prism + 3 + i), 1.0});
    }
    const std::int32_t places = prism + 6;
    std::vector<PlaceSet> first{PlaceSet{}};
    std::vector<PlaceSet> second{PlaceSet{}};
    for (std::int32_t i = 0; i < ring; ++i) {
        first.front().set(static_cast<std::size_t>(i));
        second.front().set(static_cast<std::size_t>(ring + i));
        first.push_back(setOf({i, 2 * ring + i}));
        second.push_back(setOf({ring + i, 3 * ring + i}));
    }
    const auto aRing
        = [&](const Cut &cut) { return sameSets(cut, first) || sameSets(cut, second); };
    EXPECT_TRUE(std::ranges::none_of(exact::blossomCuts(places, support), aRing));
    EXPECT_TRUE(std::ranges::none_of(exact::combCuts(places, support), aRing));
    const std::vector<Cut> cuts = exact::exactBlossomCuts(places, support);
    const auto blossom = std::find_if(cuts.begin(), cuts.end(), aRing);
    ASSERT_NE(blossom, cuts.end());
    EXPECT_NEAR(blossom->rhs - blossom->activity(support), 0.8, 1e-9);
    EXPECT_TRUE(exact::isComb(*blossom, places));
    EXPECT_NEAR(cuts.front().rhs - cuts.front().activity(support), 1.0, 1e-9);
}

} // namespace
