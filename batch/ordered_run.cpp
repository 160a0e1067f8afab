// Trials on many threads, told to the report in trial order, within a memory bound.

#include "ordered_run.h"

#include "console_window.h"
#include "interrupts.h"

#include "experiment/errors.h"
#include "experiment/run_state.h"
#include "experiment/spare_threads.h"
#include "experiment/trial_run.h"
#include "platform/error_text.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace batch {
namespace {

struct ImprovementEvent
{
    std::int64_t trial = 0;
    double length = 0.0;
    std::int32_t calls = 0;
    std::vector<std::int32_t> path;
};

struct TrialEvent
{
    std::int64_t trial = 0;
    experiment::TrialOutcome outcome;
};

struct FailureEvent
{
    std::string message;
};

using Event = std::variant<ImprovementEvent, TrialEvent, FailureEvent>;

struct ProgressEvent
{
    std::int64_t trial = 0;
    experiment::SolveProgress progress;
};

// What an event holds in memory while it waits to be told.
std::size_t bytesOf(const Event &event)
{
    std::size_t bytes = sizeof(Event);
    if (const auto *improvement = std::get_if<ImprovementEvent>(&event)) {
        bytes += improvement->path.capacity() * sizeof(std::int32_t);
    } else if (const auto *trial = std::get_if<TrialEvent>(&event)) {
        bytes += trial->outcome.path.capacity() * sizeof(std::int32_t);
    } else {
        bytes += std::get<FailureEvent>(event).message.capacity();
    }
    return bytes;
}

// What a chunk has told and not yet handed on, and whether it has ended.
struct Chunk
{
    std::vector<Event> events;
    std::optional<ProgressEvent> progress; // the latest of the trial under way
    bool ended = false;
    bool failedForMemory = false; // it failed, and there was no memory left to say how
};

// Why a chunk's trial could not be finished.
std::string failureOf(std::int64_t trial, std::exception_ptr error)
{
    const std::string which = "el ensayo " + std::to_string(trial);
    try {
        std::rethrow_exception(std::move(error));
    } catch (const experiment::FloatingPointError &) {
        // The only division that can fail is by the mean distance, zero when the points coincide.
        return which
               + " no tiene v: todos sus puntos caen en el mismo sitio, y la distancia media "
                 "entre ellos es 0";
    } catch (const std::bad_alloc &) {
        return std::string(outOfMemory) + ", en " + which;
    } catch (const std::exception &failure) {
        return which + " falló: " + failure.what();
    }
}

class OrderedRun
{
public:
    OrderedRun(const RunPlan &plan, const std::atomic<int> &interrupt)
        : plan_(plan)
        , chunkSize_(std::clamp(plan.trials / (plan.threads * 32), 1, 32))
        , chunks_(plan.trials / chunkSize_ + (plan.trials % chunkSize_ != 0 ? 1 : 0))
        , stop_{interrupt}
    {}

    RunResult run(TrialListener &listener)
    {
        std::vector<std::jthread> threads;
        // Ends and joins the threads however the run ends, also by the listener's exception.
        struct Ending
        {
            OrderedRun &run;
            ~Ending() { run.endAll(); }
        } ending{*this};
        if (const std::optional<std::string> failure = startThreads(threads)) {
            return {RunResult::failed, *failure};
        }
        return tellInOrder(listener);
    }

private:
    // Hands a chunk's improvements and trials to the run, numbered in the whole sequence.
    class ChunkObserver final : public experiment::TrialObserver
    {
    public:
        ChunkObserver(OrderedRun &run, std::int32_t chunk, std::int64_t firstTrial)
            : run_(run)
            , chunk_(chunk)
            , firstTrial_(firstTrial)
        {}

        void improvementFound(std::int32_t trial,
                              const experiment::Improvement &improvement) override
        {
            if (!run_.plan_.improvements) {
                return;
            }
            run_.publish(chunk_,
                         ImprovementEvent{firstTrial_ + trial - 1,
                                          improvement.length,
                                          improvement.calls,
                                          {improvement.path.begin(), improvement.path.end()}});
        }
        void progressMade(std::int32_t trial, const experiment::SolveProgress &progress) override
        {
            run_.publishProgress(chunk_, {firstTrial_ + trial - 1, progress});
        }
        void trialFinished(const experiment::TrialOutcome &outcome) override
        {
            ++finished_;
            run_.publish(chunk_, TrialEvent{firstTrial_ + outcome.trial - 1, outcome});
        }
        // The trial under way, which an error is to blame on.
        std::int64_t currentTrial() const { return firstTrial_ + finished_; }

    private:
        OrderedRun &run_;
        const std::int32_t chunk_;
        const std::int64_t firstTrial_;
        std::int32_t finished_ = 0;
    };

    // As many threads as the plan asks for and the system gives, one at the least; those that
    // find no chunk left to run are lent to the solves of the chunks still running.
    std::optional<std::string> startThreads(std::vector<std::jthread> &threads)
    {
        const InterruptsBlockedInNewThreads noInterrupts;
        const std::int32_t count = plan_.threads;
        try {
            threads.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                threads.emplace_back([this] { work(); });
            }
        } catch (const std::system_error &error) {
            if (threads.empty()) {
                return "no se pudo empezar ningún hilo: "
                       + platform::errorText(error.code().value());
            }
        } catch (const std::bad_alloc &) {
            if (threads.empty()) {
                return std::string(outOfMemory);
            }
        }
        return std::nullopt;
    }

    std::int32_t chunkLength(std::int32_t chunk) const
    {
        return std::min(chunkSize_, plan_.trials - chunk * chunkSize_);
    }

    // Chunks from head_ on have been handed out; those before it are told.
    Chunk &slot(std::int32_t chunk) { return inFlight_[static_cast<std::size_t>(chunk - head_)]; }

    void work()
    {
        for (;;) {
            std::int32_t chunk = -1;
            {
                std::unique_lock lock(mutex_);
                // Only a thread that would run ahead waits, and only while memory is short: it is
                // woken once when memory is freed, not at every chunk told.
                spaceFree_.wait(lock, [this] {
                    return finished_ || nextToRun_ == chunks_ || heldBytes_ < leadMemory;
                });
                if (finished_) {
                    return;
                }
                if (nextToRun_ < chunks_) {
                    chunk = nextToRun_++;
                    inFlight_.emplace_back();
                }
            }
            if (chunk < 0) {
                spare_.serve();
                return;
            }
            runChunk(chunk);
        }
    }

    void runChunk(std::int32_t chunk)
    {
        const std::int64_t first = plan_.firstTrial + std::int64_t{chunk} * chunkSize_;
        ChunkObserver observer(*this, chunk, first);
        try {
            experiment::RunState state;
            experiment::startUp(state);
            state.geometry = plan_.geometry;
            experiment::skipTrials(state.random, first - 1, plan_.points);
            state.spareThreads = &spare_;
            state.shareRank = chunk;
            ConsoleWindow window(state, plan_.geometry.area, plan_.chartWidth, stop_);
            if (plan_.givenPoints) {
                experiment::runTrialOver(state, window, *plan_.givenPoints, &observer,
                                         *plan_.finder);
            } else {
                experiment::runTrials(state, window, {plan_.points, chunkLength(chunk)}, &observer,
                                      *plan_.finder);
            }
        } catch (...) {
            publishFailure(chunk, std::current_exception(), observer.currentTrial());
        }
        std::lock_guard lock(mutex_);
        slot(chunk).ended = true;
        wakeListenerFor(chunk);
        if (++chunksEnded_ == chunks_) {
            spare_.close();
        }
    }

    // Only the chunk whose turn it is can have the listener waiting for it.
    void wakeListenerFor(std::int32_t chunk)
    {
        if (chunk == head_) {
            eventsReady_.notify_one();
        }
    }

    void publish(std::int32_t chunk, Event event)
    {
        const std::size_t bytes = bytesOf(event);
        std::lock_guard lock(mutex_);
        Chunk &told = slot(chunk);
        if (std::holds_alternative<TrialEvent>(event)) {
            told.progress.reset();
        }
        told.events.push_back(std::move(event));
        heldBytes_ += bytes;
        wakeListenerFor(chunk);
    }

    // A failure must be told even when memory has run out for its message.
    void publishFailure(std::int32_t chunk, std::exception_ptr error, std::int64_t trial) noexcept
    {
        try {
            publish(chunk, FailureEvent{failureOf(trial, std::move(error))});
        } catch (const std::bad_alloc &) {
            std::lock_guard lock(mutex_);
            slot(chunk).failedForMemory = true;
        }
    }

    void publishProgress(std::int32_t chunk, const ProgressEvent &progress)
    {
        std::lock_guard lock(mutex_);
        slot(chunk).progress = progress;
        wakeListenerFor(chunk);
    }

    // Waits for what the chunk has told since the last call.
    Chunk take(std::int32_t chunk)
    {
        std::unique_lock lock(mutex_);
        // The chunk may not even have been handed out yet; its first event says it has.
        eventsReady_.wait(lock, [&] {
            if (chunk >= nextToRun_) {
                return false;
            }
            const Chunk &told = slot(chunk);
            return told.ended || !told.events.empty() || told.progress;
        });
        Chunk &told = slot(chunk);
        Chunk taken{std::exchange(told.events, {}), std::exchange(told.progress, {}), told.ended,
                    told.failedForMemory};
        const bool wasShort = heldBytes_ >= leadMemory;
        for (const Event &event : taken.events) {
            heldBytes_ -= bytesOf(event);
        }
        if (taken.ended) {
            inFlight_.pop_front();
            ++head_;
        }
        if (wasShort && heldBytes_ < leadMemory) {
            spaceFree_.notify_all();
        }
        return taken;
    }

    RunResult tellInOrder(TrialListener &listener)
    {
        for (std::int32_t chunk = 0; chunk < chunks_; ++chunk) {
            std::int32_t trialsTold = 0;
            for (bool ended = false; !ended;) {
                Chunk told = take(chunk);
                ended = told.ended;
                for (Event &event : told.events) {
                    if (auto *improvement = std::get_if<ImprovementEvent>(&event)) {
                        listener.improvementFound(
                            improvement->trial,
                            {improvement->length, improvement->calls, improvement->path});
                    } else if (auto *trial = std::get_if<TrialEvent>(&event)) {
                        listener.trialFinished(trial->trial, trial->outcome);
                        ++trialsTold;
                    } else {
                        listener.caughtUp();
                        return {RunResult::failed, std::get<FailureEvent>(event).message};
                    }
                }
                if (told.failedForMemory) {
                    listener.caughtUp();
                    return {RunResult::failed, std::string(outOfMemory)};
                }
                if (told.progress) {
                    listener.progressMade(told.progress->trial, told.progress->progress);
                }
                listener.caughtUp();
            }
            if (trialsTold < chunkLength(chunk)) {
                return {RunResult::stopped,
                        {},
                        plan_.firstTrial + std::int64_t{chunk} * chunkSize_ + trialsTold};
            }
        }
        return {};
    }

    // Chunks still running stop at their next pump; threads waiting for their turn end.
    void endAll()
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        stop_.cancel = true;
        spaceFree_.notify_all();
        spare_.close();
    }

    const RunPlan &plan_;
    const std::int32_t chunkSize_;
    const std::int32_t chunks_;
    StopRequest stop_;
    std::mutex mutex_;
    std::condition_variable eventsReady_; // the listener waits on it
    std::condition_variable spaceFree_;   // threads that would run ahead wait on it
    std::int32_t nextToRun_ = 0;
    std::int32_t head_ = 0;      // the chunk whose events the listener hears now
    std::deque<Chunk> inFlight_; // chunks head_ .. nextToRun_ - 1
    std::size_t heldBytes_ = 0;  // what their events take
    bool finished_ = false;
    std::int32_t chunksEnded_ = 0;
    experiment::SpareThreads spare_; // the threads with no chunk left to run
};

} // namespace

RunResult runInOrder(const RunPlan &plan, TrialListener &listener,
                     const std::atomic<int> &interrupt)
{
    if (plan.trials <= 0) {
        return {};
    }
    return OrderedRun(plan, interrupt).run(listener);
}

} // namespace batch
