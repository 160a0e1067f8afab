#pragma once

// The progress bar on standard error's terminal.

#include "output.h"

#include "experiment/trial_outcome.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace batch {

// A time as the console shows it: "0:35", "12:04", "138:53:10".
std::string clockTime(double seconds);

// The figures of a long solve under way, as the console shows them in the user's decimal
// separator: "mejor 9191.9095", "cota 9100.1234", "diferencia .9900 %", "3 partes abiertas".
struct SolveFigures
{
    std::string best;
    std::string bound;
    std::string gap;
    std::string openParts;
};

SolveFigures solveFigures(const experiment::SolveProgress &progress,
                          std::string_view decimalSeparator);

// A progress bar on one line of a terminal: trials done, trials per second and the time left,
// and while a long trial holds up the run, how far its solve has come; redrawn at most ten times
// a second. Disabled, it writes nothing at all.
class Progress
{
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    Progress(TextOutput &terminal, std::int64_t total, bool enabled, std::string decimalSeparator,
             Now now = Clock::now);

    void update(std::int64_t done);
    // What the bar tells of the trial under way from its next drawing on, which comes at the
    // next update; nothing once that trial has ended.
    void showTrial(std::string text);
    void trialEnded() { trial_.clear(); }
    // Takes the bar off the line, so that what follows starts on a clean one.
    void clear();

private:
    TextOutput &terminal_;
    const std::int64_t total_;
    const bool enabled_;
    const std::string decimalSeparator_;
    const Now now_;
    const Clock::time_point start_;
    std::optional<Clock::time_point> lastDrawn_;
    std::string trial_;
    bool shown_ = false;
};

} // namespace batch
