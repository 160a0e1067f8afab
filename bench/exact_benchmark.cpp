// The exact method on the first trials of the program's sequence, over the path picture's design
// size, one thread: each trial is timed alone, and the counters give the median, the 90th
// percentile (nearest rank) and the slowest of them, in milliseconds, and the mean work of a
// trial's tree: its nodes, LP solves, cuts and priced-in columns, the mean gap between the root's
// bound and the shortest length and between the starting tour and it, in percent; `unsure` counts
// the trials whose path is not proven shortest (their tree left a part undecided), which should
// stay 0. Each row is a benchmark of its own (`--benchmark_filter=trials/300/`), and so are the
// sweep's ten hardest 500-point trials on 10000 x 10000 (`hard500`, with each trial's seconds,
// nodes and root gap; `hard500_root`, their roots alone) and the TSPLIB instance pr76, alone and
// with its cities in 8 fixed random orders (`pr76_relabeled`): its tree swings between some 40 and
// 85 nodes with the order, so a change is judged on both rows.

#include "exact/solver.h"
#include "experiment/point_set.h"
#include "experiment/run_state.h"
#include "platform/memory_reuse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Trial `trial` of `points` points as the trial run draws it over `area`, with its pair sum in
// Mida.
experiment::RunState drawnTrial(std::int32_t points, std::int64_t trial,
                                experiment::Area area = {422, 464})
{
    experiment::RunState state;
    experiment::drawTrial(state, points, trial, area);
    return state;
}

// The coordinates of a TSPLIB file's NODE_COORD_SECTION, with their pair sum in Mida.
experiment::RunState tsplibTrial(const std::string &fileName)
{
    std::ifstream file(fileName);
    std::string line;
    while (std::getline(file, line) && line.rfind("NODE_COORD_SECTION", 0) != 0) {
    }
    experiment::RunState state;
    std::int32_t number = 0;
    experiment::TPunt point{};
    while (std::getline(file, line) && std::istringstream(line) >> number >> point.X >> point.Y) {
        state.Punts[static_cast<std::size_t>(++state.NumPunts)] = point;
    }
    experiment::formPairSum(state);
    return state;
}

// Solves the trial as the exact method does; returns the milliseconds it took, and its tree's
// work in `tree` (`unsettled` 1 when the path is not proven shortest).
double millisecondsToSolve(const experiment::RunState &trial, exact::TreeStatistics &tree,
                           const exact::TreeSettings &settings = {})
{
    const std::span<const experiment::TPunt> points(trial.Punts.data() + 1,
                                                    static_cast<std::size_t>(trial.NumPunts));
    const auto start = std::chrono::steady_clock::now();
    const auto report = exact::solve(
        points, trial.Mida, [] { return false; }, settings);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(report);
    tree = report->statistics;
    tree.unsettled = report->tour.certain ? 0 : 1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// How far below the shortest length the root's bound stayed, and how far above it the starting
// tour started, in percent.
double rootGapPercent(const exact::TreeStatistics &tree)
{
    return tree.best > 0 ? 100 * (1 - tree.rootBound / tree.best) : 0.0;
}

double startGapPercent(const exact::TreeStatistics &tree)
{
    return tree.best > 0 ? 100 * (tree.start / tree.best - 1) : 0.0;
}

// Trial `number`'s own counters, `t36_s`, `t36_nodes` and `t36_gap_pct`. (Appended to a string
// of its own: GCC 12 warns falsely of an overlapping copy in `"t" + std::to_string(number)`.)
void countTrial(benchmark::State &run, std::int64_t number, double milliseconds,
                const exact::TreeStatistics &tree)
{
    const auto counter = [&](const char *suffix) -> benchmark::Counter & {
        std::string key = "t";
        key.append(std::to_string(number)).append(suffix);
        return run.counters[key];
    };
    counter("_s") = milliseconds / 1000;
    counter("_nodes") = static_cast<double>(tree.nodes);
    counter("_gap_pct") = rootGapPercent(tree);
}

// With `numbers` (one per trial), each trial's seconds, nodes and root gap have counters of their
// own too.
void solveEach(benchmark::State &run, const std::vector<experiment::RunState> &trials,
               std::int32_t threads = 1, std::span<const std::int64_t> numbers = {})
{
    std::vector<double> times;
    exact::TreeStatistics work;
    double rootGaps = 0.0;
    double startGaps = 0.0;
    for (auto _ : run) {
        times.clear();
        work = {};
        rootGaps = 0.0;
        startGaps = 0.0;
        for (std::size_t k = 0; k < trials.size(); ++k) {
            exact::TreeStatistics tree;
            exact::TreeSettings settings;
            settings.threads = threads;
            times.push_back(millisecondsToSolve(trials[k], tree, settings));
            work.nodes += tree.nodes;
            work.lpSolves += tree.lpSolves;
            work.cuts += tree.cuts;
            work.columns += tree.columns;
            work.unsettled += tree.unsettled;
            rootGaps += rootGapPercent(tree);
            startGaps += startGapPercent(tree);
            if (k < numbers.size()) {
                countTrial(run, numbers[k], times.back(), tree);
            }
        }
    }
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    const auto count = static_cast<double>(times.size());
    run.counters["median_ms"]
        = times.size() % 2 == 0 ? (times[middle - 1] + times[middle]) / 2 : times[middle];
    run.counters["p90_ms"] = times[static_cast<std::size_t>(std::ceil(0.9 * count)) - 1];
    run.counters["slowest_ms"] = times.back();
    run.counters["nodes"] = static_cast<double>(work.nodes) / count;
    run.counters["lp_solves"] = static_cast<double>(work.lpSolves) / count;
    run.counters["cuts"] = static_cast<double>(work.cuts) / count;
    run.counters["columns"] = static_cast<double>(work.columns) / count;
    run.counters["unsure"] = static_cast<double>(work.unsettled);
    run.counters["root_gap_pct"] = rootGaps / count;
    run.counters["start_gap_pct"] = startGaps / count;
}

// Arguments: the point count and the number of trials, from trial 1.
void trials(benchmark::State &run)
{
    const auto points = static_cast<std::int32_t>(run.range(0));
    std::vector<experiment::RunState> drawn;
    for (std::int64_t t = 1; t <= run.range(1); ++t) {
        drawn.push_back(drawnTrial(points, t));
    }
    solveEach(run, drawn);
}

// One trial on many threads that share its tree, with its tree's work and a hash of its path
// and length, to compare across the thread counts; with `rootOnly`, its root alone (the
// critical path that the threads shorten least), with the root's gap below the tour it leaves.
// Arguments: the point count, the trial and the threads.
void solveOnThreads(benchmark::State &run, bool rootOnly)
{
    const experiment::RunState trial
        = drawnTrial(static_cast<std::int32_t>(run.range(0)), run.range(1));
    const std::span<const experiment::TPunt> points(trial.Punts.data() + 1,
                                                    static_cast<std::size_t>(trial.NumPunts));
    exact::TreeSettings settings;
    settings.threads = static_cast<std::int32_t>(run.range(2));
    settings.rootOnly = rootOnly;
    std::optional<exact::SolveReport> report;
    for (auto _ : run) {
        report = exact::solve(
            points, trial.Mida, [] { return false; }, settings);
    }
    std::uint64_t hash = std::bit_cast<std::uint64_t>(report->tour.length);
    for (const std::int32_t point : report->tour.path) {
        hash = (hash ^ static_cast<std::uint64_t>(point)) * 0x100000001b3ULL;
    }
    run.counters["answer"] = static_cast<double>(hash % 1000000007);
    run.counters["unsure"] = report->tour.certain ? 0 : 1;
    run.counters["nodes"] = static_cast<double>(report->statistics.nodes);
    run.counters["lp_solves"] = static_cast<double>(report->statistics.lpSolves);
    if (rootOnly) {
        run.counters["gap_pct"] = rootGapPercent(report->statistics);
    }
}

void oneTrialOnThreads(benchmark::State &run)
{
    solveOnThreads(run, false);
}

void oneRootOnThreads(benchmark::State &run)
{
    solveOnThreads(run, true);
}

// The tail of the plane's sweep (`vornesa-batch --method exact --points 100,200,300,500
// --trials 200 --width 10000 --height 10000`, whose 500-point trial K is `--points 500
// --first-trial K --trials 1` there): trials 1-200 of 500 points on 10000 x 10000 were each
// timed once, alone on a core, stopped after 120 s and those stopped timed again up to 240 s;
// these ten took longest. With each its shortest length, which a whole tree proved.
struct HardTrial
{
    std::int64_t number;
    double shortest;
};
constexpr std::array<HardTrial, 10> hardTrials{{{36, 165507.74},
                                                {59, 166303.95},
                                                {68, 165864.18},
                                                {145, 165139.17},
                                                {147, 164354.41},
                                                {152, 163871.51},
                                                {155, 165499.32},
                                                {161, 166950.24},
                                                {164, 166498.50},
                                                {165, 167083.07}}};

std::vector<experiment::RunState> drawnHardTrials()
{
    std::vector<experiment::RunState> drawn;
    for (const HardTrial &trial : hardTrials) {
        drawn.push_back(drawnTrial(500, trial.number, {10000, 10000}));
    }
    return drawn;
}

void hard500(benchmark::State &run)
{
    std::vector<std::int64_t> numbers;
    for (const HardTrial &trial : hardTrials) {
        numbers.push_back(trial.number);
    }
    solveEach(run, drawnHardTrials(), 1, numbers);
}

// The root alone of each hard trial, for the separation's strength: each trial's seconds
// (`t36_s`) and how far its root's bound lies below the shortest length (`t36_gap_pct`), and
// their means.
void hard500Root(benchmark::State &run)
{
    const std::vector<experiment::RunState> drawn = drawnHardTrials();
    exact::TreeSettings settings;
    settings.rootOnly = true;
    double seconds = 0.0;
    double gaps = 0.0;
    for (auto _ : run) {
        seconds = 0.0;
        gaps = 0.0;
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            exact::TreeStatistics tree;
            const double milliseconds = millisecondsToSolve(drawn[k], tree, settings);
            tree.best = std::min(tree.best, hardTrials[k].shortest);
            countTrial(run, hardTrials[k].number, milliseconds, tree);
            seconds += milliseconds / 1000;
            gaps += rootGapPercent(tree);
        }
    }
    const auto count = static_cast<double>(drawn.size());
    run.counters["root_s"] = seconds / count;
    run.counters["gap_pct"] = gaps / count;
}

void pr76(benchmark::State &run)
{
    solveEach(run, {tsplibTrial(std::string(VORNESA_TEST_DATA) + "/pr76.tsp")});
}

// pr76 with its cities shuffled, `orders` times from a fixed seed: the same places, other
// labels.
void pr76Relabeled(benchmark::State &run)
{
    constexpr int orders = 8;
    const experiment::RunState original = tsplibTrial(std::string(VORNESA_TEST_DATA) + "/pr76.tsp");
    std::mt19937 draw(76);
    std::vector<experiment::RunState> relabeled(orders, original);
    for (experiment::RunState &order : relabeled) {
        // Fisher-Yates on the raw draws, which the standard fixes, unlike its distributions.
        for (std::int32_t i = order.NumPunts; i > 1; --i) {
            const auto j = static_cast<std::int32_t>(draw() % static_cast<std::uint32_t>(i)) + 1;
            std::swap(order.Punts[static_cast<std::size_t>(i)],
                      order.Punts[static_cast<std::size_t>(j)]);
        }
    }
    solveEach(run, relabeled);
}

BENCHMARK(trials)
    ->Args({20, 50})
    ->Args({50, 50})
    ->Args({100, 1000})
    ->Args({200, 20})
    ->Args({300, 10})
    ->Args({500, 1})
    ->Args({500, 5})
    ->Args({1000, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(oneTrialOnThreads)
    ->Name("one_trial")
    ->ArgNames({"points", "trial", "threads"})
    ->ArgsProduct({{1000}, {1, 2, 3}, {1, 3, 15}})
    ->ArgsProduct({{500}, {1, 2, 3, 4, 5}, {1, 4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(oneRootOnThreads)
    ->Name("one_root")
    ->ArgNames({"points", "trial", "threads"})
    ->ArgsProduct({{1000}, {1, 2, 3}, {1, 5, 15}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(hard500)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(hard500Root)->Name("hard500_root")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(pr76)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(pr76Relabeled)->Name("pr76_relabeled")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// As the console runs its trials.
int main(int argc, char **argv)
{
    platform::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
