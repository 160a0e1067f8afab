// The trial run: a run's trials, their ratios and statistics.

#include "trial_run.h"

#include "errors.h"
#include "number_display.h"
#include "point_set.h"
#include "search.h"
#include "window.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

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

// Counts below fewestPoints pass, to meet the arithmetic error of their trial's ratio as the
// window's field lets them; a negative count has no trial to run at all.
void checkPointCount(std::int64_t count, std::int32_t most)
{
    if (count < 0) {
        throw ConvertError("El número de puntos no puede ser negativo");
    }
    if (count > most) {
        throw ConvertError("El número de puntos no puede ser mayor que " + std::to_string(most));
    }
}

void endRun(RunState &state, Window &window)
{
    state.Processant = false;
    window.setStartButtonCaption(captionIdle);
    state.Aturar = false;
}

// Hands the finder's improvements on to the run's observer with the trial's number.
class TrialImprovements : public ImprovementObserver
{
public:
    TrialImprovements(TrialObserver &observer, std::int32_t trial)
        : observer_(observer)
        , trial_(trial)
    {}

    void improvementFound(const Improvement &improvement) override
    {
        observer_.improvementFound(trial_, improvement);
    }

    void progressMade(const SolveProgress &progress) override
    {
        observer_.progressMade(trial_, progress);
    }

private:
    TrialObserver &observer_;
    std::int32_t trial_;
};

// The steps of a run that follow the reading of its fields.
class Run
{
public:
    // Given points, if any, take the place of drawn ones.
    Run(RunState &state, Window &window, TrialObserver *observer, const PathFinder &finder,
        std::optional<std::span<const TPunt>> givenPoints = std::nullopt)
        : state_(state)
        , window_(window)
        , observer_(observer)
        , finder_(finder)
        , givenPoints_(givenPoints)
    {}

    void trials(std::int32_t count)
    {
        // 64-bit, so that a count of INT32_MAX ends without overflow.
        for (std::int64_t trial = 1; trial <= count; ++trial) {
            if (state_.Aturar || !runTrial(static_cast<std::int32_t>(trial))) {
                break;
            }
        }
    }

private:
    // One trial, numbered `trial`. Returns false when a stop request cut its search short; the
    // trial then shows no ratio and adds nothing to the statistics.
    bool runTrial(std::int32_t trial)
    {
        window_.setResultLabel(ResultLabel::Label17, trial);
        makePoints();
        const std::int32_t numParelles = formPairSum(state_);
        const double pairSum = state_.Mida;
        window_.setResultLabel(ResultLabel::Label8, static_cast<long double>(pairSum));
        // Kept for the window, since Mida now becomes the search's bound.
        state_.MidaAux = pairSum;
        window_.setResultLabel(ResultLabel::Label4, EmptyText{});
        window_.runMessagePump();

        prepareSearch(state_);
        std::optional<TrialImprovements> improvements;
        if (observer_ != nullptr) {
            improvements.emplace(*observer_, trial);
        }
        FoundPath found = finder_.find(state_, window_, improvements ? &*improvements : nullptr);
        if (state_.Aturar) {
            return false;
        }
        window_.setResultLabel(ResultLabel::Label6, shownIteracions(state_));

        const auto [meanDistance, v] = trialRatio(found.length, pairSum, numParelles);
        window_.setResultLabel(ResultLabel::Label9, v);
        foldIntoExtremes(state_.MinV, state_.MaxV, v);
        const std::int32_t column = chartColumn(v, window_.chartWidth());
        window_.plotChartPixel(column);
        window_.setResultLabel(ResultLabel::Label13, static_cast<long double>(state_.MinV));
        window_.setResultLabel(ResultLabel::Label15, static_cast<long double>(state_.MaxV));
        window_.setResultLabel(ResultLabel::Label11, meanDistance);
        if (observer_ != nullptr) {
            observer_->trialFinished({trial, pairSum, meanDistance, found.length, v, found.calls,
                                      found.improvements, column, std::move(found.path),
                                      found.certain});
        }
        return true;
    }

    void makePoints()
    {
        if (!givenPoints_) {
            makePointSet(state_, window_);
            return;
        }
        for (std::int32_t i = 1; i <= state_.NumPunts; ++i) {
            state_.Punts[i] = (*givenPoints_)[static_cast<std::size_t>(i - 1)];
            state_.Punts[i].Visitat = false;
        }
    }

    RunState &state_;
    Window &window_;
    TrialObserver *observer_;
    const PathFinder &finder_;
    const std::optional<std::span<const TPunt>> givenPoints_;
};

// Runs `body` as a run in progress: whatever ends it, stop or error, leaves the run state idle.
template<typename Body>
void asRun(RunState &state, Window &window, Body &&body)
{
    if (state.Processant) {
        state.Aturar = true;
        return;
    }
    state.Processant = true;
    try {
        body();
    } catch (...) {
        endRun(state, window);
        throw;
    }
    endRun(state, window);
}

} // namespace

std::int32_t readPointCount(std::string_view text)
{
    const std::int32_t count = readWholeNumber(text);
    checkPointCount(count, MaxPunts);
    return count;
}

TrialRatio trialRatio(double shortest, double pairSum, std::int32_t pairs)
{
    const long double meanDistance = divide(pairSum, pairs);
    return {meanDistance, divide(shortest, meanDistance)};
}

std::int32_t chartColumn(long double v, std::int32_t chartWidth)
{
    return static_cast<std::int32_t>(std::trunc(v * (chartWidth / 12.0L)));
}

void runTrials(RunState &state, Window &window)
{
    asRun(state, window, [&] {
        state.NumPunts = readPointCount(window.pointCountText());
        window.setStartButtonCaption(captionRunning);
        const std::int32_t trials = readWholeNumber(window.trialCountText());
        Run(state, window, nullptr, exhaustiveSearch()).trials(trials);
    });
}

void runTrialOver(RunState &state, Window &window, std::span<const TPunt> points,
                  TrialObserver *observer, const PathFinder &finder)
{
    asRun(state, window, [&] {
        checkPointCount(static_cast<std::int64_t>(points.size()), finder.mostPoints());
        state.NumPunts = static_cast<std::int32_t>(points.size());
        window.setStartButtonCaption(captionRunning);
        Run(state, window, observer, finder, points).trials(1);
    });
}

void runTrials(RunState &state, Window &window, RunCounts counts, TrialObserver *observer,
               const PathFinder &finder)
{
    asRun(state, window, [&] {
        checkPointCount(counts.points, finder.mostPoints());
        state.NumPunts = counts.points;
        window.setStartButtonCaption(captionRunning);
        Run(state, window, observer, finder).trials(counts.trials);
    });
}

} // namespace experiment
