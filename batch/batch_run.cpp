#include "batch_run.h"

#include "console_window.h"
#include "report.h"

#include "experiment/errors.h"
#include "experiment/number_display.h"
#include "experiment/run_state.h"
#include "experiment/trial_run.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace batch {
namespace {

std::optional<std::int32_t> readCount(const std::string &text)
{
    try {
        return experiment::readWholeNumber(text);
    } catch (const experiment::ConvertError &) {
        return std::nullopt;
    }
}

// What a run of consecutive trials leaves behind, besides its records.
struct Segment
{
    double minV = experiment::startMinV;
    double maxV = experiment::startMaxV;
    std::optional<std::string> error;
};

// The trials from `firstTrial` on, `trials` of them (a field text), as one click of the window's
// button runs them at program start, except that the random source stands where the trials
// before `firstTrial` left it. Every trial of the sequence draws two coordinates for each of its
// points, so that spot is reached without drawing.
Segment runSegment(const Options &options, std::int64_t firstTrial, const std::string &trials,
                   const StopRequest &stop, const ConsoleWindow::TrialSink &sink)
{
    Options segment = options;
    segment.trials = trials;
    experiment::RunState state;
    state.MinV = experiment::startMinV;
    state.MaxV = experiment::startMaxV;
    const std::int32_t points
        = std::clamp(readCount(options.points).value_or(0), 0, experiment::MaxPunts);
    state.random.skip(static_cast<std::uint64_t>(firstTrial - 1) * 2 * points);
    ConsoleWindow window(segment, state, firstTrial, stop, sink);
    Segment result;
    try {
        experiment::runTrials(state, window);
        window.flush();
    } catch (const std::exception &error) {
        window.flush();
        result.error = error.what();
    }
    result.minV = state.MinV;
    result.maxV = state.MaxV;
    return result;
}

// The trials cut into chunks, each run by whichever thread is free, and reported in order as
// soon as each is done. Threads work at most `ahead` chunks beyond the one to report next, so
// that what waits in memory stays small whatever the trial count.
class ChunkedRun
{
public:
    ChunkedRun(const Options &options, std::int32_t trials, const std::atomic<bool> &interrupt)
        : options_(options)
        , trials_(trials)
        , chunkSize_(std::clamp(trials / (options.threads * 32), 1, 32))
        , chunks_(trials / chunkSize_ + (trials % chunkSize_ != 0 ? 1 : 0))
        , ahead_(options.threads * 4)
        , stop_{interrupt}
        , slots_(static_cast<std::size_t>(ahead_))
    {}

    ExitStatus run(Report &report)
    {
        std::vector<std::jthread> threads;
        for (std::int32_t i = 0; i < options_.threads; ++i) {
            threads.emplace_back([this] { work(); });
        }
        const ExitStatus status = reportInOrder(report);
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            stop_.cancel = true; // chunks still running stop at their next pump
        }
        changed_.notify_all();
        return status;
    }

private:
    struct Chunk
    {
        Segment segment;
        std::vector<TrialRecord> records;
        bool done = false;
    };

    std::int32_t chunkLength(std::int32_t chunk) const
    {
        return std::min(chunkSize_, trials_ - chunk * chunkSize_);
    }

    Chunk &slot(std::int32_t chunk) { return slots_[static_cast<std::size_t>(chunk % ahead_)]; }

    void work()
    {
        for (;;) {
            std::int32_t chunk = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] {
                    return finished_ || nextToRun_ == chunks_
                           || nextToRun_ < nextToReport_ + ahead_;
                });
                if (finished_ || nextToRun_ == chunks_) {
                    return;
                }
                chunk = nextToRun_++;
            }
            Chunk result;
            const std::int64_t first
                = std::int64_t{options_.firstTrial} + std::int64_t{chunk} * chunkSize_;
            result.segment = runSegment(
                options_, first, std::to_string(chunkLength(chunk)), stop_,
                [&result](TrialRecord &&record) { result.records.push_back(std::move(record)); });
            result.done = true;
            {
                std::lock_guard lock(mutex_);
                slot(chunk) = std::move(result);
            }
            changed_.notify_all();
        }
    }

    ExitStatus reportInOrder(Report &report)
    {
        double minV = experiment::startMinV;
        double maxV = experiment::startMaxV;
        for (std::int32_t chunk = 0; chunk < chunks_; ++chunk) {
            Chunk result;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return slot(chunk).done; });
                result = std::exchange(slot(chunk), Chunk{});
                ++nextToReport_;
            }
            changed_.notify_all();
            for (const TrialRecord &record : result.records) {
                report.add(record);
            }
            // The extremes fold as the one run folds its trials: the smaller (larger) value
            // wins, and the first of equal ones stays.
            minV = std::min(minV, result.segment.minV);
            maxV = std::max(maxV, result.segment.maxV);
            if (result.segment.error) {
                report.failure(*result.segment.error);
                return runFailed;
            }
            if (static_cast<std::int32_t>(result.records.size()) < chunkLength(chunk)) {
                break; // interrupted in this chunk
            }
        }
        report.finish(minV, maxV);
        return stop_.interrupt ? interrupted : allTrialsDone;
    }

    const Options &options_;
    const std::int32_t trials_;
    const std::int32_t chunkSize_;
    const std::int32_t chunks_;
    const std::int32_t ahead_;
    StopRequest stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int32_t nextToRun_ = 0;
    std::int32_t nextToReport_ = 0;
    bool finished_ = false;
    std::vector<Chunk> slots_;
};

} // namespace

ExitStatus runBatch(const Options &options, std::ostream &out, std::ostream &err, bool progressBar,
                    const std::atomic<bool> &interrupt)
{
    const std::optional<std::int32_t> points = readCount(options.points);
    const std::optional<std::int32_t> trials = readCount(options.trials);
    Report report(out, err, options, trials.value_or(0), progressBar);

    // Fields that fail to read, or too many points, fail on one thread as in the window.
    const bool sideBySide
        = options.threads > 1 && points && *points <= experiment::MaxPunts && trials && *trials > 1;
    if (sideBySide) {
        return ChunkedRun(options, *trials, interrupt).run(report);
    }
    const StopRequest stop{interrupt};
    const Segment segment = runSegment(options, options.firstTrial, options.trials, stop,
                                       [&report](TrialRecord &&record) { report.add(record); });
    if (segment.error) {
        report.failure(*segment.error);
        return runFailed;
    }
    report.finish(segment.minV, segment.maxV);
    return interrupt ? interrupted : allTrialsDone;
}

} // namespace batch
