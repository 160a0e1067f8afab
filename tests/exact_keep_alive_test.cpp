// The exact method keeps the window alive by the core's keep-alive, on the clock it is given.

#include "fake_clock.h"
#include "fake_window.h"

#include "exact/shortest_tour.h"
#include "experiment/point_set.h"
#include "experiment/search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

// A trial long enough for the method to ask for a stop many times.
experiment::RunState drawnTrial()
{
    experiment::RunState state;
    experiment::drawTrial(state, 60, 3, {422, 464});
    experiment::prepareSearch(state);
    return state;
}

struct PumpCase
{
    std::chrono::milliseconds step; // the fake clock's, at every reading
    // The pumps due for the readings taken: the first reading only starts the interval of 50 ms.
    std::function<int(int readings)> pumps;
};

// The pumps come as the keep-alive finds them due on the clock, and leave the answer as it is.
TEST(ExactMethodKeepAlive, PumpsAsTheClockSays)
{
    const experiment::RunState trial = drawnTrial();
    experiment::RunState onTheMachinesClock = trial;
    FakeWindow unwatched;
    const experiment::FoundPath expected
        = exact::exactMethod().find(onTheMachinesClock, unwatched, nullptr);
    ASSERT_FALSE(expected.path.empty());

    const PumpCase cases[] = {
        {0ms, [](int) { return 0; }},
        {20ms, [](int readings) { return (readings - 1) / 3; }},
        {1h, [](int readings) { return readings - 1; }},
    };
    for (const PumpCase &c : cases) {
        experiment::RunState state = trial;
        FakeClock clock(c.step);
        FakeWindow window;
        const experiment::FoundPath found = exact::ExactMethod(clock).find(state, window, nullptr);
        EXPECT_GT(clock.readings, 6) << "too short a solve to tell";
        EXPECT_EQ(window.pumps, c.pumps(clock.readings)) << c.step.count() << " ms";
        EXPECT_EQ(found.path, expected.path);
        EXPECT_EQ(found.length, expected.length);
        EXPECT_EQ(state.Mida, trial.Mida) << "Mida is the search's, not the method's";
    }
}

// A stop asked for in one of its pumps ends the solve with nothing.
TEST(ExactMethodKeepAlive, AStopInAPumpEndsTheSolve)
{
    experiment::RunState state = drawnTrial();
    FakeClock clock(1h);
    FakeWindow window;
    window.onPump = [&] { state.Aturar = true; };
    const experiment::FoundPath found = exact::ExactMethod(clock).find(state, window, nullptr);
    EXPECT_GE(window.pumps, 1);
    EXPECT_TRUE(found.path.empty());
}

} // namespace
