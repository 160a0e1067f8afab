#pragma once

// The search step by step, as its rule reads: the yardstick of the fast one.

#include "run_state.h"
#include "trial_outcome.h"

#include <cstdint>

namespace experiment {

class Window;

namespace reference {

// The search exactly as the rule states it, step by step: one call per position tried, the
// square root taken at every step, the Visitat flags scanned at every level, and an improvement
// step of its own. It runs the window's pump only at improvements, never to keep a long search
// alive. It is what the fast BuscaCami is compared with and measured against; the program itself
// never calls it.
void BuscaCami(RunState &state, Window &window, std::int32_t level, std::int32_t point,
               double length, ImprovementObserver *observer = nullptr);

} // namespace reference
} // namespace experiment
