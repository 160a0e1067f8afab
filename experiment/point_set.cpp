#include "point_set.h"

#include "window.h"

#include <cmath>

namespace experiment {

long double distance(const TPunt &a, const TPunt &b)
{
    return std::sqrt(static_cast<long double>(squaredDistance(a, b)));
}

void makePointSet(RunState &state, const Window &window)
{
    for (std::int32_t i = 1; i <= state.NumPunts; ++i) {
        TPunt &point = state.Punts[i];
        point.X = state.random.draw(window.areaWidth());
        point.Y = state.random.draw(window.areaHeight());
        point.Visitat = false;
    }
}

std::int32_t formPairSum(RunState &state)
{
    state.Mida = 0.0;
    std::int32_t numParelles = 0;
    for (std::int32_t j = 1; j <= state.NumPunts; ++j) {
        for (std::int32_t k = 1; k <= state.NumPunts; ++k) {
            if (k == j) {
                continue;
            }
            state.Mida = addDistance(state.Mida, distance(state.Punts[k], state.Punts[j]));
            ++numParelles;
        }
    }
    return numParelles;
}

} // namespace experiment
