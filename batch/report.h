#pragma once

#include "ordered_run.h"
#include "output.h"
#include "progress.h"
#include "statistics.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace batch {

struct ReportSettings
{
    bool trace = false;       // every improvement on standard error
    bool progressBar = false; // a bar on standard error, a terminal
    std::string decimalSeparator = ".";
    std::int64_t trials = 0; // how many the run is to have
};

// Everything the console writes about a run, in the order of the trials: a CSV row per trial on
// standard output; the improvements of traced trials, the progress bar and the closing figures
// on standard error. What comes in at once is written at once, each output in one piece; no row
// waits for a later trial.
class Report final : public TrialListener
{
public:
    Report(TextOutput &out, TextOutput &err, ReportSettings settings);

    void start();
    void improvementFound(std::int64_t trial, const experiment::Improvement &improvement) override;
    void trialFinished(std::int64_t trial, const experiment::TrialOutcome &outcome) override;
    void caughtUp() override;

    // The smallest and largest v, their mean and its standard error; "-" for what no trial has
    // given yet.
    void finish();
    // The message of the error that ended the run.
    void failure(std::string_view message);

    const RunStatistics &statistics() const { return statistics_; }

private:
    std::string shown(long double value) const;
    void writeOut();
    void writeErr();

    TextOutput &out_;
    TextOutput &err_;
    const ReportSettings settings_;
    Progress progress_;
    RunStatistics statistics_;
    std::int64_t improvementOfTrial_ = 0; // the number of the last improvement traced in its trial
    std::int64_t tracedTrial_ = 0;
    std::string pendingOut_;
    std::string pendingErr_;
};

} // namespace batch
