#include "batch_run.h"

#include "ordered_run.h"
#include "report.h"

#include "experiment/errors.h"
#include "experiment/number_display.h"
#include "experiment/search.h"
#include "experiment/trial_run.h"
#include "platform/decimal_separator.h"

#include <optional>

namespace batch {
namespace {

std::optional<std::int32_t> trialCount(const std::string &text)
{
    try {
        return experiment::readWholeNumber(text);
    } catch (const experiment::ConvertError &) {
        return std::nullopt;
    }
}

int endOfRun(RunResult::End end, const std::atomic<int> &interrupt)
{
    if (end == RunResult::stopped || interrupt != 0) {
        return 128 + interrupt;
    }
    return allTrialsDone;
}

// The run itself, once its report has started: the counts are read as the window reads its
// fields, the point count first.
int runReported(const Options &options, Report &report, const std::atomic<int> &interrupt)
{
    RunPlan plan;
    try {
        plan.points = experiment::readPointCount(options.points);
        plan.trials = experiment::readWholeNumber(options.trials);
    } catch (const experiment::ConvertError &error) {
        report.failure(error.what());
        return runFailed;
    }
    plan.firstTrial = options.firstTrial;
    plan.area = {options.width, options.height};
    plan.chartWidth = options.chartWidth;
    plan.threads = options.threads;
    plan.finder = &experiment::exhaustiveSearch();
    const RunResult result = runInOrder(plan, report, interrupt);
    if (result.end == RunResult::failed) {
        report.failure(result.failure);
        return runFailed;
    }
    report.finish();
    return endOfRun(result.end, interrupt);
}

} // namespace

int runBatch(const Options &options, TextOutput &out, TextOutput &err, bool progressBar,
             const std::atomic<int> &interrupt)
{
    BestEffortOutput messages(err);
    Report report(out, messages,
                  {options.trace, progressBar, platform::userDecimalSeparator(),
                   trialCount(options.trials).value_or(0)});
    try {
        report.start();
        return runReported(options, report, interrupt);
    } catch (const WriteError &error) {
        messages.write(std::string(error.what()) + '\n');
        return runFailed;
    }
}

} // namespace batch
