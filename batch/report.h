#pragma once

#include "console_window.h"
#include "progress.h"

#include <cstdint>
#include <ostream>
#include <string_view>

namespace batch {

// Everything the console writes about a run, in the order of the trials: a CSV row per trial on
// standard output; the improvements of traced trials, the progress bar and the closing figures
// on standard error.
class Report
{
public:
    Report(std::ostream &out, std::ostream &err, const Options &options, std::int64_t trials,
           bool progressBar);

    void add(const TrialRecord &record);
    std::int64_t trialsDone() const { return count_; }

    // The smallest and largest v, their mean and its standard error; "-" for what no trial has
    // given yet.
    void finish(double minV, double maxV);
    // The message of the error that ended the run.
    void failure(std::string_view message);

private:
    void writeTrace(const TrialRecord &record);

    std::ostream &out_;
    std::ostream &err_;
    const bool trace_;
    const std::string decimalSeparator_;
    Progress progress_;
    // The mean of v and the sum of squared deviations from it, updated trial by trial (Welford).
    std::int64_t count_ = 0;
    long double mean_ = 0;
    long double squares_ = 0;
};

} // namespace batch
