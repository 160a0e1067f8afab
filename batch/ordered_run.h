#pragma once

// The ordered run: trials in chunks on many threads, their events told in trial order.

#include "experiment/path_finder.h"
#include "experiment/point_set.h"
#include "experiment/trial_outcome.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace batch {

// The trials of one run and how to run them.
struct RunPlan
{
    std::int32_t points = 0;     // a count that the core accepts (readPointCount)
    std::int64_t firstTrial = 1; // the run starts with this trial of the sequence
    std::int32_t trials = 0;
    // The area that the trials are drawn over, and what their distances are measured on.
    experiment::Geometry geometry;
    std::int32_t chartWidth = 0;
    std::int32_t threads = 1;
    const experiment::PathFinder *finder = nullptr;
    // Points given for a single trial, in place of drawn ones.
    std::optional<std::span<const experiment::TPunt>> givenPoints;
    bool improvements = true; // whether the listener is to hear of every improvement
};

// Told of a run's improvements and trials in the order of the trials, numbered in the whole
// sequence, on the thread that runs it, as soon as everything before them has been told.
class TrialListener
{
public:
    virtual ~TrialListener() = default;
    virtual void improvementFound(std::int64_t trial, const experiment::Improvement &improvement)
        = 0;
    virtual void trialFinished(std::int64_t trial, const experiment::TrialOutcome &outcome) = 0;
    // How far the trial that everything else waits for has come: only the latest word of a trial
    // still running is told, never one of a trial that has finished.
    virtual void progressMade(std::int64_t trial, const experiment::SolveProgress &progress) = 0;
    // Everything that was ready has been told: the moment to write it out.
    virtual void caughtUp() = 0;

protected:
    TrialListener() = default;
    TrialListener(const TrialListener &) = default;
    TrialListener &operator=(const TrialListener &) = default;
};

struct RunResult
{
    enum End { allDone, stopped, failed };
    End end = allDone;
    // What ended a failed run, in a sentence that names the trial where one was to blame.
    std::string failure;
    // The trial that a stop cut short, numbered in the whole sequence.
    std::int64_t cutShort = 0;
};

// How much the told-to-be events of trials ahead of the oldest unfinished one may take: some
// 16,000 finished trials of 1000 points (a path of 4 KB each).
inline constexpr std::size_t leadMemory = std::size_t{64} << 20;

// The reason of a run that memory ran out for.
inline constexpr std::string_view outOfMemory = "no queda memoria para seguir";

// Runs the plan's trials on its threads, each taking chunks of consecutive trials that start on a
// fresh run state whose random source stands where the trials before left it. The listener hears
// of them exactly as of one run on one thread. Threads run ahead of the oldest unfinished trial as
// far as the memory of what waits to be told allows (leadMemory), so that a slow trial holds up
// its own thread alone; once no trial is left to start, the threads join the solves still under
// way that share their work (the earliest trial's first), also when the run is one trial; a
// thread that the system can't start leaves the run to those that could. A
// stop request (the interrupt) ends the run as the window's "Parar" does: the listener has heard of
// every trial before the one that was cut short. An exception from the listener stops the run and
// is passed on once every thread has ended.
RunResult runInOrder(const RunPlan &plan, TrialListener &listener,
                     const std::atomic<int> &interrupt);

} // namespace batch
