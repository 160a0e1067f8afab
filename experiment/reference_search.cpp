// The search step by step, as its rule reads: the yardstick of the fast one.

#include "reference_search.h"

#include "point_set.h"
#include "search.h"
#include "window.h"

#include <span>

namespace experiment::reference {
namespace {

// Expects the closed path in Cami[1..NumPunts]; the observer gets a view of that array, not a
// copy.
void improve(RunState &state, Window &window, ImprovementObserver *observer, double length)
{
    if (observer != nullptr) {
        observer->improvementFound(
            {length, shownIteracions(state),
             std::span<const std::int32_t>(state.Cami.data() + 1, state.NumPunts)});
    }
    if (window.pictureShown()) {
        window.drawImprovement(state);
    }
    window.setResultLabel(ResultLabel::Label2, static_cast<long double>(length));
    window.setResultLabel(ResultLabel::Label6, shownIteracions(state));
    window.runMessagePump();
    if (window.slowMotion()) {
        window.pause(slowMotionPauseMs);
    }
    // Stored even if the pump has just set Aturar; until here Mida still holds the previous bound.
    state.Mida = length;
}

} // namespace

// The caller must already have marked `point` as Visitat, since only the points tried below are
// marked here.
void BuscaCami(RunState &state, Window &window, std::int32_t level, std::int32_t point,
               double length, ImprovementObserver *observer)
{
    // After a stop the loops of the outer calls run on, but each further call returns here
    // uncounted.
    if (state.Aturar) {
        return;
    }
    // Pruned calls count too: 3 points with nothing pruned give 1 + 2 + 2 = 5.
    ++state.Iteracions;
    // Edges are never negative, so a path at the bound cannot end below it; ties keep the earlier
    // path.
    if (length >= state.Mida) {
        return;
    }
    state.Cami[level] = point;
    if (level == state.NumPunts) {
        const double closed = addDistance(
            length, distance(state.Punts[state.Cami[1]], state.Punts[point], state.geometry));
        if (closed < state.Mida) {
            improve(state, window, observer, closed);
        }
        return;
    }
    for (std::int32_t i = 1; i <= state.NumPunts; ++i) {
        if (state.Punts[i].Visitat) {
            continue;
        }
        state.Punts[i].Visitat = true;
        reference::BuscaCami(
            state, window, level + 1, i,
            addDistance(length, distance(state.Punts[point], state.Punts[i], state.geometry)),
            observer);
        // Cleared after pruned or stopped calls as well, so the flags leave as they came.
        state.Punts[i].Visitat = false;
    }
}

} // namespace experiment::reference
