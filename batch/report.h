#pragma once

// The console's report of a run, told its trials in order.

#include "closing_table.h"
#include "ordered_run.h"
#include "output.h"
#include "progress.h"

#include "experiment/distribution_chart.h"
#include "study/count_result.h"
#include "study/histogram.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace batch {

struct ReportSettings
{
    bool trace = false;       // every improvement on standard error
    bool progressBar = false; // a bar on standard error, a terminal
    std::string decimalSeparator = ".";
    std::int64_t trials = 0; // how many the whole report is to have
    bool sweep = false;      // rows and figures of several point counts
    bool table = false;      // a sweep's closing figures as one table, a row per count
    experiment::Area chart;  // the distribution chart's size, for its picture
    bool histogram = false;  // each count's v kept for its histogram
};

// Everything the console writes about its runs, in the order of the trials: a CSV row per trial
// on standard output (in a sweep, after the point count); the improvements of traced trials, the
// progress bar and the closing figures of each point count on standard error. What comes in at
// once is written at once, each output in one piece; no row waits for a later trial.
class Report final : public TrialListener
{
public:
    Report(TextOutput &out, TextOutput &err, ReportSettings settings);

    void start();
    void beginCount(std::int32_t points);
    void improvementFound(std::int64_t trial, const experiment::Improvement &improvement) override;
    void trialFinished(std::int64_t trial, const experiment::TrialOutcome &outcome) override;
    // On the progress bar, or with the trace as a line of its own.
    void progressMade(std::int64_t trial, const experiment::SolveProgress &progress) override;
    void caughtUp() override;

    // The smallest and largest v, their mean and its standard error, after the point count in a
    // sweep; "-" for what no trial has given yet. With a table, the count's row waits for it.
    void showFigures();
    // The table of the counts' figures shown so far, if any, once the sweep is over.
    void showTable();
    // What the point count's run leaves behind; the next begins with beginCount.
    study::CountResult takeCount();
    // The message of the error that ended the run.
    void failure(std::string_view message);
    // The run was stopped by the signal in `trial`, which did not finish: the closing lines, after
    // the figures or the table, say so, with how far that trial had come if its solve told.
    void interrupted(int signal, std::int64_t trial);

private:
    struct TrialUnderWay
    {
        std::int64_t trial = 0;
        experiment::SolveProgress progress;
    };

    std::string shown(long double value) const;
    void writeInterruption();
    void writeOut();
    void writeErr();

    TextOutput &out_;
    TextOutput &err_;
    const ReportSettings settings_;
    Progress progress_;
    std::int64_t trialsDone_ = 0;
    study::CountResult count_;
    std::optional<study::VSample> sample_; // the count's v, for its histogram
    std::vector<CountFigures> tableRows_;
    std::int64_t improvementOfTrial_ = 0; // the number of the last improvement traced in its trial
    std::int64_t tracedTrial_ = 0;
    std::optional<TrialUnderWay> underWay_; // as its solve last told
    std::string interruption_;              // the closing lines of an interrupted run
    std::string pendingOut_;
    std::string pendingErr_;
};

} // namespace batch
