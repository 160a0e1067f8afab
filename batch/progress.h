#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace batch {

// A progress bar on one line of a terminal: trials done, trials per second and the time left,
// redrawn at most ten times a second. Disabled, it writes nothing at all.
class Progress
{
public:
    Progress(std::ostream &terminal, std::int64_t total, bool enabled,
             std::string decimalSeparator);

    void update(std::int64_t done);
    // Takes the bar off the line, so that what follows starts on a clean one.
    void clear();

private:
    using Clock = std::chrono::steady_clock;

    std::ostream &terminal_;
    const std::int64_t total_;
    const bool enabled_;
    const std::string decimalSeparator_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastDrawn_{};
    bool shown_ = false;
};

} // namespace batch
