#include "search.h"

#include "point_set.h"
#include "window.h"

namespace experiment {
namespace {

// The closed path in Cami is shorter than the bound: show it, then let it become the bound. The
// bound changes only after the pump and the pause, so an improvement found just before a stop
// request is still kept.
void reportImprovement(RunState &state, Window &window, double length)
{
    if (window.pictureShown()) {
        window.drawImprovement(state);
    }
    window.setResultLabel(ResultLabel::Label2, static_cast<long double>(length));
    window.setResultLabel(ResultLabel::Label6, shownIteracions(state));
    window.runMessagePump();
    if (window.slowMotion()) {
        window.pause(slowMotionPauseMs);
    }
    state.Mida = length;
}

} // namespace

void BuscaCami(RunState &state, Window &window, std::int32_t level, std::int32_t point,
               double length)
{
    if (state.Aturar) {
        return;
    }
    ++state.Iteracions;
    if (length >= state.Mida) {
        return;
    }
    state.Cami[level] = point;
    if (level == state.NumPunts) {
        const double closed
            = addDistance(length, distance(state.Punts[state.Cami[1]], state.Punts[point]));
        if (closed < state.Mida) {
            reportImprovement(state, window, closed);
        }
        return;
    }
    for (std::int32_t i = 1; i <= state.NumPunts; ++i) {
        if (state.Punts[i].Visitat) {
            continue;
        }
        state.Punts[i].Visitat = true;
        BuscaCami(state, window, level + 1, i,
                  addDistance(length, distance(state.Punts[point], state.Punts[i])));
        state.Punts[i].Visitat = false;
    }
}

} // namespace experiment
