#pragma once

// The interface of a way to find a trial's shortest closed path, and what it returns.

#include "run_state.h"
#include "trial_outcome.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace experiment {

class Window;

// What a trial's shortest closed path was found to be.
struct FoundPath
{
    std::vector<std::int32_t> path;    // empty when no closed path is shorter than the pair sum
    double length = 0.0;               // the shortest closed path's length, or the pair sum
    std::optional<std::int32_t> calls; // only a search counts its calls
    std::optional<std::int32_t> improvements; // and its improvements
    bool certain = true;                      // as TrialOutcome::certain
};

// A way to find the shortest closed path of a trial whose points and pair sum are made (the pair
// sum in Mida, as the first bound) and whose search is set up (prepareSearch): the window's
// exhaustive search, or another method of the same answer. It takes trials of up to
// mostPoints() points. It runs the window's message pump now and then, and a stop request
// (Aturar) cuts it short; what it returns then is not used. The answer is what it returns: the
// exhaustive search leaves its length in Mida as well, its bound, but another method need not.
class PathFinder
{
public:
    virtual ~PathFinder() = default;
    virtual FoundPath find(RunState &state, Window &window,
                           ImprovementObserver *observer) const = 0;
    virtual std::int32_t mostPoints() const = 0;

protected:
    PathFinder() = default;
    PathFinder(const PathFinder &) = default;
    PathFinder &operator=(const PathFinder &) = default;
};

} // namespace experiment
