#include "reference_search.h"

#include "search.h"

#include "point_set.h"
#include "window.h"

namespace experiment::reference {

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
        reference::BuscaCami(state, window, level + 1, i,
                             addDistance(length, distance(state.Punts[point], state.Punts[i])));
        state.Punts[i].Visitat = false;
    }
}

} // namespace experiment::reference
