// The figures of a run, folded in one trial at a time.

#include "statistics.h"

#include <cmath>

namespace study {

// The count already includes the new value. The squares need the deviation from the old mean and
// from the new one: after 2, adding 4 gives deviation 2, mean 3 and squares 2 * (4 - 3) = 2.
void RunStatistics::RunningMean::add(long double value, std::int64_t count)
{
    const long double deviation = value - mean;
    mean += deviation / count;
    squares += deviation * (value - mean);
}

void RunStatistics::add(const experiment::TrialOutcome &outcome)
{
    const double v = static_cast<double>(outcome.v);
    // Raised first, because the three means below divide by it.
    ++count_;
    uncertain_ += outcome.certain ? 0 : 1;
    experiment::foldIntoExtremes(minV_, maxV_, v);
    v_.add(v, count_);
    shortest_.add(outcome.shortest, count_);
    pairDistance_.add(static_cast<double>(outcome.meanDistance), count_);
}

std::optional<long double> RunStatistics::standardError() const
{
    return standardErrorOf(v_);
}

std::optional<long double> RunStatistics::shortestStandardError() const
{
    return standardErrorOf(shortest_);
}

std::optional<long double> RunStatistics::standardErrorOf(const RunningMean &values) const
{
    if (count_ < 2) {
        return std::nullopt;
    }
    // The variance over the count: 2 and 4 give sqrt(2 / 1 / 2) = 1.
    return std::sqrt(values.squares / (count_ - 1) / count_);
}

} // namespace study
