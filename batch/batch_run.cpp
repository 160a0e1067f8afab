#include "batch_run.h"

#include "file_output.h"
#include "ordered_run.h"
#include "report.h"

#include "exact/shortest_tour.h"
#include "experiment/errors.h"
#include "experiment/number_display.h"
#include "experiment/search.h"
#include "experiment/trial_run.h"
#include "platform/decimal_separator.h"
#include "study/chart_image.h"
#include "study/histogram_plot.h"
#include "study/merge.h"
#include "study/plot.h"
#include "study/points_file.h"
#include "study/summary.h"

#include <optional>
#include <vector>

namespace batch {
namespace {

std::optional<std::int32_t> wholeNumber(const std::string &text)
{
    try {
        return experiment::readWholeNumber(text);
    } catch (const experiment::ConvertError &) {
        return std::nullopt;
    }
}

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
            attempt([&] {
                writeChartPicture(count.chart,
                                  options.sweep.empty()
                                      ? *options.chartFile
                                      : chartFileForCount(*options.chartFile, count.points));
            });
        }
    }
    if (options.histogramFile) {
        for (const CountResult &count : counts) {
            attempt([&] {
                drawHistogram(count,
                              options.sweep.empty()
                                  ? *options.histogramFile
                                  : chartFileForCount(*options.histogramFile, count.points),
                              decimalSeparator);
            });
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
            options.sweep.size() > 1,
            {options.chartWidth, options.height},
            options.histogramFile.has_value()};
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
            messages.write("vornesa-batch: " + std::string(error.what()) + '\n');
            return wrongUsage;
        }
    }
    const std::int64_t runs = options.sweep.empty() ? 1 : std::ssize(options.sweep);
    const std::int32_t trials = options.pointsFile ? 1 : wholeNumber(options.trials).value_or(0);
    const ReportSettings settings = reportSettings(options, progressBar, runs * trials);
    Report report(out, messages, settings);
    report.start();

    RunPlan plan;
    plan.firstTrial = options.firstTrial;
    plan.area = {options.width, options.height};
    plan.chartWidth = options.chartWidth;
    plan.threads = options.threads;
    plan.finder = &finderFor(options.method);
    std::vector<std::int32_t> counts = options.sweep;
    try {
        if (options.pointsFile) {
            plan.givenPoints = given;
            counts = {static_cast<std::int32_t>(given.size())};
            plan.trials = 1;
        } else {
            // A single count is read as the window reads its fields, the point count first.
            if (counts.empty()) {
                counts = {experiment::readPointCount(options.points)};
            }
            plan.trials = experiment::readWholeNumber(options.trials);
        }
    } catch (const experiment::ConvertError &error) {
        report.failure(error.what());
        return runFailed;
    }

    std::vector<CountResult> results;
    int status = allTrialsDone;
    for (const std::int32_t points : counts) {
        plan.points = points;
        report.beginCount(points);
        RunResult result;
        try {
            result = runInOrder(plan, report, interrupt);
        } catch (const WriteError &error) {
            // The rows can't go out; the files of what was done still can.
            result = {RunResult::failed, error.what()};
        }
        if (result.end == RunResult::failed) {
            report.failure(result.failure);
            status = runFailed;
        } else {
            report.showFigures();
        }
        if (result.end == RunResult::stopped) {
            status = 128 + interrupt; // an interrupt cut the run short
        }
        results.push_back(report.takeCount());
        if (result.end != RunResult::allDone) {
            break;
        }
    }
    report.showTable();
    const int filesStatus = writeStudyFiles(options, results, settings.decimalSeparator, messages);
    return status != allTrialsDone ? status : filesStatus;
}

// The rows of chunks of one run, written as that run would have written them.
int mergeChunks(const Options &options, TextOutput &out, TextOutput &messages)
{
    MergedRun merged;
    try {
        merged = readChunks(options.mergeFiles, options.chartWidth);
    } catch (const ChunkError &error) {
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
    report.start();
    std::vector<CountResult> results;
    for (const MergedCount &count : merged.counts) {
        report.beginCount(count.points);
        for (const ChunkRow &row : count.rows) {
            report.trialFinished(row.trial, row.outcome);
        }
        report.caughtUp();
        report.showFigures();
        results.push_back(report.takeCount());
    }
    report.showTable();
    if (!merged.sweep && merged.counts.empty()) {
        report.showFigures(); // no trial at all, as a run of none shows
    }
    return writeStudyFiles(study, results, settings.decimalSeparator, messages);
}

} // namespace

int runBatch(const Options &options, TextOutput &out, TextOutput &err, bool progressBar,
             const std::atomic<int> &interrupt)
{
    BestEffortOutput messages(err);
    try {
        if (!options.mergeFiles.empty()) {
            return mergeChunks(options, out, messages);
        }
        return runStudy(options, out, messages, progressBar, interrupt);
    } catch (const WriteError &error) {
        messages.write(std::string(error.what()) + '\n');
        return runFailed;
    }
}

} // namespace batch
