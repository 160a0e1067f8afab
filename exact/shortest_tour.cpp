#include "shortest_tour.h"

#include "solver.h"

#include "experiment/window.h"

#include <chrono>

namespace exact {
namespace {

// The window's pump is not run more often than this while the method works.
constexpr std::chrono::milliseconds pumpInterval{50};

class ExactMethod final : public experiment::PathFinder
{
public:
    experiment::FoundPath find(experiment::RunState &state, experiment::Window &window,
                               experiment::ImprovementObserver *) const override
    {
        auto lastPump = std::chrono::steady_clock::now();
        const std::function<bool()> stopRequested = [&] {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastPump >= pumpInterval) {
                window.runMessagePump();
                lastPump = now;
            }
            return state.Aturar;
        };
        const std::span<const experiment::TPunt> points(state.Punts.data() + 1,
                                                        static_cast<std::size_t>(state.NumPunts));
        std::optional<ShortestTour> found
            = shortestTour(points, state.Mida, stopRequested, state.geometry);
        if (!found) {
            return {};
        }
        state.Mida = found->length;
        return {std::move(found->path), std::nullopt, std::nullopt, found->certain};
    }
};

} // namespace

std::optional<ShortestTour> shortestTour(std::span<const experiment::TPunt> points, double bound,
                                         const std::function<bool()> &stopRequested,
                                         const experiment::Geometry &geometry)
{
    std::optional<SolveReport> report
        = solve(points, bound, stopRequested, Branching::closestToHalf, geometry);
    if (!report) {
        return std::nullopt;
    }
    return std::move(report->tour);
}

const experiment::PathFinder &exactMethod()
{
    static const ExactMethod method;
    return method;
}

} // namespace exact
