// The search at 9 to 12 points over fixed trials: the program's search against the
// step-by-step form, in one process. "calls" is each one's calls per second; "speed_up" how many
// times faster the program's search is, from pairs of runs taken side by side.

#include "experiment/point_set.h"
#include "experiment/reference_search.h"
#include "experiment/run_state.h"
#include "experiment/search.h"
#include "quiet_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int trialsPerSize = 3;

// The first trials of the sequence at start-up, ready for their searches.
std::vector<experiment::RunState> trials(std::int32_t points)
{
    experiment::RunState state;
    QuietWindow window;
    state.NumPunts = points;
    std::vector<experiment::RunState> ready;
    for (int trial = 0; trial < trialsPerSize; ++trial) {
        makePointSet(state, window);
        formPairSum(state);
        experiment::prepareSearch(state);
        ready.push_back(state);
    }
    return ready;
}

using SearchFunction = void (*)(experiment::RunState &, experiment::Window &, std::int32_t,
                                std::int32_t, double, experiment::ImprovementObserver *);

// The program's search as the trial run calls it, on the machine's clock.
void programSearch(experiment::RunState &state, experiment::Window &window, std::int32_t level,
                   std::int32_t point, double length, experiment::ImprovementObserver *observer)
{
    experiment::BuscaCami(state, window, level, point, length, observer);
}

// Searches every trial once; returns the calls made.
std::uint64_t searchAll(SearchFunction search, const std::vector<experiment::RunState> &ready)
{
    QuietWindow window;
    std::uint64_t calls = 0;
    for (const experiment::RunState &trial : ready) {
        experiment::RunState state = trial;
        search(state, window, 1, 1, 0.0, nullptr);
        calls += state.Iteracions;
        benchmark::DoNotOptimize(state.Mida);
    }
    return calls;
}

template<auto Search>
void searchTrials(benchmark::State &run)
{
    const std::vector<experiment::RunState> ready = trials(static_cast<std::int32_t>(run.range(0)));
    std::uint64_t calls = 0;
    for (auto _ : run) {
        calls += searchAll(Search, ready);
    }
    run.counters["calls"]
        = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}

double seconds(SearchFunction search, const std::vector<experiment::RunState> &ready)
{
    const auto start = std::chrono::steady_clock::now();
    searchAll(search, ready);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The two searches one after the other on the same trials, again and again: each pair's ratio
// is taken within a few milliseconds, so that a slow spell of the machine touches both alike.
// The counter "speed_up" is the median of the pairs' ratios.
void speedUp(benchmark::State &run)
{
    const std::vector<experiment::RunState> ready = trials(static_cast<std::int32_t>(run.range(0)));
    std::vector<double> ratios;
    for (auto _ : run) {
        const double baseline = seconds(experiment::reference::BuscaCami, ready);
        const double program = seconds(programSearch, ready);
        ratios.push_back(baseline / program);
    }
    std::sort(ratios.begin(), ratios.end());
    run.counters["speed_up"] = ratios[ratios.size() / 2];
}

// Each search alone, for its calls per second.
BENCHMARK(searchTrials<experiment::reference::BuscaCami>)
    ->Name("step_by_step")
    ->DenseRange(9, 12)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(searchTrials<programSearch>)
    ->Name("program")
    ->DenseRange(9, 12)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(speedUp)->DenseRange(9, 12)->MinTime(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
