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

// A progress bar on one line of a terminal: trials done, trials per second and the time left, in
// a sweep the point count under way, and while a long trial holds up the run, how far its solve
// has come; redrawn at most ten times a second. The line is cut to the terminal's width, asked
// again when the terminal says it has changed size (see watchTerminalSize), the least important
// parts left out first. Disabled, it writes nothing at all.
class Progress
{
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    Progress(TextOutput &terminal, std::int64_t total, bool enabled, std::string decimalSeparator,
             Now now = Clock::now);

    void update(std::int64_t done);
    // The point count that a sweep's trials now have, shown from the next drawing on.
    void showPointCount(std::int32_t points);
    // What the bar tells of the trial under way from its next drawing on, which comes at the
    // next update; nothing once that trial has ended.
    void showTrial(std::int64_t trial, const experiment::SolveProgress &progress);
    void trialEnded() { trial_.reset(); }
    // Takes the bar off the line, so that what follows starts on a clean one.
    void clear();

private:
    struct TrialShown
    {
        std::int64_t trial = 0;
        SolveFigures figures;
    };

    std::size_t lineColumns();
    std::string toLineStart();

    TextOutput &terminal_;
    const std::int64_t total_;
    const bool enabled_;
    const std::string decimalSeparator_;
    const Now now_;
    const Clock::time_point start_;
    std::optional<Clock::time_point> lastDrawn_;
    std::optional<std::int32_t> pointCount_;
    std::optional<TrialShown> trial_;
    std::optional<std::size_t> columns_; // the terminal's, as last asked
    std::size_t shownColumns_ = 0;       // what the line on the terminal takes
    bool shown_ = false;
};

} // namespace batch
