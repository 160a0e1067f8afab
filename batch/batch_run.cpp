// The console's run: the options' trials or merge, their report, the study's files and the status.

#include "batch_run.h"

#include "file_output.h"
#include "ordered_run.h"
#include "output_clash.h"
#include "report.h"

#include "exact/shortest_tour.h"
#include "experiment/search.h"
#include "experiment/trial_run.h"
#include "platform/decimal_separator.h"
#include "study/merge.h"
#include "study/points_file.h"
#include "study/study_files.h"

#include <new>
#include <optional>
#include <vector>

namespace batch {
namespace {

const experiment::PathFinder &finderFor(study::Method method)
{
    return method == study::Method::exact ? exact::exactMethod() : experiment::exhaustiveSearch();
}

// The area of --width and --height, on the torus with --torus.
experiment::Geometry geometryOf(const Options &options)
{
    return {.area = {options.width, options.height}, .torus = options.torus};
}

// On the torus the points of a file must lie inside the area, whose sides it joins.
void checkInsideTorus(std::span<const experiment::TPunt> points, const Options &options)
{
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (points[k].X >= options.width || points[k].Y >= options.height) {
            throw study::PointsFileError(*options.pointsFile + ": el punto " + std::to_string(k + 1)
                                         + " (" + std::to_string(points[k].X) + ' '
                                         + std::to_string(points[k].Y) + ") cae fuera del toro de "
                                         + std::to_string(options.width) + " × "
                                         + std::to_string(options.height));
        }
    }
}

// The points of --points-file, on the torus inside it. Throws PointsFileError.
std::vector<experiment::TPunt> givenPointsOf(const Options &options)
{
    std::vector<experiment::TPunt> points = study::readPointsFile(*options.pointsFile);
    if (options.torus) {
        checkInsideTorus(points, options);
    }
    return points;
}

// The study's files, each written as FileReplacement writes it.
class ReplacedFiles final : public study::FileSink
{
public:
    void write(const std::string &fileName, std::string_view content) override
    {
        FileReplacement file(fileName);
        file.output().write(content);
        file.commit();
    }
};

// What a study writes beside its rows, once its runs are over: the summary, the charts and the
// plot. A failure of one is reported, and the others are still written.
int writeStudyFiles(const study::StudySettings &settings,
                    std::span<const study::CountResult> counts, TextOutput &messages,
                    const std::atomic<int> &interrupt)
{
    // The estimate of beta closes the figures, before any file's failure.
    if (const std::optional<std::string> estimate = study::closingEstimate(settings, counts)) {
        messages.write(*estimate);
    }
    ReplacedFiles files;
    study::StudyFilesWritten written;
    try {
        written = study::writeStudyFiles(settings, counts, files, interrupt);
    } catch (const std::bad_alloc &) {
        written.failures.push_back("vornesa-batch: " + std::string(outOfMemory));
    }
    for (const std::string &failure : written.failures) {
        messages.write(failure + '\n');
    }
    if (written.interrupted) {
        return 128 + interrupt;
    }
    return written.failures.empty() ? allTrialsDone : runFailed;
}

study::StudySettings studySettings(const Options &options, study::Method method, bool sweep,
                                   const std::string &decimalSeparator)
{
    return {options.summaryFile,
            options.chartFile,
            options.plotFile,
            options.histogramFile,
            method,
            sweep,
            geometryOf(options),
            decimalSeparator,
            options.ratioPlotFile};
}

// A study's end, its runs over: the table of its figures, then its files; the runs' own failure
// decides the status before the files' does.
int finishStudy(Report &report, const study::StudySettings &settings,
                std::span<const study::CountResult> results, int status, TextOutput &messages,
                const std::atomic<int> &interrupt)
{
    report.showTable();
    const int filesStatus = writeStudyFiles(settings, results, messages, interrupt);
    return status != allTrialsDone ? status : filesStatus;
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

// The points of the file that the options name, or the status that reading it ended with: an
// interrupt that cut the reading short, or a file that can't be read.
std::optional<int> readGivenPoints(const Options &options, std::vector<experiment::TPunt> &points,
                                   TextOutput &messages, const std::atomic<int> &interrupt)
{
    try {
        points = givenPointsOf(options);
        return std::nullopt;
    } catch (const study::PointsFileError &error) {
        if (interrupt != 0) {
            return 128 + interrupt;
        }
        messages.write("vornesa-batch: " + std::string(error.what()) + '\n');
        return wrongUsage;
    }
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
    } else if (result.end == RunResult::stopped) {
        report.interrupted(interrupt, result.cutShort);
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
        if (const std::optional<int> status
            = readGivenPoints(options, given, messages, interrupt)) {
            return *status;
        }
        // The file may hold up to largestTrial points; the search takes MaxPunts.
        if (options.method == study::Method::search && std::ssize(given) > experiment::MaxPunts) {
            messages.write("vornesa-batch: " + *options.pointsFile + ": tiene "
                           + std::to_string(given.size()) + " puntos; la búsqueda llega a "
                           + std::to_string(experiment::MaxPunts)
                           + ", --method exact va más allá\n");
            return wrongUsage;
        }
    }
    std::vector<std::int32_t> counts
        = options.sweep.empty() ? std::vector<std::int32_t>{options.points} : options.sweep;
    RunPlan plan;
    plan.trials = options.trials;
    if (options.pointsFile) {
        plan.givenPoints = given;
        counts = {static_cast<std::int32_t>(given.size())};
        plan.trials = 1;
    }
    plan.firstTrial = options.firstTrial;
    plan.geometry = geometryOf(options);
    plan.chartWidth = options.chartWidth;
    plan.threads = options.threads;
    plan.finder = &finderFor(options.method);
    plan.improvements = options.trace;
    const ReportSettings settings
        = reportSettings(options, progressBar, std::ssize(counts) * plan.trials);
    Report report(out, messages, settings);

    std::vector<study::CountResult> results;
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
    return finishStudy(
        report,
        studySettings(options, options.method, !options.sweep.empty(), settings.decimalSeparator),
        results, status, messages, interrupt);
}

// Outputs refused before any trial, with the status of the refusal: one that would clash with
// another file of the run is wrong usage; one that can't be written fails, as the shell's ">"
// refuses it before the command runs.
std::optional<int> refusedOutputs(const Options &options, TextOutput &messages)
{
    if (const std::optional<std::string> clash = outputClash(options)) {
        messages.write("vornesa-batch: " + *clash + '\n');
        return wrongUsage;
    }
    if (const std::optional<std::string> unwritable = unwritableOutput(options)) {
        messages.write(*unwritable + '\n');
        return runFailed;
    }
    return std::nullopt;
}

// The options of a run whose sweep only its merged chunks tell: its pictures, FILE-N a count,
// must neither clash nor be unwritable either.
Options withMergedSweep(const Options &options, const study::MergedRun &merged)
{
    Options asRun = options;
    asRun.sweep = merged.counts();
    return asRun;
}

// The rows of chunks of one run, written as that run would have written them. Rows that can't
// be written stop it with their message; the study's files of what was read are still written.
int mergeChunks(const Options &options, TextOutput &out, TextOutput &messages,
                const std::atomic<int> &interrupt)
{
    study::MergeSettings given;
    given.chartWidth = options.chartWidth;
    given.geometry = geometryOf(options);
    given.verify = options.verify;
    given.stopRequested = [&interrupt] { return interrupt != 0; };
    if (options.pointsFile) {
        if (const std::optional<int> status
            = readGivenPoints(options, given.givenPoints, messages, interrupt)) {
            return *status;
        }
    }
    try {
        const study::MergedRun merged(options.mergeFiles, given);
        if (merged.sweep()) {
            if (const std::optional<int> status
                = refusedOutputs(withMergedSweep(options, merged), messages)) {
                return *status;
            }
        }
        ReportSettings settings = reportSettings(options, false, 0);
        settings.sweep = merged.sweep();
        settings.table = merged.sweep() && merged.counts().size() > 1;
        Report report(out, messages, settings);
        std::vector<study::CountResult> results;
        int status = allTrialsDone;
        try {
            report.start();
            for (const std::int32_t points : merged.counts()) {
                report.beginCount(points);
                std::int64_t rows = 0;
                merged.forEachRow(points,
                                  [&](std::int64_t trial, const experiment::TrialOutcome &row) {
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
        } catch (const WriteError &error) {
            report.failure(error.what());
            status = runFailed;
        }
        return finishStudy(
            report,
            studySettings(options, merged.method(), merged.sweep(), settings.decimalSeparator),
            results, status, messages, interrupt);
    } catch (const study::MergeError &error) {
        if (interrupt != 0) {
            return 128 + interrupt; // the interrupt cut the reading short
        }
        messages.write(std::string(error.what()) + '\n');
        return wrongUsage;
    }
}

} // namespace

int runBatch(const Options &options, TextOutput &out, TextOutput &err, bool progressBar,
             const std::atomic<int> &interrupt)
{
    BestEffortOutput messages(err);
    int status = allTrialsDone;
    try {
        if (const std::optional<int> refused = refusedOutputs(options, messages)) {
            return *refused;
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
