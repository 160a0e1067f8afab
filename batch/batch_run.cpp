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
#include "study/merge.h"
#include "study/points_file.h"
#include "study/study_files.h"

#include <memory>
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

// On the torus the points of a file must lie inside the area, whose sides it joins.
void checkInsideTorus(std::span<const experiment::TPunt> points, const Options &options)
{
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (points[k].X >= options.width || points[k].Y >= options.height) {
            throw PointsFileError(*options.pointsFile + ": el punto " + std::to_string(k + 1) + " ("
                                  + std::to_string(points[k].X) + ' ' + std::to_string(points[k].Y)
                                  + ") cae fuera del toro de " + std::to_string(options.width)
                                  + " × " + std::to_string(options.height));
        }
    }
}

// The points of --points-file, on the torus inside it. Throws PointsFileError.
std::vector<experiment::TPunt> givenPointsOf(const Options &options)
{
    std::vector<experiment::TPunt> points = readPointsFile(*options.pointsFile);
    if (options.torus) {
        checkInsideTorus(points, options);
    }
    return points;
}

// The study's files, each written whole or not at all, and its temporary files removed by a
// second interrupt.
class ReplacedFiles final : public FileSink
{
public:
    void write(const std::string &fileName, std::string_view content) override
    {
        FileReplacement file(fileName);
        file.output().write(content);
        file.commit();
    }
    void temporaryCreated(const std::string &fileName) override
    {
        temporaries_.emplace_back(fileName, std::make_unique<RemovedOnInterrupt>(fileName));
    }
    void temporaryRemoved(const std::string &fileName) override
    {
        std::erase_if(temporaries_, [&](const auto &kept) { return kept.first == fileName; });
    }

private:
    std::vector<std::pair<std::string, std::unique_ptr<RemovedOnInterrupt>>> temporaries_;
};

// What a study writes beside its rows, once its runs are over: the summary, the charts and the
// plot. A failure of one is reported, and the others are still written.
int writeStudyFiles(const StudySettings &settings, std::span<const CountResult> counts,
                    TextOutput &messages, const std::atomic<int> &interrupt)
{
    // The estimate of beta closes the figures, before any file's failure.
    if (const std::optional<std::string> estimate = closingEstimate(settings, counts)) {
        messages.write(*estimate);
    }
    ReplacedFiles files;
    const StudyFilesWritten written = writeStudyFiles(settings, counts, files, interrupt);
    for (const std::string &failure : written.failures) {
        messages.write(failure + '\n');
    }
    if (written.interrupted) {
        return 128 + interrupt;
    }
    return written.failures.empty() ? allTrialsDone : runFailed;
}

StudySettings studySettings(const Options &options, Method method, bool sweep)
{
    return {options.summaryFile,
            options.chartFile,
            options.plotFile,
            method,
            sweep,
            {options.width, options.height},
            platform::userDecimalSeparator(),
            options.ratioPlotFile,
            options.torus};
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

// The runs of a study, one per point count, each from the start of the sequence (or a single
// trial over the points of a file); then the files it writes.
int runStudy(const Options &options, TextOutput &out, TextOutput &messages, bool progressBar,
             const std::atomic<int> &interrupt)
{
    std::vector<experiment::TPunt> given;
    if (options.pointsFile) {
        try {
            given = givenPointsOf(options);
        } catch (const PointsFileError &error) {
            messages.write("vornesa-batch: " + std::string(error.what()) + '\n');
            return wrongUsage;
        }
        // The file may hold up to largestTrial points; the search takes MaxPunts.
        if (options.method == Method::search && std::ssize(given) > experiment::MaxPunts) {
            messages.write("vornesa-batch: " + *options.pointsFile + ": tiene "
                           + std::to_string(given.size()) + " puntos; la búsqueda llega a "
                           + std::to_string(experiment::MaxPunts)
                           + ", --method exact va más allá\n");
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
    plan.geometry = {options.torus, options.width, options.height};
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
    const int filesStatus
        = writeStudyFiles(studySettings(options, options.method, !options.sweep.empty()), results,
                          messages, interrupt);
    return status != allTrialsDone ? status : filesStatus;
}

// The rows of chunks of one run, written as that run would have written them.
int mergeChunks(const Options &options, TextOutput &out, TextOutput &messages,
                const std::atomic<int> &interrupt)
{
    MergeSettings given{options.chartWidth,
                        {options.width, options.height},
                        {},
                        {options.torus, options.width, options.height}};
    if (options.pointsFile) {
        try {
            given.givenPoints = givenPointsOf(options);
        } catch (const PointsFileError &error) {
            messages.write("vornesa-batch: " + std::string(error.what()) + '\n');
            return wrongUsage;
        }
    }
    try {
        const MergedRun merged(options.mergeFiles, given);
        ReportSettings settings = reportSettings(options, false, 0);
        settings.sweep = merged.sweep();
        Report report(out, messages, settings);
        report.start();
        std::vector<CountResult> results;
        for (const std::int32_t points : merged.counts()) {
            report.beginCount(points);
            std::int64_t rows = 0;
            merged.forEachRow(points, [&](std::int64_t trial, const experiment::TrialOutcome &row) {
                report.trialFinished(trial, row);
                // Out in pieces, so that no count's rows wait in memory.
                if (++rows % 1024 == 0) {
                    report.caughtUp();
                }
            });
            report.caughtUp();
            report.showFigures();
            results.push_back(report.takeCount());
        }
        if (!merged.sweep() && merged.counts().empty()) {
            report.showFigures(); // no trial at all, as a run of none shows
        }
        return writeStudyFiles(studySettings(options, merged.method(), merged.sweep()), results,
                               messages, interrupt);
    } catch (const MergeError &error) {
        messages.write(std::string(error.what()) + '\n');
        return wrongUsage;
    }
}

} // namespace

int runBatch(const Options &options, TextOutput &out, TextOutput &err, bool progressBar,
             const std::atomic<int> &interrupt)
{
    BestEffortOutput messages(err);
    try {
        if (!options.mergeFiles.empty()) {
            return mergeChunks(options, out, messages, interrupt);
        }
        return runStudy(options, out, messages, progressBar, interrupt);
    } catch (const WriteError &error) {
        messages.write(std::string(error.what()) + '\n');
        return runFailed;
    }
}

} // namespace batch
