#pragma once

#include "run_state.h"

#include <cstdint>

namespace experiment {

class Window;

// How long "Lento" holds each improvement on the screen.
inline constexpr std::int32_t slowMotionPauseMs = 300;

// The shortest closed path search: depth first over the orders of points 2 .. NumPunts, pruning
// every partial path that is no shorter than the bound Mida. `point` takes position `level` of
// Cami, and `length` is the open path up to it. Every strictly shorter closed path is an
// improvement: it is shown in the window, and only then becomes the bound.
//
// The caller sets Mida to the pair sum, Iteracions to 0 and Visitat to true for point 1 alone,
// then calls BuscaCami(state, window, 1, 1, 0.0). A stop request (Aturar) unwinds the search.
void BuscaCami(RunState &state, Window &window, std::int32_t level, std::int32_t point,
               double length);

} // namespace experiment
