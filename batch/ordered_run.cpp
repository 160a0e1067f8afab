#include "ordered_run.h"

#include "console_window.h"
#include "interrupts.h"

#include "experiment/run_state.h"
#include "experiment/trial_run.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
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

// What a chunk has told and not yet handed on, and whether it has ended.
struct Chunk
{
    std::vector<Event> events;
    bool ended = false;
};

class OrderedRun
{
public:
    OrderedRun(const RunPlan &plan, const std::atomic<int> &interrupt)
        : plan_(plan)
        , chunkSize_(std::clamp(plan.trials / (plan.threads * 32), 1, 32))
        , chunks_(plan.trials / chunkSize_ + (plan.trials % chunkSize_ != 0 ? 1 : 0))
        , ahead_(plan.threads * 4)
        , stop_{interrupt}
        , slots_(static_cast<std::size_t>(ahead_))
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
        {
            const InterruptsBlockedInNewThreads noInterrupts;
            const std::int32_t count = std::min(plan_.threads, chunks_);
            for (std::int32_t i = 0; i < count; ++i) {
                threads.emplace_back([this] { work(); });
            }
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
            run_.publish(chunk_,
                         ImprovementEvent{firstTrial_ + trial - 1,
                                          improvement.length,
                                          improvement.calls,
                                          {improvement.path.begin(), improvement.path.end()}});
        }
        void trialFinished(const experiment::TrialOutcome &outcome) override
        {
            run_.publish(chunk_, TrialEvent{firstTrial_ + outcome.trial - 1, outcome});
        }

    private:
        OrderedRun &run_;
        const std::int32_t chunk_;
        const std::int64_t firstTrial_;
    };

    std::int32_t chunkLength(std::int32_t chunk) const
    {
        return std::min(chunkSize_, plan_.trials - chunk * chunkSize_);
    }

    Chunk &slot(std::int32_t chunk) { return slots_[static_cast<std::size_t>(chunk % ahead_)]; }

    void work()
    {
        for (;;) {
            std::int32_t chunk = 0;
            {
                std::unique_lock lock(mutex_);
                spaceFree_.wait(lock, [this] {
                    return finished_ || nextToRun_ == chunks_ || nextToRun_ < head_ + ahead_;
                });
                if (finished_ || nextToRun_ == chunks_) {
                    return;
                }
                chunk = nextToRun_++;
            }
            runChunk(chunk);
        }
    }

    void runChunk(std::int32_t chunk)
    {
        const std::int64_t first = plan_.firstTrial + std::int64_t{chunk} * chunkSize_;
        experiment::RunState state;
        experiment::startUp(state);
        state.geometry = plan_.geometry;
        experiment::skipTrials(state.random, first - 1, plan_.points);
        ConsoleWindow window(state, plan_.area, plan_.chartWidth, stop_);
        ChunkObserver observer(*this, chunk, first);
        try {
            if (plan_.givenPoints) {
                experiment::runTrialOver(state, window, *plan_.givenPoints, &observer,
                                         *plan_.finder);
            } else {
                experiment::runTrials(state, window, {plan_.points, chunkLength(chunk)}, &observer,
                                      *plan_.finder);
            }
        } catch (const std::exception &error) {
            publish(chunk, FailureEvent{error.what()});
        }
        std::lock_guard lock(mutex_);
        slot(chunk).ended = true;
        eventsReady_.notify_all();
    }

    void publish(std::int32_t chunk, Event event)
    {
        std::lock_guard lock(mutex_);
        slot(chunk).events.push_back(std::move(event));
        // Only the chunk whose turn it is can have a listener waiting for it.
        if (chunk == head_) {
            eventsReady_.notify_all();
        }
    }

    // Waits for what the chunk has told since the last call; `ended` says whether it is done.
    std::vector<Event> take(std::int32_t chunk, bool &ended)
    {
        std::unique_lock lock(mutex_);
        Chunk &told = slot(chunk);
        eventsReady_.wait(lock, [&] { return told.ended || !told.events.empty(); });
        ended = told.ended;
        std::vector<Event> events = std::exchange(told.events, {});
        if (ended) {
            told = Chunk{};
            ++head_;
            spaceFree_.notify_all();
        }
        return events;
    }

    RunResult tellInOrder(TrialListener &listener)
    {
        for (std::int32_t chunk = 0; chunk < chunks_; ++chunk) {
            std::int32_t trialsTold = 0;
            for (bool ended = false; !ended;) {
                for (Event &event : take(chunk, ended)) {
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
                listener.caughtUp();
            }
            if (trialsTold < chunkLength(chunk)) {
                return {RunResult::stopped, {}};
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
    }

    const RunPlan &plan_;
    const std::int32_t chunkSize_;
    const std::int32_t chunks_;
    const std::int32_t ahead_;
    StopRequest stop_;
    std::mutex mutex_;
    std::condition_variable eventsReady_;
    std::condition_variable spaceFree_;
    std::int32_t nextToRun_ = 0;
    std::int32_t head_ = 0; // the chunk whose events the listener hears now
    bool finished_ = false;
    std::vector<Chunk> slots_;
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
