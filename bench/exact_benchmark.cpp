// The exact method on trials 1 to 50 of the program's sequence at 20, 50 and 100 points, over the
// path picture's design size, one thread: each trial is timed alone, and the counters give the
// median, the 90th percentile (nearest rank) and the slowest of the 50, in milliseconds, and the
// mean work of a trial's tree: its nodes, LP solves, cuts and priced-in columns.

#include "exact/solver.h"
#include "experiment/point_set.h"
#include "experiment/run_state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int trialCount = 50;

// Trial `trial` of `points` points as the trial run draws it, with its pair sum in Mida.
experiment::RunState drawnTrial(std::int32_t points, std::int64_t trial)
{
    experiment::RunState state;
    experiment::drawTrial(state, points, trial, experiment::Area{422, 464});
    return state;
}

// Solves the trial as the exact method does; returns the milliseconds it took, and adds its
// tree's work to `work`.
double millisecondsToSolve(const experiment::RunState &trial, exact::TreeStatistics &work)
{
    const std::span<const experiment::TPunt> points(trial.Punts.data() + 1,
                                                    static_cast<std::size_t>(trial.NumPunts));
    const auto start = std::chrono::steady_clock::now();
    const auto report = exact::solve(
        points, trial.Mida, [] { return false; }, exact::Branching::closestToHalf);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(report);
    work.nodes += report->statistics.nodes;
    work.lpSolves += report->statistics.lpSolves;
    work.cuts += report->statistics.cuts;
    work.columns += report->statistics.columns;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void trials1To50(benchmark::State &run)
{
    const auto points = static_cast<std::int32_t>(run.range(0));
    std::vector<experiment::RunState> trials;
    for (int t = 1; t <= trialCount; ++t) {
        trials.push_back(drawnTrial(points, t));
    }
    std::vector<double> times;
    exact::TreeStatistics work;
    for (auto _ : run) {
        times.clear();
        work = {};
        for (const experiment::RunState &trial : trials) {
            times.push_back(millisecondsToSolve(trial, work));
        }
    }
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    run.counters["median_ms"] = (times[middle - 1] + times[middle]) / 2;
    run.counters["p90_ms"] = times[static_cast<std::size_t>(std::ceil(0.9 * trialCount)) - 1];
    run.counters["slowest_ms"] = times.back();
    run.counters["nodes"] = static_cast<double>(work.nodes) / trialCount;
    run.counters["lp_solves"] = static_cast<double>(work.lpSolves) / trialCount;
    run.counters["cuts"] = static_cast<double>(work.cuts) / trialCount;
    run.counters["columns"] = static_cast<double>(work.columns) / trialCount;
}

BENCHMARK(trials1To50)->Arg(20)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
