#pragma once

#include "run_state.h"
#include "trial_outcome.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace experiment {

class Window;

// What a trial's shortest closed path was found to be; its length is left in Mida.
struct FoundPath
{
    std::vector<std::int32_t> path;    // empty when no closed path is shorter than the pair sum
    std::optional<std::int32_t> calls; // only a search counts its calls
    std::optional<std::int32_t> improvements; // and its improvements
    bool certain = true;
};

// A way to find the shortest closed path of a trial whose points and pair sum are made and whose
// search is set up (prepareSearch): the window's exhaustive search, or another method of the same
// answer. It leaves the shortest length in Mida, the pair sum when no closed path is shorter. It
// runs the window's message pump now and then, and a stop request (Aturar) cuts it short; what it
// returns then is not used.
class PathFinder
{
public:
    virtual ~PathFinder() = default;
    virtual FoundPath find(RunState &state, Window &window,
                           ImprovementObserver *observer) const = 0;

protected:
    PathFinder() = default;
    PathFinder(const PathFinder &) = default;
    PathFinder &operator=(const PathFinder &) = default;
};

} // namespace experiment
