// A trial's answer: by the tree, or by the search where the tree can't be sure.

#include "solver.h"

#include "distances.h"
#include "locations.h"
#include "preferred_path.h"

#include "experiment/search.h"
#include "experiment/silent_window.h"

#include <numeric>

namespace exact {
namespace {

// Through three places or fewer there is only one tour, in two directions.
TreeResult theOnlyTour(std::int32_t places)
{
    PlaceTour tour(static_cast<std::size_t>(places));
    std::iota(tour.begin(), tour.end(), 0);
    TreeResult result;
    result.tours.push_back(std::move(tour));
    return result;
}

// What the exhaustive search needs of a window: only its message pump, which here asks whether
// to stop. It shows nothing.
class StopPollingWindow final : public experiment::SilentWindow
{
public:
    StopPollingWindow(experiment::RunState &state, const std::function<bool()> &stopRequested)
        : SilentWindow({}, 0)
        , state_(state)
        , stopRequested_(stopRequested)
    {}

    void runMessagePump() override { state_.Aturar = state_.Aturar || stopRequested_(); }

private:
    experiment::RunState &state_;
    const std::function<bool()> &stopRequested_;
};

std::optional<ShortestTour> searchExhaustively(std::span<const experiment::TPunt> points,
                                               const experiment::Geometry &geometry, double bound,
                                               const std::function<bool()> &stopRequested)
{
    experiment::RunState state;
    state.geometry = geometry;
    state.NumPunts = static_cast<std::int32_t>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        state.Punts[k + 1] = {points[k].X, points[k].Y, false};
    }
    state.Mida = bound;
    experiment::prepareSearch(state);
    StopPollingWindow window(state, stopRequested);
    experiment::FoundPath found = experiment::exhaustiveSearch().find(state, window, nullptr);
    if (state.Aturar) {
        return std::nullopt;
    }
    return ShortestTour{std::move(found.path), found.length, true};
}

} // namespace

std::optional<SolveReport> solve(std::span<const experiment::TPunt> points, double bound,
                                 const std::function<bool()> &stopRequested,
                                 const TreeSettings &settings, const experiment::Geometry &geometry)
{
    const auto n = static_cast<std::int32_t>(points.size());
    if (n == 0) {
        return SolveReport{{{}, bound, true}, false, {}};
    }
    const Locations locations = groupCoincidentPoints(points);
    const std::optional<Distances> distances
        = Distances::unlessStopped(locations.places, geometry, stopRequested);
    if (!distances) {
        return std::nullopt;
    }
    const TourMeasure measure = [&](const PlaceTour &tour) {
        return preferredPath(locations, points, std::span(&tour, 1), geometry).length;
    };
    const std::optional<TreeResult> tree
        = locations.size() <= 3 ? theOnlyTour(locations.size())
                                : branchAndCut(*distances, n, measure, stopRequested, settings);
    if (!tree) {
        return std::nullopt;
    }
    const PreferredPath preferred = preferredPath(locations, points, tree->tours, geometry);
    const bool certain
        = tree->complete
          && !mayVisitPlaceApart(locations, *distances, tree->tours, preferred.length, n);
    SolveReport report{{}, false, tree->statistics};
    if (!certain && n <= largestSearchedTrial) {
        std::optional<ShortestTour> searched
            = searchExhaustively(points, geometry, bound, stopRequested);
        if (!searched) {
            return std::nullopt;
        }
        report.tour = std::move(*searched);
        report.searched = true;
    } else if (preferred.length < bound) {
        report.tour = {preferred.path, preferred.length, certain};
    } else {
        report.tour = {{}, bound, certain};
    }
    return report;
}

} // namespace exact
