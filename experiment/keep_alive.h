#pragma once

// When a long solve lets the window answer: the clock it reads and the rule of its pumps.

#include <chrono>
#include <cstdint>
#include <optional>

namespace experiment {

// The time as the keep-alive reads it; the tests give it a clock of their own.
class Clock
{
public:
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual time_point now() const = 0;

protected:
    Clock() = default;
    Clock(const Clock &) = default;
    Clock &operator=(const Clock &) = default;
};

// The machine's monotonic clock.
const Clock &steadyClock();

// When a long solve runs the window's message pump, so that the window answers while it works:
// the pump is due once `interval` has passed since the last one. The first look at the clock only
// starts the interval, since the trial run pumps just before a solve. The search and the exact
// method both keep the window alive by it.
class KeepAlive
{
public:
    static constexpr std::chrono::milliseconds interval{50};

    explicit KeepAlive(const Clock &clock)
        : clock_(clock)
    {}

    // Looks at the clock: whether the pump is due, in which case it counts as run now.
    bool pumpDue();

private:
    const Clock &clock_;
    std::optional<Clock::time_point> lastPump_;
};

// The keep-alive of the search, whose calls are too many and too short to look at the clock at
// every one: it looks once every callsBetweenLooks calls, so that a search too short to reach its
// first look never reads the clock.
class CountedKeepAlive
{
public:
    static constexpr std::uint32_t callsBetweenLooks = std::uint32_t{1} << 16;

    // `calls` is the call counter as the search starts.
    CountedKeepAlive(const Clock &clock, std::uint32_t calls)
        : keepAlive_(clock)
        , lookedAt_(calls)
    {}

    // Whether the calls counted since the last look call for another; the counter may wrap.
    bool lookDue(std::uint32_t calls) const { return calls - lookedAt_ >= callsBetweenLooks; }

    // Looks at the clock: whether the pump is due, in which case it counts as run now.
    bool pumpDue(std::uint32_t calls)
    {
        lookedAt_ = calls;
        return keepAlive_.pumpDue();
    }

private:
    KeepAlive keepAlive_;
    std::uint32_t lookedAt_;
};

} // namespace experiment
