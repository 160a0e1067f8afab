// When the keep-alive looks at the clock and when it runs the pump.

#include "fake_clock.h"

#include "experiment/keep_alive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>

using experiment::CountedKeepAlive;
using namespace std::chrono_literals;

namespace {

struct Look
{
    std::uint32_t callsSinceStart; // the counter, from where the search started it
    bool lookDue;
    bool pumpDue; // when the look is taken, with the clock at 20 ms a reading
};

// Looks come every 2^16 calls, the counter wrapping or not; the first only starts the interval,
// and the pump is due once 50 ms have passed since the last one, or since that first look.
TEST(KeepAlive, LooksEveryFewCallsAndPumpsEveryInterval)
{
    constexpr std::uint32_t every = CountedKeepAlive::callsBetweenLooks;
    const Look looks[] = {
        {0, false, false},
        {every - 1, false, false},
        {every, true, false},          // 20 ms: starts the interval
        {2 * every - 1, false, false}, // not yet 2^16 calls since the last look
        {2 * every + 5, true, false},  // 40 ms: 20 since the start
        {3 * every + 5, true, false},  // 60 ms: 40
        {4 * every + 5, true, true},   // 80 ms: 60, the pump runs
        {5 * every + 5, true, false},  // 100 ms: 20 since the pump
        {6 * every + 5, true, false},  // 120 ms: 40
        {7 * every + 20, true, true},  // 140 ms: 60
    };
    for (const std::uint32_t start : {0u, 0xFFFFFFF0u, 0u - 3 * every}) {
        FakeClock clock(20ms);
        CountedKeepAlive keepAlive(clock, start);
        for (const Look &look : looks) {
            const std::uint32_t calls = start + look.callsSinceStart;
            ASSERT_EQ(keepAlive.lookDue(calls), look.lookDue)
                << "start " << start << ", call " << look.callsSinceStart;
            if (look.lookDue) {
                EXPECT_EQ(keepAlive.pumpDue(calls), look.pumpDue)
                    << "start " << start << ", call " << look.callsSinceStart;
            }
        }
        // One reading a look, none between.
        EXPECT_EQ(clock.readings, std::count_if(std::begin(looks), std::end(looks),
                                                [](const Look &look) { return look.lookDue; }));
    }
}

// A search that never reaches its first look never reads the clock.
TEST(KeepAlive, NoLookNoReading)
{
    FakeClock clock(1h);
    const CountedKeepAlive keepAlive(clock, 7);
    EXPECT_FALSE(keepAlive.lookDue(7 + CountedKeepAlive::callsBetweenLooks - 1));
    EXPECT_EQ(clock.readings, 0);
}

} // namespace
