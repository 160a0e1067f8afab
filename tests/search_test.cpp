// The search: its improvements, calls, pumps and stops.

#include "fake_clock.h"
#include "fake_window.h"

#include "experiment/point_set.h"
#include "experiment/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

using experiment::BuscaCami;
using experiment::CountedKeepAlive;
using namespace std::chrono_literals;
using experiment::formatReal;
using experiment::RunState;

namespace {

// Draws the next trial's points and sets the search up as the trial run does.
class SearchTest : public ::testing::Test
{
protected:
    RunState state;
    FakeWindow window;

    void nextTrial(std::int32_t points)
    {
        state.NumPunts = points;
        makePointSet(state, window);
        formPairSum(state);
        state.MidaAux = state.Mida;
        experiment::prepareSearch(state);
        window.drawnPaths.clear();
        window.improvementLengths.clear();
    }

    void search() { BuscaCami(state, window, 1, 1, 0.0); }

    // Runs `atKeepAlive` in every pump that comes between improvements, not at one.
    void onKeepAlivePumps(std::function<void()> atKeepAlive)
    {
        window.onPump = [this, atKeepAlive, improvementPumps = std::size_t{0}]() mutable {
            if (window.improvementLengths.size() > improvementPumps) {
                ++improvementPumps; // an improvement shows its length before its pump
            } else {
                atKeepAlive();
            }
        };
    }

    std::vector<std::string> shownLengths() const
    {
        std::vector<std::string> shown;
        for (const double length : window.improvementLengths) {
            shown.push_back(formatReal(length, "."));
        }
        return shown;
    }

    double closedLength(const std::vector<std::int32_t> &path) const
    {
        double length = 0.0;
        for (std::size_t i = 1; i < path.size(); ++i) {
            length = experiment::addDistance(
                length, experiment::distance(state.Punts[path[i - 1]], state.Punts[path[i]]));
        }
        return experiment::addDistance(
            length, experiment::distance(state.Punts[path.front()], state.Punts[path.back()]));
    }
};

// The first trial at start-up: twelve improvements, the last the reverse of the one before it,
// shorter in its last bit.
TEST_F(SearchTest, FirstTrialReportsEveryImprovementInOrder)
{
    nextTrial(7);
    search();
    const std::vector<std::string> expected
        = {"1734.9257", "1673.0520", "1670.6601", "1658.2303", "1597.6573", "1548.2134",
           "1496.5603", "1385.0541", "1342.4812", "1333.9730", "1224.8302", "1224.8302"};
    EXPECT_EQ(shownLengths(), expected);
    EXPECT_EQ(state.Iteracions, 1687u);
    ASSERT_EQ(window.drawnPaths.size(), 12u);
    EXPECT_EQ(window.drawnPaths.front(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(window.drawnPaths[10], (std::vector<std::int32_t>{1, 4, 2, 5, 3, 7, 6}));
    EXPECT_EQ(window.drawnPaths[11], (std::vector<std::int32_t>{1, 6, 7, 3, 5, 2, 4}));
    EXPECT_LT(window.improvementLengths[11], window.improvementLengths[10]);
    EXPECT_EQ(state.Mida, window.improvementLengths.back());
}

// Every improvement is a real closed path of the length shown, met in lexicographic order, each
// strictly shorter than the one before; the search leaves only point 1 visited.
TEST_F(SearchTest, ImprovementsAreShorterClosedPathsInLexicographicOrder)
{
    for (int trial = 0; trial < 20; ++trial) {
        nextTrial(7);
        search();
        ASSERT_EQ(window.drawnPaths.size(), window.improvementLengths.size());
        for (std::size_t i = 0; i < window.drawnPaths.size(); ++i) {
            const std::vector<std::int32_t> &path = window.drawnPaths[i];
            EXPECT_EQ(path.front(), 1);
            EXPECT_TRUE(std::is_permutation(
                path.begin(), path.end(), std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}.begin()));
            EXPECT_EQ(closedLength(path), window.improvementLengths[i]);
            if (i > 0) {
                EXPECT_LT(window.drawnPaths[i - 1], path);
                EXPECT_LT(window.improvementLengths[i], window.improvementLengths[i - 1]);
            }
        }
        EXPECT_TRUE(state.Punts[1].Visitat);
        for (int i = 2; i <= 7; ++i) {
            EXPECT_FALSE(state.Punts[i].Visitat);
        }
    }
}

struct TrialEnd
{
    const char *shortest;
    std::uint32_t calls;
    std::vector<std::int32_t> path;
};

// The second and third trials of the same run.
TEST_F(SearchTest, LaterTrialsEndWithTheirShortestPaths)
{
    nextTrial(7);
    search();
    const TrialEnd ends[] = {{"986.2296", 1500, {}}, {"1267.2133", 1395, {1, 3, 4, 5, 7, 2, 6}}};
    for (const TrialEnd &end : ends) {
        nextTrial(7);
        search();
        EXPECT_EQ(formatReal(state.Mida, "."), end.shortest);
        EXPECT_EQ(state.Iteracions, end.calls);
        if (!end.path.empty()) {
            EXPECT_EQ(window.drawnPaths.back(), end.path);
        }
    }
}

// Two points: the pair sum is already the only closed path, so nothing improves on it.
TEST_F(SearchTest, TwoPointsMakeTwoCallsAndNoImprovement)
{
    nextTrial(2);
    const double pairSum = state.Mida;
    search();
    EXPECT_EQ(state.Iteracions, 2u);
    EXPECT_TRUE(window.improvementLengths.empty());
    EXPECT_EQ(state.Mida, pairSum);
    EXPECT_EQ(state.Mida,
              2 * static_cast<double>(experiment::distance(state.Punts[1], state.Punts[2])));
}

// One point, or all points on one spot: the first call already fails the bound 0 >= 0.
TEST_F(SearchTest, NoLengthMeansOneCallAndNoImprovement)
{
    nextTrial(1);
    search();
    EXPECT_EQ(state.Iteracions, 1u);
    EXPECT_EQ(state.Mida, 0.0);

    window.width = 1;
    window.height = 1;
    nextTrial(5);
    search();
    EXPECT_EQ(state.Iteracions, 1u);
    EXPECT_EQ(state.Mida, 0.0);
    EXPECT_TRUE(window.improvementLengths.empty());
}

// Three points: the path 1-2-3, then its reverse, shorter in its last bit.
TEST_F(SearchTest, ThreePointsImproveTwice)
{
    nextTrial(3);
    search();
    EXPECT_EQ(window.drawnPaths, (std::vector<std::vector<std::int32_t>>{{1, 2, 3}, {1, 3, 2}}));
}

// "Lento" pauses at every improvement, shown or not; without "Mostrar gráfico" nothing is drawn.
TEST_F(SearchTest, SlowMotionPausesEvenWithThePictureHidden)
{
    window.picture = false;
    window.slow = true;
    nextTrial(7);
    search();
    EXPECT_TRUE(window.drawnPaths.empty());
    EXPECT_EQ(window.improvementLengths.size(), 12u);
    EXPECT_EQ(window.pauses, std::vector<std::int32_t>(12, 300));
    EXPECT_EQ(window.pumps, 12);
}

// The bound takes an improvement only after its pump and pause, and the calls are shown before.
TEST_F(SearchTest, BoundChangesAfterThePumpAtAnImprovement)
{
    nextTrial(7);
    std::vector<double> boundsDuringPump;
    window.onPump = [&] { boundsDuringPump.push_back(state.Mida); };
    search();
    ASSERT_EQ(boundsDuringPump.size(), 12u);
    EXPECT_EQ(boundsDuringPump.front(), state.MidaAux);
    for (std::size_t i = 1; i < boundsDuringPump.size(); ++i) {
        EXPECT_EQ(boundsDuringPump[i], window.improvementLengths[i - 1]);
    }
}

// A stop requested at the third improvement unwinds the search at once: no call after it is
// counted, and that improvement is still kept as the bound.
TEST_F(SearchTest, StopAtAnImprovementUnwindsAndKeepsIt)
{
    nextTrial(7);
    std::uint32_t callsAtStop = 0;
    window.onPump = [&] {
        if (window.improvementLengths.size() == 3) {
            state.Aturar = true;
            callsAtStop = state.Iteracions;
        }
    };
    search();
    EXPECT_EQ(window.improvementLengths.size(), 3u);
    EXPECT_EQ(state.Iteracions, callsAtStop);
    EXPECT_EQ(state.Mida, window.improvementLengths.back());
    EXPECT_TRUE(state.Punts[1].Visitat);
    for (int i = 2; i <= 7; ++i) {
        EXPECT_FALSE(state.Punts[i].Visitat) << "point " << i;
    }
}

// A search started with the stop flag already set counts no call.
TEST_F(SearchTest, StopBeforeTheFirstCallCountsNothing)
{
    nextTrial(7);
    state.Aturar = true;
    search();
    EXPECT_EQ(state.Iteracions, 0u);
    EXPECT_TRUE(window.improvementLengths.empty());
}

// The shown calls wrap to a negative number past 2^31, as a signed 32-bit counter does.
TEST_F(SearchTest, CallCounterWrapsModulo2To32)
{
    nextTrial(2);
    state.Iteracions = 0xFFFFFFFFu;
    search();
    EXPECT_EQ(state.Iteracions, 1u);
    state.Iteracions = 0x7FFFFFFFu;
    EXPECT_EQ(experiment::shownIteracions(state), 2147483647);
    ++state.Iteracions;
    EXPECT_EQ(experiment::shownIteracions(state), -2147483647 - 1);
}

// A search of 11 points, over a million calls, with a clock that moves on 30 ms at each reading:
// the clock is read every 2^16 calls, the first reading only starts the interval, and the pump
// runs at every second reading after it, when 50 ms have passed since the last pump.
TEST_F(SearchTest, ALongSearchRunsThePumpWhenItIsDue)
{
    nextTrial(11);
    FakeClock clock(30ms);
    std::vector<int> readings;
    std::vector<std::uint32_t> calls;
    onKeepAlivePumps([&] {
        readings.push_back(clock.readings);
        calls.push_back(state.Iteracions);
    });
    BuscaCami(state, window, 1, 1, 0.0, nullptr, clock);
    ASSERT_GE(readings.size(), 5u);
    for (std::size_t j = 0; j < readings.size(); ++j) {
        EXPECT_EQ(readings[j], 3 + 2 * static_cast<int>(j));
        // Each look comes within the calls below a node of five points left, at most 325, after
        // 2^16 more have been counted.
        const auto looks = static_cast<std::uint32_t>(readings[j]);
        EXPECT_GE(calls[j], looks * CountedKeepAlive::callsBetweenLooks);
        EXPECT_LE(calls[j], looks * (CountedKeepAlive::callsBetweenLooks + 325));
    }
}

// A stop requested in a pump between improvements unwinds the search as a stop at an improvement
// does: no call after it counts, nothing more is shown, the bound is the last improvement and
// only point 1 is left visited.
TEST_F(SearchTest, AStopInAPumpBetweenImprovementsUnwinds)
{
    nextTrial(11);
    const RunState start = state;
    search();
    const std::vector<double> allImprovements = window.improvementLengths;
    const std::uint32_t allCalls = state.Iteracions;

    state = start;
    window.improvementLengths.clear();
    window.pumps = 0;
    FakeClock clock(30ms);
    std::uint32_t callsAtStop = 0;
    std::size_t improvementsAtStop = 0;
    onKeepAlivePumps([&] {
        if (!state.Aturar) {
            state.Aturar = true;
            callsAtStop = state.Iteracions;
            improvementsAtStop = window.improvementLengths.size();
        }
    });
    BuscaCami(state, window, 1, 1, 0.0, nullptr, clock);
    EXPECT_EQ(clock.readings, 3);
    EXPECT_EQ(state.Iteracions, callsAtStop);
    EXPECT_GE(callsAtStop, 3 * CountedKeepAlive::callsBetweenLooks);
    EXPECT_LT(callsAtStop, allCalls);
    EXPECT_EQ(window.pumps, static_cast<int>(improvementsAtStop) + 1);
    ASSERT_GT(improvementsAtStop, 0u);
    EXPECT_EQ(window.improvementLengths,
              std::vector<double>(allImprovements.begin(),
                                  allImprovements.begin()
                                      + static_cast<std::ptrdiff_t>(improvementsAtStop)));
    EXPECT_EQ(state.Mida, window.improvementLengths.back());
    EXPECT_TRUE(state.Punts[1].Visitat);
    for (std::int32_t i = 2; i <= 11; ++i) {
        EXPECT_FALSE(state.Punts[i].Visitat) << "point " << i;
    }
}

} // namespace
