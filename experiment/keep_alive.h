#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace experiment {

// The time as the search's keep-alive reads it; the tests give it a clock of their own.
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

// When a long search runs the window's message pump, so that the window answers between
// improvements: it looks at the clock once every callsBetweenLooks calls, and the pump is due
// once `interval` has passed since the last one. The first look only starts the interval, so
// that a search too short to reach it never reads the clock.
class KeepAlive
{
public:
    static constexpr std::uint32_t callsBetweenLooks = std::uint32_t{1} << 16;
    static constexpr std::chrono::milliseconds interval{50};

    // `calls` is the call counter as the search starts.
    KeepAlive(const Clock &clock, std::uint32_t calls)
        : clock_(clock)
        , lookedAt_(calls)
    {}

    // Whether the calls counted since the last look call for another; the counter may wrap.
    bool lookDue(std::uint32_t calls) const { return calls - lookedAt_ >= callsBetweenLooks; }

    // Looks at the clock: whether the pump is due, in which case it counts as run now.
    bool pumpDue(std::uint32_t calls);

private:
    const Clock &clock_;
    std::uint32_t lookedAt_;
    std::optional<Clock::time_point> lastPump_;
};

} // namespace experiment
