#include "trial_run.h"

#include "errors.h"
#include "number_display.h"
#include "point_set.h"
#include "search.h"
#include "window.h"

#include <cmath>
#include <string>

namespace experiment {
namespace {

// A division at extended precision that treats what the floating-point unit would trap as an
// error rather than a silent NaN or infinity.
long double divide(long double dividend, long double divisor)
{
    const long double quotient = dividend / divisor;
    if (std::isnan(quotient)) {
        throw FloatingPointError("Invalid floating point operation");
    }
    if (std::isinf(quotient)) {
        throw FloatingPointError(divisor == 0 ? "Floating point division by zero"
                                              : "Floating point overflow");
    }
    return quotient;
}

std::int32_t readPointCount(const Window &window)
{
    const std::int32_t count = readWholeNumber(window.pointCountText());
    if (count > MaxPunts) {
        throw ConvertError("El número de puntos no puede ser mayor que "
                           + std::to_string(MaxPunts));
    }
    return count;
}

void endRun(RunState &state, Window &window)
{
    state.Processant = false;
    window.setStartButtonCaption(captionIdle);
    state.Aturar = false;
}

void foldIntoExtremes(RunState &state, long double v)
{
    if (v < state.MinV) {
        state.MinV = static_cast<double>(v);
    }
    if (v > state.MaxV) {
        state.MaxV = static_cast<double>(v);
    }
}

// One trial, numbered `trial`. Returns false when a stop request cut its search short; the trial
// then shows no ratio and adds nothing to the statistics.
bool runTrial(RunState &state, Window &window, std::int32_t trial)
{
    window.setResultLabel(ResultLabel::Label17, trial);
    makePointSet(state, window);
    const std::int32_t numParelles = formPairSum(state);
    window.setResultLabel(ResultLabel::Label8, static_cast<long double>(state.Mida));
    state.MidaAux = state.Mida;
    window.setResultLabel(ResultLabel::Label4, EmptyText{});
    window.runMessagePump();

    state.Punts[1].Visitat = true;
    state.Iteracions = 0;
    BuscaCami(state, window, 1, 1, 0.0);
    if (state.Aturar) {
        return false;
    }
    window.setResultLabel(ResultLabel::Label6, shownIteracions(state));

    const long double meanDistance = divide(state.MidaAux, numParelles);
    const long double v = divide(state.Mida, meanDistance);
    window.setResultLabel(ResultLabel::Label9, v);
    foldIntoExtremes(state, v);
    window.plotChartPixel(chartColumn(v, window.chartWidth()));
    window.setResultLabel(ResultLabel::Label13, static_cast<long double>(state.MinV));
    window.setResultLabel(ResultLabel::Label15, static_cast<long double>(state.MaxV));
    window.setResultLabel(ResultLabel::Label11, meanDistance);
    return true;
}

} // namespace

std::int32_t chartColumn(long double v, std::int32_t chartWidth)
{
    return static_cast<std::int32_t>(std::trunc(v * (chartWidth / 12.0L)));
}

void runTrials(RunState &state, Window &window)
{
    if (state.Processant) {
        state.Aturar = true;
        return;
    }
    state.Processant = true;
    try {
        state.NumPunts = readPointCount(window);
        window.setStartButtonCaption(captionRunning);
        const std::int32_t trials = readWholeNumber(window.trialCountText());
        // 64-bit, so that a count of INT32_MAX ends without overflow.
        for (std::int64_t trial = 1; trial <= trials; ++trial) {
            if (state.Aturar || !runTrial(state, window, static_cast<std::int32_t>(trial))) {
                break;
            }
        }
    } catch (...) {
        endRun(state, window);
        throw;
    }
    endRun(state, window);
}

} // namespace experiment
