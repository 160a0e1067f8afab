#include "batch_run.h"

#include "chart_image.h"
#include "file_output.h"
#include "merge.h"
#include "output_files.h"
#include "ordered_run.h"
#include "plot.h"
#include "points_file.h"
#include "report.h"
#include "summary.h"

#include "exact/shortest_tour.h"
#include "experiment/search.h"
#include "experiment/trial_run.h"
#include "platform/decimal_separator.h"

#include <new>
#include <optional>
#include <vector>

namespace batch {
namespace {

const experiment::PathFinder &finderFor(Method method)
{
    return method == Method::exact ? exact::exactMethod() : experiment::exhaustiveSearch();
}

// What a study writes beside its rows, once its runs are over: the summary, the charts and the
// plot. A failure of one is reported, and the others are still written.
int writeStudyFiles(const Options &options, std::span<const CountResult> counts,
                    const std::string &decimalSeparator, TextOutput &messages)
{
    int status = allTrialsDone;
    const auto attempt = [&](auto &&write) {
        try {
            write();
        } catch (const WriteError &error) {
            messages.write(std::string(error.what()) + '\n');
            status = runFailed;
        } catch (const PlotError &error) {
            messages.write(std::string(error.what()) + '\n');
            status = runFailed;
        } catch (const std::bad_alloc &) {
            messages.write("vornesa-batch: " + std::string(outOfMemory) + '\n');
            status = runFailed;
        }
    };
    if (options.summaryFile) {
        attempt([&] {
            FileReplacement file(*options.summaryFile);
            file.output().write(summaryTable(counts, options.method));
            file.commit();
        });
    }
    if (options.chartFile) {
        for (const CountResult &count : counts) {
            attempt([&] { writeChartPicture(count.chart, chartFileOf(options, count.points)); });
        }
    }
    if (options.plotFile) {
        attempt([&] {
            drawPlot(counts, {options.width, options.height}, *options.plotFile, decimalSeparator);
        });
    }
    return status;
}

ReportSettings reportSettings(const Options &options, bool progressBar, std::int64_t trials)
{
    return {options.trace,
            progressBar,
            platform::userDecimalSeparator(),
            trials,
            !options.sweep.empty(),
            {options.chartWidth, options.height}};
}

// The run of one point count. A write that fails ends it with its message and no figures, which
// could not go out either; a trial that fails ends it with the reason and the figures of the
// trials before it.
RunResult runCount(const RunPlan &plan, Report &report, bool first,
                   const std::atomic<int> &interrupt)
{
    RunResult result;
    try {
        if (first) {
            report.start();
        }
        result = runInOrder(plan, report, interrupt);
    } catch (const WriteError &error) {
        report.failure(error.what());
        return {RunResult::failed, error.what()};
    } catch (const std::bad_alloc &) {
        result = {RunResult::failed, std::string(outOfMemory)};
    }
    if (result.end == RunResult::failed) {
        report.failure("vornesa-batch: " + result.failure);
    }
    report.showFigures();
    return result;
}

// The runs of a study, one per point count, each from the start of the sequence (or a single
// trial over the points of a file); then the files it writes.
int runStudy(const Options &options, TextOutput &out, TextOutput &messages, bool progressBar,
             const std::atomic<int> &interrupt)
{
    std::vector<experiment::TPunt> given;
    if (options.pointsFile) {
        try {
            given = readPointsFile(*options.pointsFile);
        } catch (const PointsFileError &error) {
            if (interrupt != 0) {
                return 128 + interrupt; // the interrupt cut its reading short
            }
            messages.write("vornesa-batch: " + std::string(error.what()) + '\n');
            return wrongUsage;
        }
    }
    std::vector<std::int32_t> counts = options.sweep.empty()
                                           ? std::vector<std::int32_t>{options.points}
                                           : options.sweep;
    RunPlan plan;
    plan.trials = options.trials;
    if (options.pointsFile) {
        plan.givenPoints = given;
        counts = {static_cast<std::int32_t>(given.size())};
        plan.trials = 1;
    }
    plan.firstTrial = options.firstTrial;
    plan.area = {options.width, options.height};
    plan.chartWidth = options.chartWidth;
    plan.threads = options.threads;
    plan.finder = &finderFor(options.method);
    plan.improvements = options.trace;
    const ReportSettings settings
        = reportSettings(options, progressBar, std::ssize(counts) * plan.trials);
    Report report(out, messages, settings);

    std::vector<CountResult> results;
    int status = allTrialsDone;
    for (const std::int32_t points : counts) {
        plan.points = points;
        report.beginCount(points);
        const RunResult result = runCount(plan, report, results.empty(), interrupt);
        results.push_back(report.takeCount());
        if (result.end == RunResult::failed) {
            status = runFailed;
        } else if (result.end == RunResult::stopped) {
            status = 128 + interrupt; // an interrupt cut the run short
        }
        if (result.end != RunResult::allDone) {
            break;
        }
    }
    const int filesStatus = writeStudyFiles(options, results, settings.decimalSeparator, messages);
    return status != allTrialsDone ? status : filesStatus;
}

// The rows of chunks of one run, written as that run would have written them.
int mergeChunks(const Options &options, TextOutput &out, TextOutput &messages,
                const std::atomic<int> &interrupt)
{
    MergedRun merged;
    try {
        merged = readChunks(options.mergeFiles, options.chartWidth);
    } catch (const ChunkError &error) {
        if (interrupt != 0) {
            return 128 + interrupt; // the interrupt cut its reading short
        }
        messages.write(std::string(error.what()) + '\n');
        return wrongUsage;
    }
    Options study = options;
    study.method = merged.method;
    for (const MergedCount &count : merged.counts) {
        if (merged.sweep) {
            study.sweep.push_back(count.points);
        }
    }
    ReportSettings settings = reportSettings(study, false, 0);
    settings.sweep = merged.sweep;
    Report report(out, messages, settings);
    std::vector<CountResult> results;
    int status = allTrialsDone;
    try {
        report.start();
        for (const MergedCount &count : merged.counts) {
            report.beginCount(count.points);
            for (const ChunkRow &row : count.rows) {
                report.trialFinished(row.trial, row.outcome);
            }
            report.caughtUp();
            report.showFigures();
            results.push_back(report.takeCount());
        }
        if (!merged.sweep && merged.counts.empty()) {
            report.showFigures(); // no trial at all, as a run of none shows
        }
    } catch (const WriteError &error) {
        // The rows can't go out; the files of what was read still can.
        report.failure(error.what());
        status = runFailed;
    }
    const int filesStatus = writeStudyFiles(study, results, settings.decimalSeparator, messages);
    return status != allTrialsDone ? status : filesStatus;
}

} // namespace

int runBatch(const Options &options, TextOutput &out, TextOutput &err, bool progressBar,
             const std::atomic<int> &interrupt)
{
    BestEffortOutput messages(err);
    int status = allTrialsDone;
    try {
        if (const std::optional<std::string> clash = outputClash(options)) {
            messages.write("vornesa-batch: " + *clash + '\n');
            return wrongUsage;
        }
        status = options.mergeFiles.empty()
                     ? runStudy(options, out, messages, progressBar, interrupt)
                     : mergeChunks(options, out, messages, interrupt);
    } catch (const std::bad_alloc &) {
        messages.write("vornesa-batch: " + std::string(outOfMemory) + '\n');
        return runFailed;
    }
    // The figures, or a message, that did not reach standard error.
    return status == allTrialsDone && messages.failed() ? runFailed : status;
}

} // namespace batch
