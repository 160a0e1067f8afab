// Domino-parity cuts and the plane support they are found on: every cut holds for every tour of
// small sets, a comb is one of them, and the separation finds the violated ones.
#include "exact/domino_parity.h"
#include "exact/plane_support.h"

#include "fractional_points.h"
#include "spread_threads.h"
#include "tour_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <thread>
#include <vector>

using exact::Cut;
using exact::Domino;
using exact::Edge;
using exact::PlaceSet;
using exact::SupportEdge;

namespace {

std::int64_t leastOnTours(const Cut &cut, const std::vector<Tour> &tours)
{
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (const Tour &tour : tours) {
        least = std::min(least, activityOnTour(cut, tour));
    }
    return least;
}

bool in(const PlaceSet &set, std::int32_t place)
{
    return set[static_cast<std::size_t>(place)];
}

// The edge's coefficient in the inequality, from its definition: half of what the edge adds to
// x(δ(A)) + x(δ(B)) + x(δ(T)) for each domino, and 1 if it is in F.
std::int32_t definedCoefficient(std::span<const Domino> dominoes, const PlaceSet &handle, Edge e)
{
    std::int32_t doubled = 0;
    std::int32_t crossings = exact::leaves(handle, e) ? 1 : 0;
    for (const Domino &d : dominoes) {
        doubled += (exact::leaves(d.a, e) ? 1 : 0) + (exact::leaves(d.b, e) ? 1 : 0)
                   + (exact::leaves(d.a | d.b, e) ? 1 : 0);
        crossings += (in(d.a, e.a) && in(d.b, e.b)) || (in(d.b, e.a) && in(d.a, e.b)) ? 1 : 0;
    }
    return doubled / 2 + crossings % 2;
}

Domino randomDomino(std::int32_t places, std::mt19937 &random)
{
    for (;;) {
        Domino d;
        for (std::int32_t v = 0; v < places; ++v) {
            const auto roll = random() % 5;
            d.a[static_cast<std::size_t>(v)] = roll == 0;
            d.b[static_cast<std::size_t>(v)] = roll == 1;
        }
        if (d.a.any() && d.b.any()) {
            return d;
        }
    }
}

// Random odd families of dominoes and random handles on 7 to 9 places: each cut has the
// inequality's coefficients, no tour violates it, and for many some tour meets it exactly.
TEST(DominoParityCut, HoldsForEveryTourWithItsCoefficients)
{
    std::mt19937 random(20270104);
    std::int32_t cuts = 0;
    std::int32_t tight = 0;
    for (std::int32_t places = 7; places <= 9; ++places) {
        const std::vector<Tour> tours = allTours(places);
        for (int instance = 0; instance < 30; ++instance) {
            std::vector<Domino> dominoes;
            for (int j = 0; j < 1 + 2 * (instance % 2); ++j) {
                dominoes.push_back(randomDomino(places, random));
            }
            const PlaceSet handle = randomSet(places, 0.4, random);
            const std::optional<Cut> cut = exact::dominoParityCut(places, dominoes, handle);
            ASSERT_TRUE(cut.has_value());
            EXPECT_EQ(cut->rhs, 3 * static_cast<std::int32_t>(dominoes.size()) + 1);
            for (std::int32_t a = 0; a < places; ++a) {
                for (std::int32_t b = a + 1; b < places; ++b) {
                    ASSERT_EQ(cut->coefficient({a, b}),
                              definedCoefficient(dominoes, handle, {a, b}))
                        << places << " places, instance " << instance << ", edge " << a << "-" << b;
                }
            }
            const std::int64_t least = leastOnTours(*cut, tours);
            ASSERT_GE(least, cut->rhs) << places << " places, instance " << instance;
            ++cuts;
            tight += least == cut->rhs ? 1 : 0;
        }
    }
    EXPECT_GT(tight, cuts / 8);
}

// A comb is the inequality of its teeth split by the handle, with the handle as H.
TEST(DominoParityCut, IsTheCombOfTeethAcrossTheHandle)
{
    const std::int32_t places = 9;
    const PlaceSet handle = setOf({0, 1, 2, 6});
    const std::vector<PlaceSet> teeth{setOf({0, 3}), setOf({1, 4, 7}), setOf({2, 5})};
    std::vector<Domino> dominoes;
    for (const PlaceSet &tooth : teeth) {
        dominoes.push_back({tooth & handle, tooth & ~handle});
    }
    std::vector<PlaceSet> sets{handle};
    sets.insert(sets.end(), teeth.begin(), teeth.end());
    const Cut comb{sets, {}, 10};
    const std::optional<Cut> cut = exact::dominoParityCut(places, dominoes, handle);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->rhs, comb.rhs);
    for (std::int32_t a = 0; a < places; ++a) {
        for (std::int32_t b = a + 1; b < places; ++b) {
            EXPECT_EQ(cut->coefficient({a, b}), comb.coefficient({a, b})) << a << "-" << b;
        }
    }
}

TEST(DominoParityCut, RefusesWhatIsNoInequality)
{
    const std::int32_t places = 6;
    const Domino good{setOf({0}), setOf({3})};
    const PlaceSet handle = setOf({0, 1, 2});
    const struct
    {
        const char *name;
        std::vector<Domino> dominoes;
    } cases[] = {
        {"an even number", {good, {setOf({1}), setOf({4})}}},
        {"halves that meet", {good, {setOf({1, 4}), setOf({4})}, {setOf({2}), setOf({5})}}},
        {"an empty half", {{setOf({1}), PlaceSet{}}}},
        {"every place", {{setOf({0, 1, 2}), setOf({3, 4, 5})}}},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(exact::dominoParityCut(places, c.dominoes, handle).has_value()) << c.name;
    }
    EXPECT_TRUE(exact::dominoParityCut(places, std::vector{good}, handle).has_value());
}

// Two triangles at 1/2 joined by three edges at 1: the comb of either triangle and the three
// edges is violated by 1.
std::vector<SupportEdge> twoTriangles()
{
    return {{{0, 1}, 0.5}, {{1, 2}, 0.5}, {{0, 2}, 0.5}, {{3, 4}, 0.5}, {{4, 5}, 0.5},
            {{3, 5}, 0.5}, {{0, 3}, 1.0}, {{1, 4}, 1.0}, {{2, 5}, 1.0}};
}

TEST(DominoParitySeparation, FindsTheCombOfTwoTrianglesViolatedByOne)
{
    const std::vector<SupportEdge> support = twoTriangles();
    const std::vector<Cut> cuts = exact::dominoParityCuts(6, support, 10);
    ASSERT_FALSE(cuts.empty());
    EXPECT_NEAR(cuts.front().activity(support), cuts.front().rhs - 1.0, 1e-9);
    const std::vector<Tour> tours = allTours(6);
    for (const Cut &cut : cuts) {
        EXPECT_GE(leastOnTours(cut, tours), cut.rhs);
        EXPECT_LT(cut.activity(support), cut.rhs - exact::lpTolerance);
    }
}

// A stop request ends the search with nothing; asked and not granted, it changes nothing.
TEST(DominoParitySeparation, EndsWithNothingOnAStopRequest)
{
    const std::vector<SupportEdge> support = twoTriangles();
    int asked = 0;
    const std::function<bool()> stop = [&] {
        ++asked;
        return true;
    };
    EXPECT_TRUE(exact::dominoParityCuts(6, support, 10, stop).empty());
    EXPECT_GT(asked, 0);
    const std::function<bool()> goOn = [] { return false; };
    EXPECT_EQ(exact::dominoParityCuts(6, support, 10, goOn).size(),
              exact::dominoParityCuts(6, support, 10).size());
    EXPECT_FALSE(exact::dominoParityCuts(6, support, 10, goOn).empty());
}

// A ring of `count` copies of the two triangles, each copy's middle edge from 2 to 5 turned to
// the next copy's place 2 instead: every triangle is the handle of a comb violated by 1, so
// there are many equally violated cuts on many faces.
std::vector<SupportEdge> ringOfTriangles(std::int32_t count)
{
    std::vector<SupportEdge> support;
    for (std::int32_t c = 0; c < count; ++c) {
        const std::int32_t at = 6 * c;
        for (const SupportEdge &e : twoTriangles()) {
            if (e.edge.a != 2) {
                support.push_back({{e.edge.a + at, e.edge.b + at}, e.x});
            }
        }
        const std::int32_t next = 6 * ((c + 1) % count) + 2;
        support.push_back({{std::min(at + 5, next), std::max(at + 5, next)}, 1.0});
    }
    return support;
}

// Through a spread that runs its tasks backwards on four threads, the search gives the cuts of
// one thread, in the same order, and only the calling thread is asked about a stop; a stop
// still ends it with nothing.
TEST(DominoParitySeparation, GivesTheSameCutsThroughASpreadOnSeveralThreads)
{
    FourThreads four(true);
    const exact::Spread backwardsOnFour = four.spread();
    const std::thread::id caller = std::this_thread::get_id();
    bool askedElsewhere = false;
    const std::function<bool()> neverStop = [&] {
        askedElsewhere = askedElsewhere || std::this_thread::get_id() != caller;
        return false;
    };
    std::mt19937 random(20270104);
    std::vector<std::pair<std::int32_t, std::vector<SupportEdge>>> supports{
        {18, ringOfTriangles(3)}, {240, ringOfTriangles(40)}};
    for (const std::int32_t places : {9, 40, 150, 300}) {
        for (std::size_t count = 1; count <= 6; ++count) {
            supports.emplace_back(places, randomCombPoint(places, 1 + count % 3, random));
        }
    }
    std::size_t found = 0;
    for (std::size_t s = 0; s < supports.size(); ++s) {
        const auto &[places, support] = supports[s];
        const std::vector<Cut> alone = exact::dominoParityCuts(places, support, 1000);
        const std::vector<Cut> shared
            = exact::dominoParityCuts(places, support, 1000, neverStop, backwardsOnFour);
        ASSERT_EQ(shared.size(), alone.size()) << "support " << s;
        for (std::size_t k = 0; k < alone.size(); ++k) {
            EXPECT_EQ(shared[k].rhs, alone[k].rhs) << "support " << s << ", cut " << k;
            EXPECT_EQ(shared[k].shrunk, alone[k].shrunk) << "support " << s << ", cut " << k;
        }
        found += alone.size();
    }
    EXPECT_GT(found, 40U);
    EXPECT_GT(four.tasks(), 64);
    EXPECT_GT(four.threads(), 1U);
    EXPECT_FALSE(askedElsewhere);
    const std::function<bool()> stopAtOnce = [] { return true; };
    EXPECT_TRUE(
        exact::dominoParityCuts(6, twoTriangles(), 1000, stopAtOnce, backwardsOnFour).empty());
}

// Over random half-integral points of 7 to 9 places, alone or mixed with 2-matchings (some of
// whose supports are not planar), every cut returned is violated by the point, the most violated
// first, and no tour of the places violates it.
TEST(DominoParitySeparation, NeverCutsOffATour)
{
    std::mt19937 random(20270105);
    std::int32_t found = 0;
    std::int32_t notPlanar = 0;
    for (std::int32_t places = 7; places <= 9; ++places) {
        const std::vector<Tour> tours = allTours(places);
        for (int instance = 0; instance < 80; ++instance) {
            const std::size_t count = 1 + static_cast<std::size_t>(instance % 3);
            const std::vector<SupportEdge> support = randomCombPoint(places, count, random);
            const auto plane = exact::planeSupport(places, support, 100);
            notPlanar += plane && plane->edges.size() < support.size() ? 1 : 0;
            double previous = -std::numeric_limits<double>::infinity();
            for (const Cut &cut : exact::dominoParityCuts(places, support, 20)) {
                ++found;
                const double slack = cut.activity(support) - cut.rhs;
                ASSERT_LT(slack, -exact::lpTolerance);
                ASSERT_GE(slack, previous);
                previous = slack;
                ASSERT_GE(leastOnTours(cut, tours), cut.rhs)
                    << places << " places, instance " << instance;
            }
        }
    }
    EXPECT_GT(found, 60);
    EXPECT_GT(notPlanar, 5);
}

// A mixture of tours satisfies every valid cut, so nothing is found.
TEST(DominoParitySeparation, FindsNothingWithinTheTourPolytope)
{
    std::mt19937 random(11);
    for (const std::int32_t places : {8, 20, 60}) {
        for (int instance = 0; instance < 20; ++instance) {
            const std::size_t count = 1 + static_cast<std::size_t>(instance % 4);
            EXPECT_TRUE(
                exact::dominoParityCuts(places, randomTourMixture(places, count, random), 20)
                    .empty())
                << places << " places, instance " << instance;
        }
    }
}

// The two triangles are planar: all nine edges, five faces, each edge between two of them; the
// edges at a place are a boundary, a single edge is none.
TEST(PlaneSupport, DrawsAPlanarSupportWhole)
{
    const std::vector<SupportEdge> support = twoTriangles();
    const std::optional<exact::PlaneSupport> plane = exact::planeSupport(6, support, 0);
    ASSERT_TRUE(plane.has_value());
    EXPECT_EQ(plane->edges.size(), support.size());
    EXPECT_EQ(plane->faces, 5);
    for (const auto &[f, g] : plane->sides) {
        EXPECT_NE(f, g);
        EXPECT_GE(std::min(f, g), 0);
        EXPECT_LT(std::max(f, g), plane->faces);
    }
    std::vector<bool> atPlace4(plane->edges.size());
    std::vector<bool> rung(plane->edges.size());
    for (std::size_t id = 0; id < plane->edges.size(); ++id) {
        const Edge e = plane->edges[id].edge;
        atPlace4[id] = e.a == 4 || e.b == 4;
        rung[id] = e.a == 0 && e.b == 3;
    }
    const exact::BoundarySides boundaries(6, *plane);
    const auto sides = boundaries.sidesOf(atPlace4);
    ASSERT_TRUE(sides.has_value());
    EXPECT_EQ(*sides, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(boundaries.sidesOf(rung).has_value());
}

// Five places all joined at 1/2 are not planar: the lightest edge goes, and what is left has
// Euler's count of faces; with no edge allowed to go there is nothing, nor for a split support.
TEST(PlaneSupport, LeavesOutTheLightestEdgeOfWhatIsNotPlanar)
{
    std::vector<SupportEdge> support;
    for (std::int32_t a = 0; a < 5; ++a) {
        for (std::int32_t b = a + 1; b < 5; ++b) {
            support.push_back({{a, b}, a == 1 && b == 3 ? 0.4 : 0.5});
        }
    }
    const std::optional<exact::PlaneSupport> plane = exact::planeSupport(5, support, 10);
    ASSERT_TRUE(plane.has_value());
    ASSERT_EQ(plane->edges.size(), 9U);
    EXPECT_TRUE(std::none_of(plane->edges.begin(), plane->edges.end(),
                             [](const SupportEdge &e) { return e.edge.a == 1 && e.edge.b == 3; }));
    EXPECT_EQ(plane->faces, 9 - 5 + 2);
    EXPECT_FALSE(exact::planeSupport(5, support, 0).has_value());
    const std::vector<SupportEdge> split{{{0, 1}, 1.0}, {{1, 2}, 1.0}, {{0, 2}, 1.0},
                                         {{3, 4}, 1.0}, {{4, 5}, 1.0}, {{3, 5}, 1.0}};
    EXPECT_FALSE(exact::planeSupport(6, split, 10).has_value());
}

} // namespace
