#pragma once

// The exact method: the search's shortest closed path, by branch and cut.

#include "tour_answer.h"

#include "experiment/keep_alive.h"
#include "experiment/path_finder.h"
#include "experiment/run_state.h"
#include "experiment/trial_outcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace exact {

// The path and length that the exhaustive search leaves, found by branch and cut: of all closed
// paths from point 1, the shortest as the search adds lengths, the lexicographically first of
// those, if it is shorter than `bound` (the search's first bound, the trial's pair sum).
// `points[0]` is point 1; distances are measured on `geometry`. `stopRequested` is asked at
// least every few milliseconds of work; once it answers true, the solve ends promptly with
// nothing. `progress`, if any, is told about once a second how far the solve has come. Safe to
// call from many threads at once. The solve offers its tree to `spareThreads`, if any, at `rank`:
// threads that join it share its work, and the answer is the same (`stopRequested` and
// `progress` are still only called on the calling thread).
std::optional<ShortestTour>
shortestTour(std::span<const experiment::TPunt> points, double bound,
             const std::function<bool()> &stopRequested,
             const experiment::Geometry &geometry = experiment::plane,
             const std::function<void(const experiment::SolveProgress &)> &progress = {},
             experiment::SpareThreads *spareThreads = nullptr, std::int64_t rank = 0);

// The same as the trial run uses a way to find the path: it reads Punts[1 .. NumPunts], their
// geometry and the bound Mida, takes up to largestTrial points, and runs the window's message pump
// whenever the keep-alive finds it due on `clock` while it works, stopping when Aturar is set; its
// observer is told how far it has come about once a second. It counts no calls and no
// improvements, and leaves Mida as it found it. It offers its work to the state's spare threads.
class ExactMethod final : public experiment::PathFinder
{
public:
    explicit ExactMethod(const experiment::Clock &clock)
        : clock_(clock)
    {}

    experiment::FoundPath find(experiment::RunState &state, experiment::Window &window,
                               experiment::ImprovementObserver *observer) const override;
    std::int32_t mostPoints() const override { return experiment::largestTrial; }

private:
    const experiment::Clock &clock_;
};

// The exact method on the machine's clock.
const experiment::PathFinder &exactMethod();

} // namespace exact
