// The exact method against the search, known optima, itself and its failures.

#include "fake_window.h"
#include "given_trial.h"

#include "exact/edge_fixes.h"
#include "exact/lagrangian_bound.h"
#include "exact/linear_program.h"
#include "exact/preferred_path.h"
#include "exact/shortest_tour.h"
#include "exact/solver.h"
#include "exact/tie_margins.h"
#include "experiment/point_set.h"
#include "experiment/search.h"
#include "study/points_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

using experiment::Area;
using experiment::RunState;
using experiment::TPunt;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int slowdown = 2;
#else
constexpr int slowdown = 1;
#endif

// The tables shrink under the sanitizers, where every solve takes many times longer.
int scaled(int count)
{
    return std::max(1, count / slowdown);
}

std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

const std::function<bool()> neverStop = [] { return false; };

// Trial `trial` of the program's sequence, set up for its search as the trial run does it.
RunState drawnTrial(std::int32_t points, std::int64_t trial, Area area)
{
    RunState state;
    experiment::drawTrial(state, points, trial, area);
    experiment::prepareSearch(state);
    return state;
}

std::span<const TPunt> pointsOf(const RunState &state)
{
    return {state.Punts.data() + 1, static_cast<std::size_t>(state.NumPunts)};
}

exact::SolveReport solved(const RunState &trial, exact::Branching branching,
                          const exact::LinearProgramMaker &makeLp = {})
{
    const std::optional<exact::SolveReport> report
        = exact::solve(pointsOf(trial), trial.Mida, neverStop, {branching, {}, makeLp});
    EXPECT_TRUE(report.has_value());
    return report.value_or(exact::SolveReport{});
}

// Runs the exhaustive search and the exact method on copies of the trial, each as the trial run
// calls it, and expects the same path and length to the last bit.
void expectTheSearchsAnswer(const RunState &trial)
{
    RunState bySearch = trial;
    FakeWindow searchWindow;
    const experiment::FoundPath expected
        = experiment::exhaustiveSearch().find(bySearch, searchWindow, nullptr);
    RunState byExact = trial;
    FakeWindow exactWindow;
    const experiment::FoundPath found = exact::exactMethod().find(byExact, exactWindow, nullptr);
    EXPECT_EQ(found.path, expected.path);
    EXPECT_EQ(bits(found.length), bits(expected.length));
    EXPECT_TRUE(found.certain);
    EXPECT_FALSE(found.calls.has_value());
    EXPECT_FALSE(found.improvements.has_value());
}

struct DrawnCases
{
    const char *area;
    Area size;
    int trials; // for every point count from 1 to 11
};

// The search is the oracle: on every trial from 1 to 11 points, on the path picture's design size,
// on small areas full of coincident points and on a wide one, the exact method leaves its path and
// length. It gets there by itself nearly always, not by handing the trial to the search.
TEST(ExactMethod, LeavesTheSearchsPathAndLength)
{
    const DrawnCases cases[] = {{"422 x 464", {422, 464}, 40},
                                {"3 x 2", {3, 2}, 30},
                                {"20 x 20", {20, 20}, 30},
                                {"32768 x 40", {32768, 40}, 30}};
    for (const DrawnCases &c : cases) {
        for (std::int32_t points = 1; points <= 11; ++points) {
            int searched = 0;
            const int trials = scaled(c.trials);
            for (int t = 1; t <= trials; ++t) {
                SCOPED_TRACE(testing::Message()
                             << c.area << ", " << points << " points, trial " << t);
                const RunState trial = drawnTrial(points, t, c.size);
                expectTheSearchsAnswer(trial);
                searched += solved(trial, exact::Branching::closestToHalf).searched ? 1 : 0;
            }
            EXPECT_LE(searched, 1 + trials / 10) << c.area << ", " << points << " points";
        }
    }
}

struct GivenPoints
{
    const char *what;
    std::vector<TPunt> points;
};

// Point sets made to be awkward: companions of point 1 that belong right after it or last,
// doubled points on a segment between two others (on a line, a path out and back may visit
// their copies apart and tie), ties between mirror images, and no path at all.
TEST(ExactMethod, LeavesTheSearchsAnswerOnAwkwardPointSets)
{
    const GivenPoints cases[] = {
        {"point 1 with companions", {{5, 5}, {5, 5}, {0, 0}, {5, 5}, {10, 0}, {5, 5}}},
        {"companions around the others", {{5, 5}, {9, 9}, {5, 5}, {0, 0}, {5, 5}, {10, 0}}},
        {"a doubled point between two others", {{0, 0}, {10, 0}, {10, 0}, {20, 0}, {10, 7}}},
        {"point 1 doubled between two others", {{10, 0}, {0, 0}, {20, 0}, {10, 9}, {10, 0}}},
        {"a doubled point on a line", {{0, 0}, {3, 0}, {9, 0}, {3, 0}}},
        {"point 1 doubled on a line", {{3, 0}, {0, 0}, {9, 0}, {3, 0}, {6, 0}}},
        {"a line of doubled points",
         {{0, 0}, {3, 0}, {6, 0}, {3, 0}, {9, 0}, {6, 0}, {0, 0}, {9, 0}, {3, 4}}},
        {"a square round its centre", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}},
        {"a three by three grid",
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"a two by five grid",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"eleven points on a line",
         {{0, 0}, {4, 0}, {1, 0}, {9, 0}, {2, 0}, {7, 0}, {3, 0}, {10, 0}, {5, 0}, {8, 0}, {6, 0}}},
        {"three places", {{0, 0}, {5, 0}, {0, 0}, {2, 7}, {5, 0}}},
        {"two places", {{0, 0}, {0, 0}, {7, 7}, {7, 7}, {0, 0}}},
        {"one place", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}},
        {"two points", {{1, 2}, {30, 4}}},
        {"one point", {{1, 2}}},
    };
    for (const GivenPoints &c : cases) {
        SCOPED_TRACE(c.what);
        expectTheSearchsAnswer(trialOf(c.points));
    }
}

struct Instance
{
    const char *name;
    std::size_t size;
    const char *optimum; // the published optimum for unrounded distances
};

// TSPLIB instances of whole coordinates: the exact method finds their published optima for
// unrounded Euclidean distances, as a closed path through every point whose length is its own.
TEST(ExactMethod, FindsThePublishedOptimaOfTsplibInstances)
{
    const Instance instances[] = {{"eil51", 51, "428.8718"},
                                  {"berlin52", 52, "7544.3659"},
                                  {"st70", 70, "677.1096"},
                                  {"eil76", 76, "544.3691"},
                                  {"kroA100", 100, "21285.4432"}};
    for (const Instance &instance : instances) {
        SCOPED_TRACE(instance.name);
        const RunState trial = trialOf(
            study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/" + instance.name + ".tsp"));
        ASSERT_EQ(static_cast<std::size_t>(trial.NumPunts), instance.size);
        const exact::SolveReport report = solved(trial, exact::Branching::closestToHalf);
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.4f", report.tour.length);
        EXPECT_STREQ(shown, instance.optimum);
        EXPECT_TRUE(report.tour.certain);
        std::vector<std::int32_t> sorted = report.tour.path;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::int32_t> all(instance.size);
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(sorted, all);
        ASSERT_FALSE(report.tour.path.empty());
        EXPECT_EQ(report.tour.path.front(), 1);
        EXPECT_EQ(
            bits(experiment::closedPathLength(pointsOf(trial), report.tour.path, trial.geometry)),
            bits(report.tour.length));
    }
}

struct LargerTrials
{
    std::int32_t points;
    std::int64_t first;
    std::int64_t last;
};

// Trials of 30 to 200 points, out of the search's reach: branching on the longest fractional
// edge instead of the one closest to 1/2 walks another tree to the same path and length.
TEST(ExactMethod, AnotherBranchingRuleFindsTheSameOnLargerTrials)
{
    const LargerTrials cases[] = {{30, 1, 12}, {60, 1, 5},  {100, 1, 2}, {101, 1, 1},
                                  {101, 3, 4}, {200, 2, 2}, {200, 8, 8}};
    for (const LargerTrials &c : cases) {
        for (std::int64_t t = c.first;
             t <= c.first + scaled(static_cast<int>(c.last - c.first + 1)) - 1; ++t) {
            SCOPED_TRACE(testing::Message() << c.points << " points, trial " << t);
            const RunState trial = drawnTrial(c.points, t, {422, 464});
            const exact::SolveReport half = solved(trial, exact::Branching::closestToHalf);
            const exact::SolveReport longest = solved(trial, exact::Branching::longestFractional);
            EXPECT_EQ(half.tour.path, longest.tour.path);
            EXPECT_EQ(bits(half.tour.length), bits(longest.tour.length));
            EXPECT_TRUE(half.tour.certain);
            EXPECT_TRUE(longest.tour.certain);
            EXPECT_LT(half.tour.length, trial.Mida);
            EXPECT_EQ(half.tour.path.size(), static_cast<std::size_t>(c.points));
        }
    }
}

// The root alone, for measuring it: the tree ends where its root would split, with the root's
// bound that the whole tree reaches and its path unproven; a root that proves its tour answers
// as the whole tree does.
TEST(ExactMethod, EndsAtItsRootWhenAskedToMeasureIt)
{
    for (const std::int64_t t : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(testing::Message() << "100 points, trial " << t);
        const RunState trial = drawnTrial(100, t, {422, 464});
        const exact::SolveReport whole = solved(trial, exact::Branching::closestToHalf);
        exact::TreeSettings settings;
        settings.rootOnly = true;
        const std::optional<exact::SolveReport> root
            = exact::solve(pointsOf(trial), trial.Mida, neverStop, settings);
        ASSERT_TRUE(root.has_value());
        EXPECT_EQ(root->statistics.nodes, 1);
        EXPECT_EQ(bits(root->statistics.rootBound), bits(whole.statistics.rootBound));
        EXPECT_LE(root->statistics.rootBound, whole.tour.length);
        EXPECT_EQ(root->tour.certain, whole.statistics.nodes == 1);
        if (whole.statistics.nodes == 1) {
            EXPECT_EQ(root->tour.path, whole.tour.path);
        }
    }
}

// kroA150, of more than 100 cities, to its optimum for unrounded distances, which both
// branching rules find alike (for rounded distances TSPLIB publishes 26524); the same path.
TEST(ExactMethod, FindsTheOptimumOfATsplibInstanceOfMoreThanAHundredCitiesByBothRules)
{
    const RunState trial
        = trialOf(study::readPointsFile(std::string(VORNESA_TEST_DATA) + "/kroA150.tsp"));
    ASSERT_EQ(trial.NumPunts, 150);
    const exact::SolveReport half = solved(trial, exact::Branching::closestToHalf);
    const exact::SolveReport longest = solved(trial, exact::Branching::longestFractional);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.4f", half.tour.length);
    EXPECT_STREQ(shown, "26524.8630");
    EXPECT_TRUE(half.tour.certain);
    EXPECT_EQ(half.tour.path, longest.tour.path);
    EXPECT_EQ(bits(half.tour.length), bits(longest.tour.length));
    EXPECT_EQ(bits(experiment::closedPathLength(pointsOf(trial), half.tour.path, trial.geometry)),
              bits(half.tour.length));
}

struct Line
{
    const char *what;
    std::int32_t points;
    std::int32_t dx;
    std::int32_t dy;
};

// Points along a slanted line have more shortest tours than can be collected (each point on the
// way out or back), whose lengths differ only in the arithmetic's last bits: the method ends
// soon, unsure of the path, with a length within the tie threshold of the real shortest, twice
// the line's length.
TEST(ExactMethod, EndsOnALineOfCountlessTiedToursWithItsLengthAndUnsure)
{
    const Line lines[] = {{"(i, i)", 70, 1, 1},
                          {"(k, 2k)", 90, 1, 2},
                          {"(3i, 3i)", 100, 3, 3},
                          {"(i, i)", 100, 1, 1}};
    for (const Line &line : lines) {
        SCOPED_TRACE(testing::Message() << line.what << " at " << line.points << " points");
        std::vector<TPunt> points;
        for (std::int32_t k = 0; k < line.points; ++k) {
            points.push_back({k * line.dx, k * line.dy, false});
        }
        const RunState trial = trialOf(points);
        const exact::SolveReport report = solved(trial, exact::Branching::closestToHalf);
        const long double shortest = 2 * experiment::distance(points.front(), points.back());
        EXPECT_FALSE(report.tour.certain);
        EXPECT_LE(std::fabs(report.tour.length - shortest),
                  shortest * exact::arithmeticSlack(line.points));
        EXPECT_EQ(
            bits(experiment::closedPathLength(pointsOf(trial), report.tour.path, trial.geometry)),
            bits(report.tour.length));
    }
}

// Clp's LP, but a solve can be made to fail, or to take its time.
class UnreliableProgram final : public exact::LinearProgram
{
public:
    UnreliableProgram(std::int32_t places, std::int32_t failFrom,
                      std::chrono::milliseconds delay = {})
        : lp_(exact::clpProgram(places, neverStop))
        , failFrom_(failFrom)
        , delay_(delay)
    {}

    std::int32_t columns() const override { return lp_->columns(); }
    std::int32_t cuts() const override { return lp_->cuts(); }
    void addColumns(std::span<const NewColumn> columns) override { lp_->addColumns(columns); }
    void addCuts(std::span<const NewCut> cuts) override { lp_->addCuts(cuts); }
    void removeCuts(std::span<const std::int32_t> cuts) override { lp_->removeCuts(cuts); }
    void setBounds(std::int32_t column, double lower, double upper) override
    {
        lp_->setBounds(column, lower, upper);
    }
    Outcome solve() override
    {
        std::this_thread::sleep_for(delay_);
        return ++solves_ >= failFrom_ ? Outcome::failed : lp_->solve();
    }
    Outcome solveAfresh() override
    {
        return ++solves_ >= failFrom_ ? Outcome::failed : lp_->solveAfresh();
    }
    std::vector<Rise> probe(std::span<const std::int32_t> columns,
                            const ProbeSettings &settings) override
    {
        return lp_->probe(columns, settings);
    }
    std::span<const double> x() const override { return lp_->x(); }
    std::span<const double> degreeDuals() const override { return lp_->degreeDuals(); }
    std::span<const double> cutDuals() const override { return lp_->cutDuals(); }
    std::span<const double> cutActivities() const override { return lp_->cutActivities(); }
    std::vector<double> infeasibilityRay() const override { return lp_->infeasibilityRay(); }
    SavedBasis basis() const override { return lp_->basis(); }
    void setBasis(const SavedBasis &saved, std::span<const std::int32_t> savedColumnOf,
                  std::span<const std::int32_t> savedCutOf) override
    {
        lp_->setBasis(saved, savedColumnOf, savedCutOf);
    }

private:
    std::unique_ptr<exact::LinearProgram> lp_;
    std::int32_t failFrom_;
    std::chrono::milliseconds delay_;
    std::int32_t solves_ = 0;
};

exact::LinearProgramMaker failingFrom(std::int32_t solve)
{
    return [solve](std::int32_t places, const std::function<bool()> &) {
        return std::make_unique<UnreliableProgram>(places, solve);
    };
}

struct FailingLp
{
    std::int32_t points;
    std::int32_t failFrom; // the first solve that fails
};

// An LP that the solver cannot settle leaves its part of the space undecided: a trial of more
// than 11 points keeps the best path found, a closed path through every point, unsure; one of up
// to 11 points goes to the search, which answers as always.
TEST(ExactMethod, AnUnsettledLpLeavesThePathUnsureOrToTheSearch)
{
    const FailingLp cases[] = {{11, 1}, {11, 3}, {12, 1}, {40, 1}, {40, 3}, {150, 4}};
    for (const FailingLp &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.points << " points, failing from solve " << c.failFrom);
        const RunState trial = drawnTrial(c.points, 3, {422, 464});
        const exact::SolveReport report
            = solved(trial, exact::Branching::closestToHalf, failingFrom(c.failFrom));
        EXPECT_GT(report.statistics.unsettled, 0);
        if (c.points <= exact::largestSearchedTrial) {
            EXPECT_TRUE(report.searched);
            expectTheSearchsAnswer(trial);
            continue;
        }
        const exact::SolveReport sound = solved(trial, exact::Branching::closestToHalf);
        EXPECT_FALSE(report.tour.certain);
        EXPECT_GE(report.tour.length, sound.tour.length);
        std::vector<std::int32_t> sorted = report.tour.path;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::int32_t> all(static_cast<std::size_t>(c.points));
        std::iota(all.begin(), all.end(), 1);
        EXPECT_EQ(sorted, all);
        EXPECT_EQ(
            bits(experiment::closedPathLength(pointsOf(trial), report.tour.path, trial.geometry)),
            bits(report.tour.length));
    }
}

// The settings of a solve whose LP takes 250 ms a solve, which notes what it is told of its
// progress and when.
exact::TreeSettings slowSolveTelling(std::vector<experiment::SolveProgress> &told,
                                     std::vector<std::chrono::steady_clock::time_point> &when)
{
    return {exact::Branching::closestToHalf,
            [&](const experiment::SolveProgress &progress) {
                told.push_back(progress);
                when.push_back(std::chrono::steady_clock::now());
            },
            [](std::int32_t places, const std::function<bool()> &) {
                return std::make_unique<UnreliableProgram>(places,
                                                           std::numeric_limits<std::int32_t>::max(),
                                                           std::chrono::milliseconds(250));
            }};
}

// A solve of more than a second tells how far it has come about once a second: the best length
// so far, never below the final one, a lower bound below it and the parts still open.
TEST(ExactMethod, TellsItsProgressAboutOnceASecond)
{
    const RunState trial = drawnTrial(60, 2, {422, 464});
    std::vector<experiment::SolveProgress> told;
    std::vector<std::chrono::steady_clock::time_point> when;
    const auto start = std::chrono::steady_clock::now();
    const exact::TreeSettings settings = slowSolveTelling(told, when);
    const std::optional<exact::SolveReport> report
        = exact::solve(pointsOf(trial), trial.Mida, neverStop, settings);
    ASSERT_TRUE(report.has_value());
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_GT(took, std::chrono::seconds(2));
    EXPECT_GE(static_cast<double>(told.size()), std::chrono::duration<double>(took).count() - 1.5);
    auto previous = start;
    for (std::size_t k = 0; k < told.size(); ++k) {
        EXPECT_GE(when[k] - previous, std::chrono::milliseconds(990));
        EXPECT_GE(told[k].best, report->tour.length);
        EXPECT_LE(told[k].lowerBound, report->tour.length);
        EXPECT_GT(told[k].lowerBound, 0.0);
        EXPECT_GE(told[k].openParts, 1);
        // The solve's own time: a second more at each report, never more than has passed.
        EXPECT_GE(told[k].seconds, 0.99 * static_cast<double>(k + 1));
        EXPECT_LE(told[k].seconds, std::chrono::duration<double>(when[k] - start).count());
        previous = when[k];
    }
}

// A solve that is stopped tells its figures as it leaves them, at the stop, whenever its last
// report a second came: a front end can say how far the trial had come.
TEST(ExactMethod, TellsItsFiguresWhenStopped)
{
    const RunState trial = drawnTrial(60, 2, {422, 464});
    std::vector<experiment::SolveProgress> told;
    std::vector<std::chrono::steady_clock::time_point> when;
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> stoppedAt;
    const std::function<bool()> stopAfterASecondAndAHalf = [&] {
        if (!stoppedAt
            && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1500)) {
            stoppedAt = std::chrono::steady_clock::now();
        }
        return stoppedAt.has_value();
    };
    const exact::TreeSettings settings = slowSolveTelling(told, when);
    EXPECT_FALSE(exact::solve(pointsOf(trial), trial.Mida, stopAfterASecondAndAHalf, settings));
    ASSERT_TRUE(stoppedAt.has_value());
    ASSERT_FALSE(told.empty());
    EXPECT_GE(when.back(), *stoppedAt) << "no word at the stop";
    EXPECT_LT(when.back() - *stoppedAt, std::chrono::milliseconds(100));
    EXPECT_GE(told.back().best, told.back().lowerBound);
    EXPECT_GT(told.back().lowerBound, 0.0);
    // The solve's clock starts after its set-up, a little later than the test's.
    EXPECT_GE(told.back().seconds, 1.0);
    EXPECT_LE(told.back().seconds, std::chrono::duration<double>(when.back() - start).count());
}

using Clock = std::chrono::steady_clock;

// The time this thread has run: the gap between two polls measured in it does not grow when
// other processes take the cores.
std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A stop requested during a long solve, at 100 or 1000 points, ends it within a second (two
// under the sanitizers), with nothing; the 1000-point solve stays far below 1 GiB. The request
// is asked all along, while the starting tour is made (over half a second at 1000 points) and
// through the root's cut rounds, local cuts among them (from about 2 s on), never more than a
// quarter of a second of work apart.
TEST(ExactMethod, StopsWithinASecondOfTheRequest)
{
    const std::pair<std::int32_t, Clock::duration> cases[]
        = {{100, std::chrono::milliseconds(0)}, {1000, std::chrono::milliseconds(5000)}};
    for (const auto &[points, after] : cases) {
        SCOPED_TRACE(testing::Message() << points << " points");
        const RunState trial = drawnTrial(points, 5, {422, 464});
        int polls = 0;
        const auto start = Clock::now();
        std::chrono::nanoseconds lastPoll = threadCpuTime();
        std::chrono::nanoseconds longestGap{};
        std::optional<Clock::time_point> requested;
        const std::function<bool()> stopRequested = [&] {
            longestGap = std::max(longestGap, threadCpuTime() - lastPoll);
            lastPoll = threadCpuTime();
            if (++polls < 10 || Clock::now() - start < after) {
                return false;
            }
            requested = requested.value_or(Clock::now());
            return true;
        };
        EXPECT_FALSE(exact::shortestTour(pointsOf(trial), trial.Mida, stopRequested).has_value());
        ASSERT_TRUE(requested.has_value());
        EXPECT_LT(Clock::now() - *requested, std::chrono::seconds(slowdown));
        EXPECT_LT(longestGap, std::chrono::milliseconds(250) * slowdown);
    }
#if !defined(__SANITIZE_ADDRESS__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 512L * 1024) << "KiB at the peak";
#endif
}

// As the trial run uses it, the method runs the window's pump while it works and gives up as
// soon as a click in it sets Aturar.
TEST(ExactMethod, StopsWhenTheWindowsPumpSetsAturar)
{
    RunState trial = drawnTrial(100, 5, {422, 464});
    FakeWindow window;
    std::optional<Clock::time_point> clicked;
    window.onPump = [&] {
        trial.Aturar = true;
        clicked = Clock::now();
    };
    exact::exactMethod().find(trial, window, nullptr);
    EXPECT_EQ(window.pumps, 1);
    ASSERT_TRUE(clicked.has_value());
    EXPECT_LT(Clock::now() - *clicked, std::chrono::seconds(1));
}

// Solving in several threads at once gives each thread what one thread alone finds, and Clp
// prints nothing on the way.
TEST(ExactMethod, ThreadsAtOnceFindWhatOneFindsAlone)
{
    const int trials = scaled(12);
    std::vector<RunState> drawn;
    std::vector<exact::ShortestTour> alone;
    for (int t = 1; t <= trials; ++t) {
        drawn.push_back(drawnTrial(40, t, {422, 464}));
        alone.push_back(solved(drawn.back(), exact::Branching::closestToHalf).tour);
    }
    constexpr int threads = 4;
    std::vector<std::vector<exact::ShortestTour>> together(threads);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        std::vector<std::jthread> running;
        for (int k = 0; k < threads; ++k) {
            running.emplace_back([&, k] {
                for (int t = 0; t < trials; ++t) {
                    // Each thread takes the trials in another order.
                    const RunState &trial = drawn[static_cast<std::size_t>((t + k) % trials)];
                    together[static_cast<std::size_t>(k)].push_back(
                        exact::shortestTour(pointsOf(trial), trial.Mida, neverStop).value());
                }
            });
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (int k = 0; k < threads; ++k) {
        for (int t = 0; t < trials; ++t) {
            const exact::ShortestTour &found
                = together[static_cast<std::size_t>(k)][static_cast<std::size_t>(t)];
            const exact::ShortestTour &expected = alone[static_cast<std::size_t>((t + k) % trials)];
            EXPECT_EQ(found.path, expected.path);
            EXPECT_EQ(bits(found.length), bits(expected.length));
        }
    }
}

// The tie threshold holds what the search's arithmetic can do to a length: for random closed
// paths of up to 100 points on the widest area, the real length (its distances in long double,
// summed with the rounding carried along) lies within the arithmetic's slack of the search's sum.
TEST(TieMargins, HoldTheSearchsSumWithinTheArithmeticsSlackOfTheRealLength)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 32767);
    int beyondAnUlp = 0;
    for (int round = 0; round < scaled(2000); ++round) {
        const auto n = static_cast<std::int32_t>(2 + round % 99);
        std::vector<TPunt> points;
        for (std::int32_t k = 0; k < n; ++k) {
            points.push_back({coordinate(random), coordinate(random), false});
        }
        std::vector<std::int32_t> path(static_cast<std::size_t>(n));
        std::iota(path.begin(), path.end(), 1);
        std::shuffle(path.begin() + 1, path.end(), random);
        long double real = 0.0L;
        long double carried = 0.0L;
        for (std::size_t k = 0; k < path.size(); ++k) {
            const long double step = experiment::distance(
                points[static_cast<std::size_t>(path[k] - 1)],
                points[static_cast<std::size_t>(path[(k + 1) % path.size()] - 1)]);
            const long double sum = real + step;
            carried += (real - sum) + step;
            real = sum;
        }
        real += carried;
        const double searched = experiment::closedPathLength(points, path, experiment::plane);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " points");
        EXPECT_LE(real, exact::tieThreshold(searched, n));
        EXPECT_GE(real, searched * (1.0L - exact::arithmeticSlack(n)));
        beyondAnUlp
            += std::fabs(real - searched) > std::nextafter(searched, 0.0) - searched ? 1 : 0;
    }
    // The sums are off by more than a unit of their last place often, in either direction.
    EXPECT_GT(beyondAnUlp, scaled(2000) / 10);
}

// Fixes that leave no tour: a place with three edges fixed to 1, or with fewer than two not
// fixed to 0, or a cycle of edges at 1 short of a tour; and fixes that leave some.
TEST(EdgeFixes, SayWhetherATourIsStillPossible)
{
    using exact::EdgeFix;
    const exact::EdgeIndex edges(5);
    struct Case
    {
        const char *what;
        std::vector<std::pair<std::int32_t, std::int32_t>> ones;
        std::vector<std::pair<std::int32_t, std::int32_t>> zeros;
        bool possible;
    };
    const Case cases[] = {
        {"nothing fixed", {}, {}, true},
        {"a path fixed", {{0, 1}, {1, 2}, {2, 3}}, {}, true},
        {"a whole tour fixed", {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}}, {}, true},
        {"three edges at one place", {{0, 1}, {0, 2}, {0, 3}}, {}, false},
        {"one edge left at a place", {}, {{0, 1}, {0, 2}, {0, 3}}, false},
        {"a short cycle", {{0, 1}, {1, 2}, {0, 2}}, {}, false},
    };
    for (const Case &c : cases) {
        std::vector<EdgeFix> fixes(static_cast<std::size_t>(edges.count()), EdgeFix::free);
        for (const auto &[a, b] : c.ones) {
            fixes[static_cast<std::size_t>(edges.id(a, b))] = EdgeFix::one;
        }
        for (const auto &[a, b] : c.zeros) {
            fixes[static_cast<std::size_t>(edges.id(a, b))] = EdgeFix::zero;
        }
        EXPECT_EQ(exact::tourPossible(edges, fixes), c.possible) << c.what;
    }
}

// Every tour over the places that respects the fixes and every cut, with its cost.
std::vector<double> costsOfToursWithin(const exact::EdgeIndex &edges,
                                       const exact::Distances &distances,
                                       std::span<const exact::Cut> cuts,
                                       std::span<const exact::EdgeFix> fixes)
{
    std::vector<double> costs;
    std::vector<std::int32_t> order(static_cast<std::size_t>(edges.places()));
    std::iota(order.begin(), order.end(), 0);
    do {
        if (order[1] > order.back()) {
            continue; // the same tour as its reverse
        }
        std::vector<exact::SupportEdge> tour;
        double cost = 0.0;
        bool respectsFixes = true;
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::int32_t a = std::min(order[k], order[(k + 1) % order.size()]);
            const std::int32_t b = std::max(order[k], order[(k + 1) % order.size()]);
            tour.push_back({{a, b}, 1.0});
            cost += distances.cost(a, b);
            respectsFixes
                = respectsFixes
                  && fixes[static_cast<std::size_t>(edges.id(a, b))] != exact::EdgeFix::zero;
        }
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            const exact::Edge edge = edges.edge(id);
            const bool used = std::any_of(tour.begin(), tour.end(), [&](const auto &e) {
                return e.edge.a == edge.a && e.edge.b == edge.b;
            });
            respectsFixes = respectsFixes
                            && (used || fixes[static_cast<std::size_t>(id)] != exact::EdgeFix::one);
        }
        const bool withinCuts = std::all_of(cuts.begin(), cuts.end(), [&](const exact::Cut &cut) {
            return cut.activity(tour) >= cut.rhs;
        });
        if (respectsFixes && withinCuts) {
            costs.push_back(cost);
        }
    } while (std::next_permutation(order.begin() + 1, order.end()));
    return costs;
}

// Whatever the multipliers, no tour that respects the fixes and the cuts costs less than the
// Lagrangian bound, which counts every edge, in the LP or not; with zero costs, as for a Farkas
// proof, a positive value leaves no such tour at all. Random places, cuts, fixes and
// multipliers, against every tour.
TEST(LagrangianBound, NoTourCostsLessThanTheBoundOfAnyMultipliers)
{
    std::mt19937 random(7);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    int boundsAboveZero = 0;
    int proofs = 0;
    for (int round = 0; round < scaled(300); ++round) {
        const std::int32_t places = 5 + round % 3;
        std::vector<TPunt> where;
        for (std::int32_t v = 0; v < places; ++v) {
            where.push_back({static_cast<std::int32_t>(uniform(0, 60)),
                             static_cast<std::int32_t>(uniform(0, 60)), false});
        }
        const exact::Distances distances(where);
        const exact::EdgeIndex edges(places);
        std::vector<exact::Cut> cuts;
        for (int k = 0; k < 3; ++k) {
            exact::Cut cut{{exact::PlaceSet{}}, {}, chance(0.5) ? 2 : 4};
            for (std::int32_t v = 0; v < places; ++v) {
                cut.sets[0][static_cast<std::size_t>(v)] = chance(0.5);
            }
            if (chance(0.3)) {
                cut.subtracted.push_back(
                    edges.edge(static_cast<std::int32_t>(uniform(0, edges.count() - 1))));
            }
            cuts.push_back(cut);
        }
        std::vector<exact::EdgeFix> fixes;
        std::vector<std::int32_t> columnOf;
        for (std::int32_t id = 0; id < edges.count(); ++id) {
            fixes.push_back(chance(0.8)   ? exact::EdgeFix::free
                            : chance(0.7) ? exact::EdgeFix::zero
                                          : exact::EdgeFix::one);
            columnOf.push_back(chance(0.5) ? id : -1);
        }
        std::vector<double> degree;
        std::vector<double> cut;
        for (std::int32_t v = 0; v < places; ++v) {
            degree.push_back(uniform(-20, 40));
        }
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            cut.push_back(chance(0.3) ? 0.0 : uniform(-5, 30));
        }
        const exact::Multipliers y{degree, cut};
        const std::vector<double> costs = costsOfToursWithin(edges, distances, cuts, fixes);
        const exact::LagrangianBound bound
            = exact::lagrangianBound(edges, &distances, cuts, y, fixes, columnOf);
        const exact::LagrangianBound farkas
            = exact::lagrangianBound(edges, nullptr, cuts, y, fixes, columnOf);
        for (const double cost : costs) {
            EXPECT_LE(bound.value, cost) << "round " << round;
        }
        if (farkas.value > 0) {
            EXPECT_TRUE(costs.empty()) << "round " << round;
            ++proofs;
        }
        boundsAboveZero += bound.value > 0 && !costs.empty() ? 1 : 0;
        for (const std::int32_t id : bound.attractive) {
            EXPECT_LT(columnOf[static_cast<std::size_t>(id)], 0);
        }
    }
    // Not only vacuous cases: many bounds are positive, and some proofs hold.
    EXPECT_GT(boundsAboveZero, scaled(300) / 10);
    EXPECT_GT(proofs, 0);
}

} // namespace
