#pragma once

// The shortest closed path search, the window's way to find a trial's path.

#include "keep_alive.h"
#include "path_finder.h"
#include "run_state.h"
#include "trial_outcome.h"

#include <cstdint>

namespace experiment {

class Window;

// How long "Lento" holds each improvement on the screen.
inline constexpr std::int32_t slowMotionPauseMs = 300;

// The shortest closed path search: depth first over the orders of points 2 .. NumPunts, in
// increasing order of the point numbers, pruning every partial path that is no shorter than the
// bound Mida. `point` takes position `level` of Cami, and `length` is the open path up to it.
// Every strictly shorter closed path is an improvement: it is shown in the window, and only then
// becomes the bound.
//
// The caller leaves the pair sum in Mida, calls prepareSearch and then
// BuscaCami(state, window, 1, 1, 0.0), for a trial of at most MaxPunts points. Iteracions counts
// every call, pruned ones too; a stop request (Aturar) unwinds the search, and no call after it
// counts. The observer, if any, is told of every improvement before the window shows it. Between
// improvements the search also runs the window's message pump whenever CountedKeepAlive finds it
// due on `clock`, so that the window answers through a long search; a stop requested there unwinds
// the search just as well.
//
// The search computes the trial's distances once and walks the unvisited points as bits; what it
// shows and leaves behind is, to the last bit, what the step-by-step form in
// reference_search.h does, which has no keep-alive pumps.
void BuscaCami(RunState &state, Window &window, std::int32_t level, std::int32_t point,
               double length, ImprovementObserver *observer = nullptr,
               const Clock &clock = steadyClock());

// The set-up of a trial's search, once its points and pair sum are made: point 1 starts every
// path, and no call is counted yet.
void prepareSearch(RunState &state);

// BuscaCami from point 1 as the trial run calls it, for trials of up to MaxPunts points, with the
// improvements counted and the last one's path kept.
const PathFinder &exhaustiveSearch();

} // namespace experiment
