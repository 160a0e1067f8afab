// The torus through the core, the search and the exact method: its distances, and both methods'
// paths held to each other, to the step-by-step search and to every tour tried in turn.
#include "console_run.h"
#include "fake_window.h"

#include "exact/shortest_tour.h"
#include "exact/solver.h"
#include "experiment/distance_table.h"
#include "experiment/point_set.h"
#include "experiment/reference_search.h"
#include "experiment/search.h"
#include "study/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

using experiment::Area;
using experiment::Geometry;
using experiment::RunState;
using experiment::TPunt;

namespace {

std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

Geometry torusOf(Area area)
{
    return {.area = area, .torus = true};
}

// Trial `trial` of the sequence on the torus of `area`, ready for its search.
RunState torusTrial(std::int32_t points, std::int64_t trial, Area area)
{
    RunState state;
    state.geometry = torusOf(area);
    experiment::drawTrial(state, points, trial, area);
    experiment::prepareSearch(state);
    return state;
}

struct DistanceCase
{
    const char *what;
    TPunt a;
    TPunt b;
    long double torus; // on the 100 x 50 torus
    long double plane;
};

// Along each axis the torus takes the shorter way round; a point is no distance from itself, and
// the plane keeps its own distance.
TEST(TorusDistance, TakesTheShorterWayRoundEachAxis)
{
    const Geometry torus = torusOf({100, 50});
    const DistanceCase cases[] = {
        {"across the seam in x", {2, 10, false}, {97, 10, false}, 5.0L, 95.0L},
        {"across the seam in y", {30, 1, false}, {30, 47, false}, 4.0L, 46.0L},
        {"across both seams",
         {1, 1, false},
         {99, 49, false},
         std::sqrt(8.0L),
         std::sqrt(98.0L * 98 + 48 * 48)},
        {"halfway round", {0, 0, false}, {50, 25, false}, std::sqrt(3125.0L), std::sqrt(3125.0L)},
        {"inside, no seam",
         {10, 10, false},
         {40, 30, false},
         std::sqrt(1300.0L),
         std::sqrt(1300.0L)},
        {"a point with itself", {63, 17, false}, {63, 17, false}, 0.0L, 0.0L},
    };
    for (const DistanceCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(experiment::distance(c.a, c.b, torus), c.torus);
        EXPECT_EQ(experiment::distance(c.b, c.a, torus), c.torus);
        EXPECT_EQ(experiment::distance(c.a, c.b), c.plane);
        EXPECT_EQ(experiment::distance(c.a, c.b, experiment::plane), c.plane);
    }
}

// The search's table and the pair sum are measured on the state's geometry.
TEST(TorusDistance, TheTableAndThePairSumFollowTheGeometry)
{
    RunState state = torusTrial(30, 4, {422, 464});
    const experiment::DistanceTable table(state);
    long double sum = 0;
    for (std::int32_t a = 1; a <= state.NumPunts; ++a) {
        for (std::int32_t b = 1; b <= state.NumPunts; ++b) {
            const long double expected
                = experiment::distance(state.Punts[a], state.Punts[b], state.geometry);
            EXPECT_EQ(table.value(a, b), expected);
            sum += a == b ? 0 : expected;
        }
    }
    EXPECT_NEAR(static_cast<double>(state.MidaAux), static_cast<double>(sum), 1e-9 * sum);
    RunState flat = state;
    flat.geometry = experiment::plane;
    experiment::formPairSum(flat);
    EXPECT_GT(flat.Mida, state.MidaAux); // no pair is farther apart on the torus
}

// The length of the closed path round `order` (point numbers from 1), in plain double
// arithmetic with the torus's distance worked out here on its own.
double tourLength(const RunState &state, const std::vector<std::int32_t> &order)
{
    const auto around = [](double d, double side) { return std::min(d, side - d); };
    double length = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TPunt &a = state.Punts[order[k]];
        const TPunt &b = state.Punts[order[(k + 1) % order.size()]];
        length += std::hypot(around(std::abs(a.X - b.X), state.geometry.area.width),
                             around(std::abs(a.Y - b.Y), state.geometry.area.height));
    }
    return length;
}

// The shortest closed path through the trial's points, every order from point 1 tried in turn.
double shortestByEveryOrder(const RunState &state)
{
    std::vector<std::int32_t> order(static_cast<std::size_t>(state.NumPunts));
    std::iota(order.begin(), order.end(), 1);
    double best = tourLength(state, order);
    while (std::next_permutation(order.begin() + 1, order.end())) {
        best = std::min(best, tourLength(state, order));
    }
    return best;
}

struct Searched
{
    double mida;
    std::uint32_t calls;
    std::vector<std::int32_t> path;
    std::vector<double> improvements;
};

template<typename Search>
Searched searched(RunState state, Search search)
{
    FakeWindow window;
    search(state, window);
    return {state.Mida,
            state.Iteracions,
            {state.Cami.begin() + 1, state.Cami.begin() + 1 + state.NumPunts},
            window.improvementLengths};
}

// On the torus, the fast search leaves what the step-by-step one does, to the last bit and
// call, on a large area and on small ones full of coincident points and ties; its path is the
// shortest of every order; and across the seam it is shorter than the plane's.
TEST(TorusSearch, IsTheStepByStepSearchAndTheShortestOfEveryOrder)
{
    const Area areas[] = {{422, 464}, {9, 9}, {3, 2}, {32768, 40}};
    int shorter = 0;
    for (const Area area : areas) {
        for (std::int32_t points = 2; points <= 8; ++points) {
            for (int trial = 1; trial <= 6; ++trial) {
                SCOPED_TRACE(testing::Message() << area.width << " x " << area.height << ", "
                                                << points << " points, trial " << trial);
                const RunState state = torusTrial(points, trial, area);
                const Searched fast = searched(state, [](RunState &s, FakeWindow &w) {
                    experiment::BuscaCami(s, w, 1, 1, 0.0);
                });
                const Searched reference = searched(state, [](RunState &s, FakeWindow &w) {
                    experiment::reference::BuscaCami(s, w, 1, 1, 0.0);
                });
                EXPECT_EQ(bits(fast.mida), bits(reference.mida));
                EXPECT_EQ(fast.calls, reference.calls);
                EXPECT_EQ(fast.path, reference.path);
                EXPECT_EQ(fast.improvements, reference.improvements);
                const double everyOrder = shortestByEveryOrder(state);
                EXPECT_NEAR(fast.mida, everyOrder, 1e-9 * everyOrder);
                RunState flat = state;
                flat.geometry = experiment::plane;
                const Searched onPlane = searched(flat, [](RunState &s, FakeWindow &w) {
                    experiment::BuscaCami(s, w, 1, 1, 0.0);
                });
                shorter += fast.mida < onPlane.mida ? 1 : 0;
            }
        }
    }
    EXPECT_GT(shorter, 100);
}

// Runs the search and the exact method as finders on copies of the prepared trial and expects
// the same path and length (the one the search leaves in Mida), certain; returns the length.
double expectExactMethodGivesTheSearchsAnswer(const RunState &prepared)
{
    RunState bySearch = prepared;
    RunState byExact = prepared;
    FakeWindow searchWindow;
    const experiment::FoundPath expected
        = experiment::exhaustiveSearch().find(bySearch, searchWindow, nullptr);
    FakeWindow exactWindow;
    const experiment::FoundPath found = exact::exactMethod().find(byExact, exactWindow, nullptr);
    EXPECT_EQ(found.path, expected.path);
    EXPECT_EQ(bits(found.length), bits(expected.length));
    EXPECT_EQ(bits(found.length), bits(bySearch.Mida));
    EXPECT_TRUE(found.certain);
    return expected.length;
}

// The exact method on the torus gives the search's path and length to the last bit, on every
// trial size up to 12 points.
TEST(TorusExactMethod, LeavesTheSearchsPathAndLength)
{
    struct Cases
    {
        Area area;
        int trials;
    };
    const Cases cases[] = {{{422, 464}, 10}, {{20, 20}, 10}, {{3, 2}, 6}};
    for (const Cases &c : cases) {
        for (std::int32_t points = 1; points <= 12; ++points) {
            const int trials = points == 12 ? 3 : c.trials;
            for (int trial = 1; trial <= trials; ++trial) {
                SCOPED_TRACE(testing::Message() << c.area.width << " x " << c.area.height << ", "
                                                << points << " points, trial " << trial);
                expectExactMethodGivesTheSearchsAnswer(torusTrial(points, trial, c.area));
            }
        }
    }
}

// Point sets made to be awkward, across the seams of a 21 x 21 torus: doubled points on a line
// that wraps, where the method can't be sure and hands the trial to the search, which must then
// measure on the torus too.
TEST(TorusExactMethod, LeavesTheSearchsAnswerOnAwkwardPointSetsAcrossTheSeam)
{
    struct Given
    {
        const char *what;
        std::vector<TPunt> points;
    };
    const Given cases[] = {
        {"a doubled point on a line", {{18, 0}, {0, 0}, {6, 0}, {0, 0}}},
        {"point 1 doubled on a line", {{0, 0}, {18, 0}, {6, 0}, {0, 0}, {3, 0}}},
        {"a line of doubled points",
         {{18, 0}, {0, 0}, {3, 0}, {0, 0}, {6, 0}, {3, 0}, {18, 0}, {6, 0}, {0, 4}}},
        {"a doubled point between two others", {{11, 0}, {0, 0}, {0, 0}, {10, 0}, {0, 7}}},
        {"a square round its centre", {{16, 16}, {5, 16}, {5, 5}, {16, 5}, {0, 0}}},
    };
    int searched = 0;
    for (const Given &c : cases) {
        SCOPED_TRACE(c.what);
        RunState bySearch;
        bySearch.geometry = torusOf({21, 21});
        bySearch.NumPunts = static_cast<std::int32_t>(c.points.size());
        std::copy(c.points.begin(), c.points.end(), bySearch.Punts.begin() + 1);
        experiment::formPairSum(bySearch);
        experiment::prepareSearch(bySearch);
        const std::optional<exact::SolveReport> report = exact::solve(
            c.points, bySearch.Mida, [] { return false; },
            {exact::Branching::closestToHalf, {}, {}}, bySearch.geometry);
        ASSERT_TRUE(report.has_value());
        searched += report->searched ? 1 : 0;
        const double length = expectExactMethodGivesTheSearchsAnswer(bySearch);
        EXPECT_EQ(bits(report->tour.length), bits(length));
    }
    EXPECT_GE(searched, 2);
}

// The console's --torus reaches every trial, with either method and over a points file, whose
// points must lie inside the torus.
TEST(TorusConsole, RowsFollowTheTorusAndAFileMustFitIt)
{
    const ConsoleOutput plane = run({"--points", "8", "--trials", "20"});
    const ConsoleOutput torus = run({"--points", "8", "--trials", "20", "--torus"});
    const ConsoleOutput exact
        = run({"--points", "8", "--trials", "20", "--torus", "--method", "exact"});
    ASSERT_EQ(torus.status, 0);
    EXPECT_NE(torus.out, plane.out);
    const std::vector<std::string> torusRows = lines(torus.out);
    const std::vector<std::string> exactRows = lines(exact.out);
    ASSERT_EQ(exactRows.size(), torusRows.size());
    for (std::size_t k = 1; k < torusRows.size(); ++k) {
        EXPECT_EQ(exactRows[k], withoutSearchFields(torusRows[k]));
    }
    // Row 3 of the torus run is trial 3, over its points given in a file.
    const RunState third = torusTrial(8, 3, {422, 464});
    const std::string file = testing::TempDir() + "/torus-points.txt";
    const auto writePoints = [&](const RunState &state) {
        std::FILE *stream = std::fopen(file.c_str(), "w");
        for (std::int32_t k = 1; k <= state.NumPunts; ++k) {
            std::fprintf(stream, "%d %d\n", state.Punts[k].X, state.Punts[k].Y);
        }
        std::fclose(stream);
    };
    writePoints(third);
    const ConsoleOutput given = run({"--points-file", file.c_str(), "--torus"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(lines(given.out).at(1).substr(1), torusRows.at(3).substr(1));
    const ConsoleOutput narrow
        = run({"--points-file", file.c_str(), "--torus", "--width", "100", "--height", "100"});
    EXPECT_EQ(narrow.status, 2);
    EXPECT_NE(narrow.err.find("fuera del toro de 100 × 100"), std::string::npos) << narrow.err;
    EXPECT_EQ(narrow.out, "");
    std::remove(file.c_str());
}

// Chunks of a torus run merge into the one run byte for byte, its estimate of beta too, its rows
// written as the plane's are; the merge draws each row's trial on the geometry of its options, so
// that torus and plane chunks are never merged together, nor chunks of one geometry under the
// options of the other, and the message says which a row is.
TEST(TorusMerge, KeepsTorusAndPlaneChunksApart)
{
    const std::string folder = testing::TempDir();
    const std::string torusA = folder + "/torus-a.csv";
    const std::string torusB = folder + "/torus-b.csv";
    const std::string planeB = folder + "/plane-b.csv";
    const ConsoleOutput whole
        = run({"--torus", "--points", "5,50", "--trials", "16", "--method", "exact"});
    ASSERT_EQ(whole.status, 0);
    EXPECT_EQ(lines(whole.out).front() + "\n", study::csvHeader(true));
    writeFile(torusA,
              run({"--torus", "--points", "5,50", "--trials", "9", "--method", "exact"}).out);
    writeFile(torusB, run({"--torus", "--points", "5,50", "--trials", "7", "--first-trial", "10",
                           "--method", "exact"})
                          .out);
    writeFile(
        planeB,
        run({"--points", "5,50", "--trials", "7", "--first-trial", "10", "--method", "exact"}).out);
    const ConsoleOutput merged = run({"--torus", "--merge", torusB.c_str(), torusA.c_str()});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, whole.out);
    EXPECT_EQ(merged.err, whole.err);
    EXPECT_NE(merged.err.find("β estimada : -"), std::string::npos) << merged.err;

    struct Refusal
    {
        std::vector<const char *> arguments;
        std::string file;
        std::string message;
    };
    const std::string onPlane = "la fila es del plano, y --torus pide el toro";
    const std::string onTorus = "la fila es del toro: dé --torus";
    const Refusal refusals[] = {
        {{"--torus", "--merge", torusA.c_str(), planeB.c_str()}, planeB, onPlane},
        {{"--merge", planeB.c_str(), torusA.c_str()}, torusA, onTorus},
        {{"--merge", torusA.c_str(), torusB.c_str()}, torusA, onTorus},
        {{"--torus", "--merge", planeB.c_str()}, planeB, onPlane},
    };
    for (const Refusal &refusal : refusals) {
        const ConsoleOutput refused = run(refusal.arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_NE(refused.err.find(refusal.file + ":2: " + refusal.message), std::string::npos)
            << refused.err;
    }
    for (const std::string &file : {torusA, torusB, planeB}) {
        std::remove(file.c_str());
    }
}

} // namespace
