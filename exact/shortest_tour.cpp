// The exact method as the trial run asks for it, and its answer for a set of points.

#include "shortest_tour.h"

#include "solver.h"

#include "experiment/window.h"

namespace exact {

experiment::FoundPath ExactMethod::find(experiment::RunState &state, experiment::Window &window,
                                        experiment::ImprovementObserver *observer) const
{
    experiment::KeepAlive keepAlive(clock_);
    const std::function<bool()> stopRequested = [&] {
        if (keepAlive.pumpDue()) {
            window.runMessagePump();
        }
        return state.Aturar;
    };
    const std::span<const experiment::TPunt> points(state.Punts.data() + 1,
                                                    static_cast<std::size_t>(state.NumPunts));
    const auto progress = [observer](const experiment::SolveProgress &progress) {
        if (observer != nullptr) {
            observer->progressMade(progress);
        }
    };
    std::optional<ShortestTour> found
        = shortestTour(points, state.Mida, stopRequested, state.geometry, progress,
                       state.spareThreads, state.shareRank);
    if (!found) {
        return {};
    }
    return {std::move(found->path), found->length, std::nullopt, std::nullopt, found->certain};
}

std::optional<ShortestTour>
shortestTour(std::span<const experiment::TPunt> points, double bound,
             const std::function<bool()> &stopRequested, const experiment::Geometry &geometry,
             const std::function<void(const experiment::SolveProgress &)> &progress,
             experiment::SpareThreads *spareThreads, std::int64_t rank)
{
    TreeSettings settings;
    settings.progress = progress;
    settings.spareThreads = spareThreads;
    settings.rank = rank;
    std::optional<SolveReport> report = solve(points, bound, stopRequested, settings, geometry);
    if (!report) {
        return std::nullopt;
    }
    return std::move(report->tour);
}

const experiment::PathFinder &exactMethod()
{
    static const ExactMethod method(experiment::steadyClock());
    return method;
}

} // namespace exact
