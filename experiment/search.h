#pragma once

#include "run_state.h"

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
// The caller sets Mida to the pair sum, Iteracions to 0 and Visitat to true for point 1 alone,
// then calls BuscaCami(state, window, 1, 1, 0.0). Iteracions counts every call, pruned ones too;
// a stop request (Aturar) unwinds the search, and no call after it counts.
//
// The search computes the trial's distances once and walks the unvisited points as bits; what it
// shows and leaves behind is, to the last bit, what the step-by-step form in
// reference_search.h does.
void BuscaCami(RunState &state, Window &window, std::int32_t level, std::int32_t point,
               double length);

// An improvement: the closed path in Cami, of `length`, is shorter than the bound. It is shown,
// and becomes the bound only after the pump and the pause, so that an improvement found just
// before a stop request is still kept.
void reportImprovement(RunState &state, Window &window, double length);

} // namespace experiment
