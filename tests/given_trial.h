#pragma once

// A trial on given points, for the tests that hand the exact method or the search a set of their
// own.

#include "experiment/point_set.h"
#include "experiment/run_state.h"
#include "experiment/search.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Given points, set up as a drawn trial would be.
inline experiment::RunState trialOf(const std::vector<experiment::TPunt> &points)
{
    experiment::RunState state;
    state.NumPunts = static_cast<std::int32_t>(points.size());
    std::copy(points.begin(), points.end(), state.Punts.begin() + 1);
    experiment::formPairSum(state);
    state.MidaAux = state.Mida;
    experiment::prepareSearch(state);
    return state;
}
