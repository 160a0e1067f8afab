#pragma once

// The figures that close a run.

#include "experiment/run_state.h"
#include "experiment/trial_outcome.h"

#include <cstdint>
#include <optional>

namespace study {

// The figures that close a run: the extremes of v, the mean of v and its standard error, the
// means of the shortest length and of the mean pair distance. They are taken from the values as
// the CSV rows give them, doubles, so that a run put together from the rows of its chunks gives
// the same figures to the last bit.
class RunStatistics
{
public:
    void add(const experiment::TrialOutcome &outcome);

    std::int64_t count() const { return count_; }
    // Only once a trial is in.
    double minV() const { return minV_; }
    double maxV() const { return maxV_; }
    long double meanV() const { return v_.mean; }
    // Only from two trials on.
    std::optional<long double> standardError() const;
    long double meanShortest() const { return shortest_.mean; }
    // Only from two trials on.
    std::optional<long double> shortestStandardError() const;
    long double meanPairDistance() const { return pairDistance_.mean; }
    // Trials whose path a method found without being sure that it is the search's.
    std::int64_t uncertain() const { return uncertain_; }

private:
    // A mean and the sum of squared deviations from it, updated value by value (Welford), in
    // extended precision.
    struct RunningMean
    {
        long double mean = 0;
        long double squares = 0;
        void add(long double value, std::int64_t count);
    };

    std::optional<long double> standardErrorOf(const RunningMean &values) const;

    std::int64_t count_ = 0;
    std::int64_t uncertain_ = 0;
    double minV_ = experiment::startMinV;
    double maxV_ = experiment::startMaxV;
    RunningMean v_;
    RunningMean shortest_;
    RunningMean pairDistance_;
};

} // namespace study
