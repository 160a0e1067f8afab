// The tree shared by several threads: the same answer on any number of them, the same tied tours,
// every thread ended by a stop request, and the work left to the threads that could start.
#include "exact/branch_and_cut.h"
#include "exact/distances.h"
#include "exact/solver.h"
#include "experiment/point_set.h"
#include "experiment/run_state.h"
#include "experiment/search.h"
#include "study/points_file.h"

#include "fake_window.h"
#include "given_trial.h"
#include "random_places.h"
#include "tree_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

using experiment::RunState;
using experiment::TPunt;

namespace {

std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

struct Case
{
    std::string what;
    RunState trial;
};

RunState drawn(std::int32_t points, std::int64_t trial, experiment::Area area)
{
    RunState state;
    experiment::drawTrial(state, points, trial, area);
    state.MidaAux = state.Mida;
    experiment::prepareSearch(state);
    return state;
}

std::vector<TPunt> line(std::int32_t points)
{
    std::vector<TPunt> on;
    for (std::int32_t k = 0; k < points; ++k) {
        on.push_back({k, k, false});
    }
    return on;
}

std::vector<TPunt> mirrored(std::uint32_t seed)
{
    std::vector<TPunt> places = scattered(15, seed);
    for (std::int32_t k = 0; k < 15; ++k) {
        const TPunt p = places[static_cast<std::size_t>(k)];
        places.push_back(TPunt{1001 - p.X, p.Y});
    }
    return places;
}

// The oracle sets: the search's trials up to 12 points (coincident points among them), TSPLIB
// optima, sets of many tied tours (grids, mirror images, a line with more than can be collected)
// and drawn trials whose trees have parts enough for the threads to share.
std::vector<Case> oracleSets()
{
    std::vector<Case> cases;
    for (std::int64_t t = 1; t <= 4; ++t) {
        cases.push_back({"12 points, trial " + std::to_string(t), drawn(12, t, {422, 464})});
        cases.push_back({"9 points on 3 x 2, trial " + std::to_string(t), drawn(9, t, {3, 2})});
    }
    for (const char *name : {"eil51", "berlin52", "st70", "eil76"}) {
        cases.push_back({name, trialOf(study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/"
                                                             + name + ".tsp"))});
    }
    cases.push_back({"a 4 by 6 grid", trialOf(grid(4, 6, 10))});
    cases.push_back({"a 5 by 6 grid", trialOf(grid(5, 6, 10))});
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        cases.push_back({"mirror images " + std::to_string(seed), trialOf(mirrored(seed))});
    }
    cases.push_back({"a line of 70 points", trialOf(line(70))});
    for (const std::int64_t t : {3, 5, 16}) {
        cases.push_back({"100 points, trial " + std::to_string(t), drawn(100, t, {422, 464})});
    }
    cases.push_back({"200 points, trial 2", drawn(200, 2, {422, 464})});
    return cases;
}

exact::SolveReport solvedOn(const RunState &trial, std::int32_t threads,
                            const exact::LinearProgramMaker &makeLp = {})
{
    exact::TreeSettings settings;
    settings.threads = threads;
    settings.makeLp = makeLp;
    const std::optional<exact::SolveReport> report = exact::solve(
        {trial.Punts.data() + 1, static_cast<std::size_t>(trial.NumPunts)}, trial.Mida,
        [] { return false; }, settings);
    EXPECT_TRUE(report.has_value());
    return report.value_or(exact::SolveReport{});
}

// A row's answer, the path among ties and the `?` mark included, whatever the threads; on the
// search's sets, the search's. Other threads do take parts of the larger trees.
TEST(SharedTree, GivesTheSameAnswerOnAnyNumberOfThreads)
{
    std::int64_t helped = 0;
    for (const Case &c : oracleSets()) {
        SCOPED_TRACE(c.what);
        const exact::SolveReport alone = solvedOn(c.trial, 1);
        EXPECT_EQ(alone.statistics.helped, 0);
        if (c.trial.NumPunts <= 12) {
            RunState bySearch = c.trial;
            FakeWindow window;
            const experiment::FoundPath searched
                = experiment::exhaustiveSearch().find(bySearch, window, nullptr);
            EXPECT_EQ(alone.tour.path, searched.path);
            EXPECT_EQ(bits(alone.tour.length), bits(searched.length));
        }
        for (const std::int32_t threads : {2, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const exact::SolveReport shared = solvedOn(c.trial, threads);
            EXPECT_EQ(shared.tour.path, alone.tour.path);
            EXPECT_EQ(bits(shared.tour.length), bits(alone.tour.length));
            EXPECT_EQ(shared.tour.certain, alone.tour.certain);
            helped += shared.statistics.helped;
        }
    }
    EXPECT_GT(helped, 20);
}

// The tree collects every tour that may tie, whichever thread meets it: the same tied tours on
// 8 threads as on one, on sets of many ties.
TEST(SharedTree, CollectsTheSameTiedToursOnAnyNumberOfThreads)
{
    std::vector<std::vector<TPunt>> sets = {grid(4, 6, 10), grid(5, 6, 10), scattered(60, 12)};
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        sets.push_back(mirrored(seed));
    }
    for (const std::vector<TPunt> &places : sets) {
        const exact::Distances distances(places);
        exact::TreeSettings shared;
        shared.threads = 8;
        const exact::TreeResult alone = treeOver(distances, {});
        const exact::TreeResult together = treeOver(distances, shared);
        EXPECT_EQ(bits(together.statistics.best), bits(alone.statistics.best));
        EXPECT_EQ(together.complete, alone.complete);
        EXPECT_EQ(tiedTourSet(distances, together), tiedTourSet(distances, alone));
        EXPECT_GE(tiedTourSet(distances, alone).size(), 1U);
    }
}

using Clock = std::chrono::steady_clock;

// A stop requested while the threads work on the tree's parts ends the solve, every thread
// joined, within a second. (Trial 5 takes some 7 s on 4 threads; trial 1 may end within 2 s.)
TEST(SharedTree, AStopRequestEndsEveryThreadWithinASecond)
{
    const RunState trial = drawn(500, 5, {422, 464});
    const auto start = Clock::now();
    std::optional<Clock::time_point> requested;
    const std::function<bool()> stopRequested = [&] {
        if (Clock::now() - start < std::chrono::milliseconds(2500)) {
            return false;
        }
        requested = requested.value_or(Clock::now());
        return true;
    };
    exact::TreeSettings settings;
    settings.threads = 4;
    EXPECT_FALSE(exact::solve({trial.Punts.data() + 1, static_cast<std::size_t>(trial.NumPunts)},
                              trial.Mida, stopRequested, settings)
                     .has_value());
    ASSERT_TRUE(requested.has_value());
    EXPECT_LT(Clock::now() - *requested, std::chrono::seconds(1));
}

// A thread whose LP can't be made leaves the tree to those whose LP could: the caller's alone
// here, with the same answer.
TEST(SharedTree, AThreadThatCantStartLeavesTheWorkToTheOthers)
{
    const RunState trial = drawn(100, 16, {422, 464});
    std::atomic<int> made = 0;
    const exact::LinearProgramMaker firstOnly
        = [&](std::int32_t places, const std::function<bool()> &interrupted) {
              if (made++ > 0) {
                  throw std::bad_alloc();
              }
              return exact::clpProgram(places, interrupted);
          };
    const exact::SolveReport alone = solvedOn(trial, 1);
    const exact::SolveReport shared = solvedOn(trial, 8, firstOnly);
    EXPECT_EQ(shared.tour.path, alone.tour.path);
    EXPECT_EQ(bits(shared.tour.length), bits(alone.tour.length));
    EXPECT_EQ(shared.statistics.helped, 0);
    EXPECT_EQ(made.load(), 8);
}

// The root is solved on the caller's LP, the one that holds the starting tour's cut, however
// late the caller comes to it: the same root bound on 8 threads as on one, even when the caller
// pauses as soon as another thread has its LP.
TEST(SharedTree, TheRootIsTheCallersOnAnyNumberOfThreads)
{
    for (const std::int64_t t : {3, 5, 16}) {
        SCOPED_TRACE(testing::Message() << "100 points, trial " << t);
        const RunState trial = drawn(100, t, {422, 464});
        const exact::Distances distances(
            std::span(trial.Punts.data() + 1, static_cast<std::size_t>(trial.NumPunts)));
        const exact::TreeResult alone = treeOver(distances, {});
        exact::TreeSettings shared;
        shared.threads = 8;
        std::atomic<int> made = 0;
        std::atomic<bool> helperReady = false;
        shared.makeLp = [&](std::int32_t places, const std::function<bool()> &interrupted) {
            helperReady = made++ > 0;
            return exact::clpProgram(places, interrupted);
        };
        bool paused = false; // the caller's alone asks whether to stop
        const auto pauseOnce = [&] {
            if (helperReady && !paused) {
                paused = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            return false;
        };
        const exact::TreeResult together = treeOver(distances, shared, pauseOnce);
        EXPECT_TRUE(paused);
        EXPECT_EQ(bits(together.statistics.rootBound), bits(alone.statistics.rootBound));
    }
}

} // namespace
