#pragma once

#include "experiment/path_finder.h"
#include "experiment/point_set.h"
#include "experiment/trial_outcome.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace batch {

// The trials of one run and how to run them.
struct RunPlan
{
    std::int32_t points = 0;     // a count that the core accepts (readPointCount)
    std::int64_t firstTrial = 1; // the run starts with this trial of the sequence
    std::int32_t trials = 0;
    experiment::Area area;
    experiment::Geometry geometry; // what the trials' distances are measured on
    std::int32_t chartWidth = 0;
    std::int32_t threads = 1;
    const experiment::PathFinder *finder = nullptr;
    // Points given for a single trial, in place of drawn ones.
    std::optional<std::span<const experiment::TPunt>> givenPoints;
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
    std::string failure; // the message of the error that ended a failed run
};

// Runs the plan's trials on its threads, each taking chunks of consecutive trials that start on a
// fresh run state whose random source stands where the trials before left it. The listener hears
// of them exactly as of one run on one thread. A stop request (the interrupt) ends the run as the
// window's "Parar" does: the listener has heard of every trial before the one that was cut short.
// An exception from the listener stops the run and is passed on once every thread has ended.
RunResult runInOrder(const RunPlan &plan, TrialListener &listener,
                     const std::atomic<int> &interrupt);

} // namespace batch
