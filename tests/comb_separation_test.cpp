// The comb separation: it finds violated combs, and no comb it returns cuts off a tour.
#include "exact/comb_separation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

using exact::Cut;
using exact::Edge;
using exact::PlaceSet;
using exact::SupportEdge;

namespace {

using Tour = std::vector<std::int32_t>;

Edge edgeOf(std::int32_t a, std::int32_t b)
{
    return {std::min(a, b), std::max(a, b)};
}

PlaceSet setOf(std::initializer_list<std::int32_t> places)
{
    PlaceSet set;
    for (const std::int32_t p : places) {
        set.set(static_cast<std::size_t>(p));
    }
    return set;
}

// The cut's left side at a tour: its coefficients added along the tour's edges.
std::int32_t activityOnTour(const Cut &cut, const Tour &tour)
{
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < tour.size(); ++i) {
        sum += cut.coefficient(edgeOf(tour[i], tour[(i + 1) % tour.size()]));
    }
    return sum;
}

// Every tour of the places, each once in each direction, from place 0.
std::vector<Tour> allTours(std::int32_t places)
{
    Tour tour(static_cast<std::size_t>(places));
    std::iota(tour.begin(), tour.end(), 0);
    std::vector<Tour> tours;
    do {
        tours.push_back(tour);
    } while (std::next_permutation(tour.begin() + 1, tour.end()));
    return tours;
}

// A comb as the separation must build it: one handle, an odd number k >= 3 of pairwise disjoint
// teeth, each meeting the handle and leaving it, and rhs 3k + 1.
bool isComb(const Cut &cut, std::int32_t places)
{
    const auto k = static_cast<std::int32_t>(cut.sets.size()) - 1;
    if (k < 3 || k % 2 == 0 || cut.rhs != 3 * k + 1 || !cut.subtracted.empty()) {
        return false;
    }
    PlaceSet everyPlace;
    for (std::int32_t p = 0; p < places; ++p) {
        everyPlace.set(static_cast<std::size_t>(p));
    }
    const PlaceSet &handle = cut.sets.front();
    PlaceSet covered;
    for (std::size_t t = 1; t < cut.sets.size(); ++t) {
        const PlaceSet &tooth = cut.sets[t];
        if ((tooth & handle).none() || (tooth & ~handle & everyPlace).none()
            || (tooth & covered).any() || (tooth & ~everyPlace).any()) {
            return false;
        }
        covered |= tooth;
    }
    return true;
}

// A random cover of the places by disjoint cycles of at least three places (a perfect
// 2-matching), as its edges.
std::vector<Edge> randomTwoFactor(std::int32_t places, std::mt19937 &random)
{
    Tour order(static_cast<std::size_t>(places));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    const std::size_t split = places >= 6 && random() % 2 == 0 ? 3 : order.size();
    std::vector<Edge> edges;
    for (const auto &[from, to] :
         {std::pair{std::size_t{0}, split}, std::pair{split, order.size()}}) {
        for (std::size_t i = from; i < to; ++i) {
            edges.push_back(edgeOf(order[i], order[i + 1 < to ? i + 1 : from]));
        }
    }
    return edges;
}

// A random half-integral point of the 2-matching polytope, the kind that violates combs: two
// cycles at 1/2 (a triangle and a triangle or pentagon) whose places are joined in pairs by
// paths at 1 through the remaining places. Twice its values, as edges with their counts.
std::vector<Edge> randomHalfIntegral(std::int32_t places, std::mt19937 &random)
{
    for (;;) {
        Tour order(static_cast<std::size_t>(places));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        const std::size_t second = places >= 8 && random() % 2 == 0 ? 5 : 3;
        std::vector<Edge> doubled;
        for (const auto &[from, to] :
             {std::pair{std::size_t{0}, std::size_t{3}}, std::pair{std::size_t{3}, 3 + second}}) {
            for (std::size_t i = from; i < to; ++i) {
                doubled.push_back(edgeOf(order[i], order[i + 1 < to ? i + 1 : from]));
            }
        }
        Tour ends(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(3 + second));
        std::shuffle(ends.begin(), ends.end(), random);
        std::vector<Tour> paths;
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            paths.push_back({ends[i]});
        }
        for (std::size_t i = 3 + second; i < order.size(); ++i) {
            paths[random() % paths.size()].push_back(order[i]);
        }
        bool simple = true;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            paths[i].push_back(ends[2 * i + 1]);
            for (std::size_t j = 0; j + 1 < paths[i].size(); ++j) {
                const Edge e = edgeOf(paths[i][j], paths[i][j + 1]);
                simple = simple && std::none_of(doubled.begin(), doubled.end(), [&](Edge d) {
                             return d.a == e.a && d.b == e.b;
                         });
                doubled.insert(doubled.end(), {e, e});
            }
        }
        if (simple) {
            return doubled;
        }
    }
}

// A convex combination of the edge sets, weighted by `weights`, as an LP's support.
std::vector<SupportEdge> mixture(const std::vector<std::vector<Edge>> &parts,
                                 const std::vector<double> &weights)
{
    std::map<std::pair<std::int32_t, std::int32_t>, double> x;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const Edge &e : parts[i]) {
            x[{e.a, e.b}] += weights[i];
        }
    }
    std::vector<SupportEdge> support;
    for (const auto &[ends, value] : x) {
        support.push_back({{ends.first, ends.second}, value});
    }
    return support;
}

std::vector<double> randomWeights(std::size_t count, std::mt19937 &random)
{
    std::vector<double> weights(count);
    for (double &w : weights) {
        w = static_cast<double>(std::uniform_int_distribution<int>(1, 8)(random));
    }
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    for (double &w : weights) {
        w /= total;
    }
    return weights;
}

std::vector<SupportEdge>
wholeEdges(std::initializer_list<std::pair<std::int32_t, std::int32_t>> ends, double x)
{
    std::vector<SupportEdge> support;
    for (const auto &[a, b] : ends) {
        support.push_back({edgeOf(a, b), x});
    }
    return support;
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
            std::vector<std::vector<Edge>> parts{randomHalfIntegral(places, random)};
            for (std::size_t i = 1; i < count; ++i) {
                parts.push_back(randomTwoFactor(places, random));
            }
            std::vector<double> weights = randomWeights(count, random);
            weights.front() /= 2;
            const std::vector<SupportEdge> support = mixture(parts, weights);
            for (const Cut &cut : exact::combCuts(places, support)) {
                ++found;
                ASSERT_TRUE(isComb(cut, places));
                ASSERT_LT(cut.activity(support), cut.rhs - exact::lpTolerance);
                for (const Tour &tour : tours) {
                    ASSERT_GE(activityOnTour(cut, tour), cut.rhs)
                        << places << " places, instance " << instance;
                }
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
            std::vector<std::vector<Edge>> tours;
            for (std::size_t i = 0; i < count; ++i) {
                Tour tour(static_cast<std::size_t>(places));
                std::iota(tour.begin(), tour.end(), 0);
                std::shuffle(tour.begin(), tour.end(), random);
                std::vector<Edge> edges;
                for (std::size_t j = 0; j < tour.size(); ++j) {
                    edges.push_back(edgeOf(tour[j], tour[(j + 1) % tour.size()]));
                }
                tours.push_back(edges);
            }
            EXPECT_TRUE(
                exact::combCuts(places, mixture(tours, randomWeights(count, random))).empty())
                << places << " places, instance " << instance;
        }
    }
}

// The textbook comb on 6 places: two triangles at 1/2 joined by three edges at 1, violated by 1.
TEST(CombSeparation, FindsTheTextbookComb)
{
    std::vector<SupportEdge> support
        = wholeEdges({{0, 1}, {1, 2}, {0, 2}, {3, 4}, {4, 5}, {3, 5}}, 0.5);
    for (const SupportEdge &e : wholeEdges({{0, 3}, {1, 4}, {2, 5}}, 1.0)) {
        support.push_back(e);
    }
    const std::vector<Cut> cuts = exact::combCuts(6, support);
    ASSERT_FALSE(cuts.empty());
    const bool found = std::any_of(cuts.begin(), cuts.end(), [&](const Cut &cut) {
        return sameSets(cut, {setOf({0, 1, 2}), setOf({0, 3}), setOf({1, 4}), setOf({2, 5})})
               || sameSets(cut, {setOf({3, 4, 5}), setOf({0, 3}), setOf({1, 4}), setOf({2, 5})});
    });
    EXPECT_TRUE(found);
    for (const Cut &cut : cuts) {
        EXPECT_EQ(cut.rhs, 10);
        EXPECT_DOUBLE_EQ(cut.activity(support), 9.0);
    }
}

// Where the fractional edges form one component with an even number of edges at 1 leaving it,
// its blocks still make combs: the triangle 0 1 2 (three teeth at 1; 0.2 of its weight leaves
// through place 0) and the triangle 7 9 10, whose two teeth at 1 take the edge 6-7 at 0.9 as the
// third. Both are violated by 0.8.
TEST(CombSeparation, FindsCombsAroundBlocks)
{
    std::vector<SupportEdge> support;
    const auto add = [&](std::int32_t a, std::int32_t b, double x) {
        support.push_back({edgeOf(a, b), x});
    };
    add(0, 1, 0.4);
    add(0, 2, 0.4);
    add(1, 2, 0.6);
    add(0, 6, 0.1);
    add(0, 7, 0.1);
    add(6, 7, 0.9);
    add(7, 9, 0.5);
    add(7, 10, 0.5);
    add(9, 10, 0.5);
    for (const auto &[a, b] : std::vector<std::pair<int, int>>{
             {0, 3}, {1, 4}, {2, 5}, {6, 8}, {9, 11}, {10, 12}, {3, 4}, {5, 8}, {11, 12}}) {
        add(a, b, 1.0);
    }
    const std::vector<Cut> cuts = exact::combCuts(13, support);
    const std::vector<std::vector<PlaceSet>> expected{
        {setOf({0, 1, 2}), setOf({0, 3}), setOf({1, 4}), setOf({2, 5})},
        {setOf({7, 9, 10}), setOf({9, 11}), setOf({10, 12}), setOf({6, 7})}};
    for (const std::vector<PlaceSet> &sets : expected) {
        const auto comb = std::find_if(cuts.begin(), cuts.end(),
                                       [&](const Cut &cut) { return sameSets(cut, sets); });
        ASSERT_NE(comb, cuts.end());
        EXPECT_NEAR(comb->rhs - comb->activity(support), 0.8, 1e-9);
    }
}

} // namespace
