// The exact method on trials 1 to 50 of the program's sequence at 20, 50 and 100 points, on the
// design's area, one thread: each trial is timed alone, and the counters give the median, the
// 90th percentile (nearest rank) and the slowest of the 50, in milliseconds.

#include "exact/shortest_tour.h"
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
    state.NumPunts = points;
    experiment::skipTrials(state.random, trial - 1, points);
    experiment::makePointSet(state, experiment::Area{422, 464});
    experiment::formPairSum(state);
    return state;
}

double millisecondsToSolve(const experiment::RunState &trial)
{
    const std::span<const experiment::TPunt> points(trial.Punts.data() + 1,
                                                    static_cast<std::size_t>(trial.NumPunts));
    const auto start = std::chrono::steady_clock::now();
    const auto found = exact::shortestTour(points, trial.Mida, [] { return false; });
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(found);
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
    for (auto _ : run) {
        times.clear();
        for (const experiment::RunState &trial : trials) {
            times.push_back(millisecondsToSolve(trial));
        }
    }
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    run.counters["median_ms"] = (times[middle - 1] + times[middle]) / 2;
    run.counters["p90_ms"] = times[static_cast<std::size_t>(std::ceil(0.9 * trialCount)) - 1];
    run.counters["slowest_ms"] = times.back();
}

BENCHMARK(trials1To50)->Arg(20)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
