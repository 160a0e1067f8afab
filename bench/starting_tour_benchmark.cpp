// The exact method's starting tour on the program's trials of 100, 200, 500 and 1000 points over
// the path picture's design size: how far above the shortest tour it ends (mean and worst, in
// per cent) and how long it takes (median and slowest, in milliseconds), one thread. At 100
// points the shortest tour is the exact method's; above, the best of long chained Lin–Kernighan
// runs, listed below (`vornesa-tour-bench --references` lists them again).

#include "exact/distances.h"
#include "exact/lin_kernighan.h"
#include "exact/locations.h"
#include "exact/neighbours.h"
#include "exact/solver.h"
#include "exact/starting_tour.h"
#include "experiment/point_set.h"
#include "experiment/run_state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

namespace {

// As many as the branch and cut hands the starting tour.
constexpr std::int32_t candidateNeighbours = 10;

// For trials 1 to 10, the best of chained Lin–Kernighan runs from the nearest-neighbour tour, one
// for each kick seed from 1000 on: three runs of 20000 kicks at 200 points, three of 40000 at 500
// and nine of 50000 at 1000.
const std::map<std::int32_t, std::vector<double>> bestKnownLengths = {
    {200,
     {4762.520918, 4743.155964, 4549.867200, 4721.086054, 4680.173877, 4640.024305, 4833.556699,
      4831.724047, 4666.303008, 4773.788458}},
    {500,
     {7310.157170, 7214.416050, 7250.037260, 7271.603890, 7168.253538, 7346.780219, 7222.169460,
      7406.332890, 7438.249707, 7240.929981}},
    {1000,
     {10217.248803, 10145.326568, 10127.053062, 10220.455124, 10267.264213, 10089.354015,
      10170.898363, 10001.761681, 10377.281195, 10314.306903}},
};

// The places of trial `trial` of `points` points as the trial run draws it.
std::vector<experiment::TPunt> placesOf(std::int32_t points, std::int64_t trial)
{
    experiment::RunState state;
    experiment::drawTrial(state, points, trial, experiment::Area{422, 464});
    const std::span<const experiment::TPunt> drawn(state.Punts.data() + 1,
                                                   static_cast<std::size_t>(points));
    return exact::groupCoincidentPoints(drawn).places;
}

// The exact method's shortest tour length; points of one place add nothing to it.
double shortestLength(std::int32_t points, std::int64_t trial)
{
    experiment::RunState state;
    experiment::drawTrial(state, points, trial, experiment::Area{422, 464});
    experiment::formPairSum(state);
    const std::span<const experiment::TPunt> drawn(state.Punts.data() + 1,
                                                   static_cast<std::size_t>(points));
    const auto report = exact::solve(drawn, state.Mida, [] { return false; },
                                     {exact::Branching::closestToHalf, {}, {}});
    return report->tour.length;
}

std::int32_t referenceKicks(std::int32_t points)
{
    return points == 200 ? 20000 : points == 500 ? 40000 : 50000;
}

std::uint64_t referenceRuns(std::int32_t points)
{
    return points == 1000 ? 9 : 3;
}

double referenceLength(std::int32_t points, std::int64_t trial)
{
    if (points <= experiment::MaxPunts) {
        return shortestLength(points, trial);
    }
    return bestKnownLengths.at(points).at(static_cast<std::size_t>(trial - 1));
}

std::int64_t trialsAt(std::int32_t points)
{
    return points <= experiment::MaxPunts ? 50 : 10;
}

void startingTour(benchmark::State &run)
{
    const auto points = static_cast<std::int32_t>(run.range(0));
    std::vector<double> gaps;
    std::vector<double> times;
    for (auto _ : run) {
        gaps.clear();
        times.clear();
        for (std::int64_t trial = 1; trial <= trialsAt(points); ++trial) {
            const exact::Distances distances(placesOf(points, trial));
            const auto neighbours = exact::nearestNeighbours(distances, candidateNeighbours);
            const auto start = std::chrono::steady_clock::now();
            const auto tour = exact::startingTour(distances, neighbours);
            const auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            const double shortest = referenceLength(points, trial);
            gaps.push_back(100 * (exact::tourLength(distances, tour) - shortest) / shortest);
        }
    }
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    run.counters["mean_gap_pct"] = std::accumulate(gaps.begin(), gaps.end(), 0.0) / gaps.size();
    run.counters["worst_gap_pct"] = *std::max_element(gaps.begin(), gaps.end());
    run.counters["median_ms"] = (times[middle - 1] + times[middle]) / 2;
    run.counters["slowest_ms"] = times.back();
}

BENCHMARK(startingTour)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Works the table of best-known lengths out again, in its own form (minutes at 1000 points).
void printReferences()
{
    for (const auto &[points, lengths] : bestKnownLengths) {
        std::printf("    {%d, {", points);
        for (std::int64_t trial = 1; trial <= trialsAt(points); ++trial) {
            const exact::Distances distances(placesOf(points, trial));
            const auto neighbours = exact::nearestNeighbours(distances, candidateNeighbours);
            double best = 0.0;
            for (std::uint64_t seed = 1000; seed < 1000 + referenceRuns(points); ++seed) {
                const auto tour = exact::chainedLinKernighan(
                    distances, neighbours, exact::nearestNeighbourTour(distances, 0),
                    referenceKicks(points), seed);
                const double length = exact::tourLength(distances, tour);
                best = seed == 1000 ? length : std::min(best, length);
            }
            std::printf("%s%.6f", trial == 1 ? "" : ", ", best);
            std::fflush(stdout);
        }
        std::printf("}},\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--references") == 0) {
        printReferences();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
