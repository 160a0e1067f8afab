#pragma once

// The trial run: what the start button does, and the same run for the console.

#include "path_finder.h"
#include "run_state.h"
#include "trial_outcome.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace experiment {

class Window;

// The start button's captions: idle, and while a run is in progress.
inline constexpr std::string_view captionIdle = "Procesar";
inline constexpr std::string_view captionRunning = "Parar";

// What the start button does. While a run is in progress, a click only requests a stop. Otherwise
// it reads the point and trial counts from the window's fields and runs that many trials: each
// makes a point set, forms its pair sum, searches the shortest closed path and folds the ratio
//     v = shortest closed path / mean distance between two different points
// into MinV, MaxV and the distribution chart. The window stays alive through its message pump,
// run once in every trial just before its search, at every improvement and every 50 ms or so of
// a long search; the stop flag is checked at the start of every trial and after every search.
//
// An error (a field that is no whole number, a point count readPointCount refuses, the arithmetic
// error of a trial with fewer than two distinct points) ends the run as a stop does and is then
// rethrown.
void runTrials(RunState &state, Window &window);

// The counts of a run, already read.
struct RunCounts
{
    std::int32_t points = 0;
    std::int32_t trials = 0;
};

// The same run from counts read elsewhere, as the console reads them, with the shortest path
// found by `finder`; the observer, if any, is told of every improvement and every finished trial.
// A negative count, or more points than the finder takes, fails as the field does.
void runTrials(RunState &state, Window &window, RunCounts counts, TrialObserver *observer,
               const PathFinder &finder);

// One trial, numbered 1, over the given points (Punts 1 .. points.size()) instead of drawn ones;
// the random source is not touched. Otherwise as the run from counts.
void runTrialOver(RunState &state, Window &window, std::span<const TPunt> points,
                  TrialObserver *observer, const PathFinder &finder);

// The point field's text as a count: a whole number from 0 to MaxPunts; fewer than fewestPoints
// are left to meet the arithmetic error of their trial. Throws ConvertError.
std::int32_t readPointCount(std::string_view text);

// A trial's mean distance and ratio as the run works them out from its shortest length, pair sum
// and number of pairs:
//     v = shortest / (pair sum / pairs), both divisions at extended precision.
// Throws FloatingPointError for what the floating-point unit would trap, such as 0 / 0.
struct TrialRatio
{
    long double meanDistance = 0;
    long double v = 0;
};
TrialRatio trialRatio(double shortest, double pairSum, std::int32_t pairs);

// The chart spans v = 0 to 12 across its width; the column is truncated toward zero.
std::int32_t chartColumn(long double v, std::int32_t chartWidth);

} // namespace experiment
