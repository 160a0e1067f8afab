// The exact method's starting tour: a tour over every place from place 0, the same every time and
// on every thread, no longer than the nearest-neighbour tour it improves, with no improving 2-opt
// move left, at the optimum where that is known by construction and close to TSPLIB's optima.

#include "exact/lin_kernighan.h"
#include "exact/neighbours.h"
#include "exact/starting_tour.h"

#include "random_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using experiment::TPunt;

namespace {

std::vector<std::int32_t> startOf(const exact::Distances &distances)
{
    return exact::startingTour(distances, exact::nearestNeighbours(distances, candidateNeighbours));
}

// Places at distinct random spots of the line y = slope · x.
std::vector<TPunt> onALine(std::int32_t count, std::int32_t slope)
{
    std::vector<std::int32_t> xs(500);
    for (std::int32_t k = 0; k < std::ssize(xs); ++k) {
        xs[static_cast<std::size_t>(k)] = k;
    }
    std::shuffle(xs.begin(), xs.end(), std::mt19937(7));
    std::vector<TPunt> places;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t x = xs[static_cast<std::size_t>(k)];
        places.push_back(TPunt{x, slope * x});
    }
    return places;
}

// The shortest tour along a line goes to one end and back.
double thereAndBack(const std::vector<TPunt> &line)
{
    const auto [first, last] = std::minmax_element(
        line.begin(), line.end(), [](const TPunt &a, const TPunt &b) { return a.X < b.X; });
    const double dx = last->X - first->X;
    const double dy = last->Y - first->Y;
    return 2 * std::sqrt(dx * dx + dy * dy);
}

std::vector<std::int32_t> inAngleOrder(const std::vector<TPunt> &places)
{
    std::vector<std::int32_t> order(places.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = static_cast<std::int32_t>(k);
    }
    const auto angle = [&](std::int32_t a) {
        const TPunt &p = places[static_cast<std::size_t>(a)];
        return std::atan2(p.Y - 15000.0, p.X - 15000.0);
    };
    std::sort(order.begin(), order.end(),
              [&](std::int32_t a, std::int32_t b) { return angle(a) < angle(b); });
    return order;
}

// The gain of the best 2-opt move on the tour, over every pair of its edges.
double best2OptGain(const exact::Distances &distances, const std::vector<std::int32_t> &tour)
{
    const std::size_t n = tour.size();
    double best = 0.0;
    for (std::size_t i = 0; i + 2 < n; ++i) {
        for (std::size_t j = i + 2; j < n && (i > 0 || j + 1 < n); ++j) {
            const std::int32_t a = tour[i];
            const std::int32_t b = tour[i + 1];
            const std::int32_t c = tour[j];
            const std::int32_t d = tour[(j + 1) % n];
            best = std::max(best, distances.cost(a, b) + distances.cost(c, d) - distances.cost(a, c)
                                      - distances.cost(b, d));
        }
    }
    return best;
}

// The places of a TSPLIB file's NODE_COORD_SECTION, whole coordinates.
std::vector<TPunt> tsplibPlaces(const std::string &name)
{
    std::ifstream file(std::string(VORNESA_TEST_DATA) + "/" + name + ".tsp");
    std::string line;
    while (std::getline(file, line) && line.rfind("NODE_COORD_SECTION", 0) != 0) {
    }
    std::vector<TPunt> places;
    std::int32_t number = 0;
    double x = 0.0;
    double y = 0.0;
    while (file >> number >> x >> y) {
        places.push_back(TPunt{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
    return places;
}

struct Case
{
    std::string name;
    std::vector<TPunt> places;
};

std::vector<Case> awkwardAndRandomSets()
{
    return {
        {"three places", {TPunt{0, 0}, TPunt{5, 1}, TPunt{2, 7}}},
        {"four places", {TPunt{0, 0}, TPunt{10, 10}, TPunt{10, 0}, TPunt{0, 10}}},
        {"five places", scattered(5, 1)},
        {"a horizontal line", onALine(40, 0)},
        {"a diagonal line", onALine(40, 1)},
        {"coincident places",
         {TPunt{3, 3}, TPunt{3, 3}, TPunt{9, 1}, TPunt{3, 3}, TPunt{0, 8}, TPunt{9, 1},
          TPunt{5, 5}}},
        {"a grid, where distances tie", grid(7, 7, 10)},
        {"13 random places", scattered(13, 2)},
        {"100 random places", scattered(100, 3)},
        {"300 random places", scattered(300, 4)},
    };
}

TEST(StartingTour, VisitsEveryPlaceOnceFromPlaceZero)
{
    for (const Case &set : awkwardAndRandomSets()) {
        SCOPED_TRACE(set.name);
        const std::vector<std::int32_t> tour = startOf(exact::Distances(set.places));
        ASSERT_EQ(tour.size(), set.places.size());
        EXPECT_EQ(tour.front(), 0);
        std::vector<std::int32_t> sorted = tour;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            EXPECT_EQ(sorted[k], static_cast<std::int32_t>(k));
        }
    }
}

TEST(StartingTour, IsNoLongerThanTheNearestNeighbourTourAndLeavesNoImproving2OptMove)
{
    for (const Case &set : awkwardAndRandomSets()) {
        SCOPED_TRACE(set.name);
        const exact::Distances distances(set.places);
        const std::vector<std::int32_t> tour = startOf(distances);
        EXPECT_LE(exact::tourLength(distances, tour),
                  exact::tourLength(distances, exact::nearestNeighbourTour(distances, 0)));
        EXPECT_LE(best2OptGain(distances, tour), 1e-7);
    }
}

TEST(StartingTour, FindsTheOptimumWhereItIsKnown)
{
    struct Known
    {
        std::string name;
        std::vector<TPunt> places;
        double optimum;
    };
    const std::vector<TPunt> line = onALine(60, 1);
    const std::vector<TPunt> round = circle(80, 11).places;
    const exact::Distances roundDistances(round);
    const std::vector<Known> cases = {
        {"there and back along a line", line, thereAndBack(line)},
        {"an 8 by 8 grid, row by row in unit steps", grid(8, 8, 10), 640.0},
        {"round a circle", round, exact::tourLength(roundDistances, inAngleOrder(round))},
    };
    for (const Known &set : cases) {
        SCOPED_TRACE(set.name);
        const exact::Distances distances(set.places);
        EXPECT_NEAR(exact::tourLength(distances, startOf(distances)), set.optimum,
                    1e-9 * set.optimum);
    }
}

// Within 0.5 % of their published optima for unrounded distances (which the exact method finds),
// and within 0.1 % on average.
TEST(StartingTour, ComesCloseToThePublishedOptimaOfTsplibInstances)
{
    const std::pair<const char *, double> instances[] = {{"eil51", 428.8718},
                                                         {"berlin52", 7544.3659},
                                                         {"st70", 677.1096},
                                                         {"eil76", 544.3691},
                                                         {"kroA100", 21285.4432}};
    double gaps = 0.0;
    for (const auto &[name, optimum] : instances) {
        SCOPED_TRACE(name);
        const std::vector<TPunt> places = tsplibPlaces(name);
        ASSERT_FALSE(places.empty());
        const exact::Distances distances(places);
        const double gap = exact::tourLength(distances, startOf(distances)) / optimum - 1;
        EXPECT_LE(gap, 0.005);
        gaps += gap;
    }
    EXPECT_LE(gaps / std::size(instances), 0.001);
}

// A kick is kept only when it shortens the tour, so more kicks from the same seed, which begin
// with the same ones, never give a longer tour.
TEST(ChainedLinKernighan, NeverLengthensTheTourWithMoreKicks)
{
    const exact::Distances distances(scattered(150, 6));
    const auto neighbours = exact::nearestNeighbours(distances, candidateNeighbours);
    const std::vector<std::int32_t> start = exact::nearestNeighbourTour(distances, 0);
    double previous = exact::tourLength(distances, start);
    for (const std::int32_t kicks : {0, 1, 3, 10, 30, 100, 300}) {
        SCOPED_TRACE(kicks);
        const double length = exact::tourLength(
            distances, exact::chainedLinKernighan(distances, neighbours, start, kicks, 9));
        EXPECT_LE(length, previous);
        previous = length;
    }
}

// A stop request, asked before every kick, ends the kicks at once: what is left is the tour of
// the kicks made before it.
TEST(ChainedLinKernighan, StopsKickingWhenAsked)
{
    const exact::Distances distances(scattered(150, 8));
    const auto neighbours = exact::nearestNeighbours(distances, candidateNeighbours);
    const std::vector<std::int32_t> start = exact::nearestNeighbourTour(distances, 0);
    for (const std::int32_t before : {0, 4, 40}) {
        SCOPED_TRACE(before);
        std::int32_t asked = 0;
        const std::function<bool()> stopRequested = [&] { return ++asked > before; };
        EXPECT_EQ(exact::chainedLinKernighan(distances, neighbours, start, 300, 9, stopRequested),
                  exact::chainedLinKernighan(distances, neighbours, start, before, 9));
        EXPECT_EQ(asked, before + 1);
    }
}

TEST(StartingTour, IsTheSameEveryTimeAndOnManyThreadsAtOnce)
{
    const exact::Distances distances(scattered(400, 5));
    const std::vector<std::int32_t> alone = startOf(distances);
    EXPECT_EQ(startOf(distances), alone);
    std::vector<std::vector<std::int32_t>> found(4);
    std::vector<std::thread> threads;
    for (auto &tour : found) {
        threads.emplace_back([&distances, &tour] { tour = startOf(distances); });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (const auto &tour : found) {
        EXPECT_EQ(tour, alone);
    }
}

} // namespace
