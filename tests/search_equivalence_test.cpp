// The fast search held to the step-by-step one, every event to the last bit.

#include "fake_window.h"

#include "experiment/keep_alive.h"
#include "experiment/point_set.h"
#include "experiment/reference_search.h"
#include "experiment/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using experiment::RunState;

namespace {

// Writes down everything the search shows and tells its observer, in order, every real to the
// last bit. It is the fast search's clock too: a still one by default, so that the keep-alive never
// finds its pump due; a hurried one moves on by the keep-alive's interval at every reading and
// writes the reading down, so that the pump is due at every look after the first.
class EventLog : public FakeWindow, public experiment::ImprovementObserver, public experiment::Clock
{
public:
    mutable std::vector<std::string> events;
    std::function<void(EventLog &)> atPump;
    const RunState *state = nullptr;
    bool hurried = false;

    time_point now() const override
    {
        if (!hurried) {
            return {};
        }
        events.emplace_back("look");
        time += experiment::KeepAlive::interval;
        return time;
    }

    template<typename... Values>
    void record(const char *format, Values... values)
    {
        char text[128];
        std::snprintf(text, sizeof text, format, values...);
        events.emplace_back(text);
    }

    void setResultLabel(experiment::ResultLabel label, const experiment::LabelValue &value) override
    {
        char text[64] = "";
        if (const auto *real = std::get_if<long double>(&value)) {
            std::snprintf(text, sizeof text, "%La", *real);
        } else if (const auto *whole = std::get_if<std::int32_t>(&value)) {
            std::snprintf(text, sizeof text, "%d", *whole);
        }
        record("label %d %s", static_cast<int>(label), text);
    }
    void drawImprovement(const RunState &drawn) override
    {
        std::string path = "draw";
        for (std::int32_t i = 1; i <= drawn.NumPunts; ++i) {
            path.append(" ").append(std::to_string(drawn.Cami[i]));
        }
        for (std::int32_t i = 1; i <= drawn.NumPunts; ++i) {
            path.append(drawn.Punts[i].Visitat ? "+" : "-");
        }
        events.push_back(path);
    }
    void runMessagePump() override
    {
        record("pump, bound %a", state->Mida);
        if (atPump) {
            atPump(*this);
        }
    }
    void pause(std::int32_t milliseconds) override { record("pause %d", milliseconds); }
    void improvementFound(const experiment::Improvement &improvement) override
    {
        std::string path;
        for (const std::int32_t point : improvement.path) {
            path.append(" ").append(std::to_string(point));
        }
        record("observed %a, %d calls,%s", improvement.length, improvement.calls, path.c_str());
    }

private:
    mutable time_point time;
};

struct Outcome
{
    std::vector<std::string> events;
    double mida;
    std::uint32_t calls;
    std::array<std::int32_t, experiment::largestTrial + 1> cami;
    std::vector<bool> visitat;
};

using SearchFunction
    = void (*)(RunState &, experiment::Window &, std::int32_t, std::int32_t, double,
               experiment::ImprovementObserver *, const experiment::Clock &);

// The step-by-step form, which reads no clock and pumps only at improvements.
void stepByStep(RunState &state, experiment::Window &window, std::int32_t level, std::int32_t point,
                double length, experiment::ImprovementObserver *observer, const experiment::Clock &)
{
    experiment::reference::BuscaCami(state, window, level, point, length, observer);
}

// How a search is run: the window's switches, the pump at which a stop is requested (0 for
// none), the clock, and where the search is entered.
struct RunSetup
{
    bool picture = true;
    bool slow = false;
    int stopAt = 0;
    bool hurried = false;
    std::int32_t level = 1;
    std::int32_t point = 1;
    double length = 0.0;
};

// Runs one search form on a copy of the state.
Outcome run(SearchFunction search, RunState state, const RunSetup &setup)
{
    EventLog window;
    window.state = &state;
    window.picture = setup.picture;
    window.slow = setup.slow;
    window.hurried = setup.hurried;
    int pumps = 0;
    window.atPump = [&](EventLog &) {
        if (++pumps == setup.stopAt) {
            state.Aturar = true;
        }
    };
    search(state, window, setup.level, setup.point, setup.length, &window, window);
    Outcome outcome{window.events, state.Mida, state.Iteracions, state.Cami, {}};
    for (std::int32_t i = 1; i <= experiment::MaxPunts; ++i) {
        outcome.visitat.push_back(state.Punts[i].Visitat);
    }
    return outcome;
}

// Runs both forms alike and holds the fast one to what the step-by-step one did.
void expectSameRun(const RunState &state, const RunSetup &setup, const std::string &what);

void expectSame(const Outcome &fast, const Outcome &reference, const std::string &what)
{
    EXPECT_EQ(fast.events, reference.events) << what;
    EXPECT_EQ(fast.mida, reference.mida) << what;
    EXPECT_EQ(fast.calls, reference.calls) << what;
    EXPECT_EQ(fast.cami, reference.cami) << what;
    EXPECT_EQ(fast.visitat, reference.visitat) << what;
}

void expectSameRun(const RunState &state, const RunSetup &setup, const std::string &what)
{
    expectSame(run(experiment::BuscaCami, state, setup), run(stepByStep, state, setup), what);
}

int improvementsOf(const Outcome &outcome)
{
    return static_cast<int>(
        std::count_if(outcome.events.begin(), outcome.events.end(),
                      [](const std::string &event) { return event.starts_with("pump"); }));
}

// The next trial of `points` from the state's random source, ready for its search.
void nextTrial(RunState &state, std::int32_t points, const FakeWindow &area)
{
    state.NumPunts = points;
    makePointSet(state, area);
    formPairSum(state);
    experiment::prepareSearch(state);
}

struct Area
{
    std::int32_t width;
    std::int32_t height;
};

// Over many random trials, of every size the search finishes quickly, on areas large and tiny
// (where points coincide and lengths tie), with and without the picture and the pause, stopped
// at every improvement or not at all: the fast search shows and leaves exactly what the
// step-by-step one does.
TEST(SearchEquivalence, MatchesTheStepByStepFormOverManyTrials)
{
    const Area areas[] = {{422, 464}, {3, 2}, {1, 1}, {2, 0}, {32768, 32768}, {9, 9}};
    RunState state;
    FakeWindow draws;
    int trials = 0;
    for (const Area area : areas) {
        draws.width = area.width;
        draws.height = area.height;
        for (std::int32_t points = 0; points <= 8; ++points) {
            for (int repeat = 0; repeat < 12; ++repeat) {
                nextTrial(state, points, draws);
                if (repeat == 0) {
                    state.Iteracions = 0xFFFFFFF0u; // wraps once
                }
                RunSetup setup;
                setup.picture = repeat % 2 == 0;
                setup.slow = repeat % 3 == 0;
                const std::string what
                    = std::to_string(points) + " points on " + std::to_string(area.width) + " x "
                      + std::to_string(area.height) + ", repeat " + std::to_string(repeat);
                const Outcome reference = run(stepByStep, state, setup);
                expectSame(run(experiment::BuscaCami, state, setup), reference, what);
                for (setup.stopAt = 1; setup.stopAt <= improvementsOf(reference); ++setup.stopAt) {
                    expectSameRun(state, setup,
                                  what + ", stopped at improvement "
                                      + std::to_string(setup.stopAt));
                }
                ++trials;
            }
        }
    }
    EXPECT_EQ(trials, 6 * 9 * 12);
}

// The sizes the benchmark measures, where most calls are taken together near the bottom of the
// search: whole trials, a stop at each of their improvements, and the call counter started so
// that it wraps at several places inside them.
TEST(SearchEquivalence, MatchesFromNineToTwelvePoints)
{
    RunState state;
    FakeWindow area;
    for (const std::int32_t points : {9, 9, 10, 10, 11, 11, 12}) {
        nextTrial(state, points, area);
        const std::string what = std::to_string(points) + " points";
        RunSetup setup;
        const Outcome reference = run(stepByStep, state, setup);
        expectSame(run(experiment::BuscaCami, state, setup), reference, what);
        for (setup.stopAt = 1; setup.stopAt <= improvementsOf(reference); ++setup.stopAt) {
            expectSameRun(state, setup,
                          what + ", stopped at improvement " + std::to_string(setup.stopAt));
        }
        for (const std::uint32_t before : {1u, 2u, 3u, 5u, 8u, 13u, 100u, 1000u}) {
            RunState wrapping = state;
            wrapping.Iteracions = 0u - reference.calls / 2 - before;
            expectSameRun(wrapping, {},
                          what + ", wrapping " + std::to_string(before) + " calls past half");
        }
    }
}

// Trials too large to finish, of every size from 13 points up: the first improvements match, up
// to a stop, on either side of the size where a set of points needs a second word.
TEST(SearchEquivalence, MatchesOnLargeTrialsUntilStopped)
{
    RunState state;
    FakeWindow area;
    for (std::int32_t points = 13; points <= experiment::MaxPunts; ++points) {
        nextTrial(state, points, area);
        RunSetup setup;
        setup.stopAt = points % 10 == 0 || (points >= 62 && points <= 66) ? 25 : 6;
        expectSameRun(state, setup, std::to_string(points) + " points");
    }
}

// A search entered below a partial path, at every level, stopped at each improvement or not at
// all, then with the stop already requested.
TEST(SearchEquivalence, MatchesFromAnyEntry)
{
    RunState state;
    FakeWindow area;
    for (const std::int32_t points : {7, 9, 11}) {
        nextTrial(state, points, area);
        // The path 1, n, n - 1, ..., entered at each of its places.
        for (std::int32_t level = 2; level <= points; ++level) {
            RunState entered = state;
            entered.Cami[1] = 1;
            RunSetup setup;
            setup.level = level;
            setup.slow = true;
            for (std::int32_t k = 2; k <= level; ++k) {
                entered.Cami[k] = points + 2 - k;
                entered.Punts[entered.Cami[k]].Visitat = true;
                setup.length = experiment::addDistance(
                    setup.length, experiment::distance(entered.Punts[entered.Cami[k - 1]],
                                                       entered.Punts[entered.Cami[k]]));
            }
            setup.point = entered.Cami[level];
            const std::string what
                = std::to_string(points) + " points entered at level " + std::to_string(level);
            const int improvements = improvementsOf(run(stepByStep, entered, setup));
            for (setup.stopAt = 0; setup.stopAt <= improvements; ++setup.stopAt) {
                expectSameRun(entered, setup,
                              what + ", stopped at improvement " + std::to_string(setup.stopAt));
            }
            setup.stopAt = 0;
            entered.Aturar = true;
            expectSameRun(entered, setup, what + ", stop already requested");
        }
    }
}

// The keep-alive's pumps between improvements: with one due at every look, what the search shows
// besides them, and what it leaves, is still what the step-by-step search does.
TEST(SearchEquivalence, KeepAlivePumpsChangeNothingElse)
{
    RunState state;
    FakeWindow area;
    nextTrial(state, 11, area);
    RunSetup hurried;
    hurried.hurried = true;
    Outcome fast = run(experiment::BuscaCami, state, hurried);
    int keepAlivePumps = 0;
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < fast.events.size(); ++i) {
        if (fast.events[i] == "look") {
            if (i + 1 < fast.events.size() && fast.events[i + 1].starts_with("pump")) {
                ++keepAlivePumps;
                ++i;
            }
            continue;
        }
        shown.push_back(fast.events[i]);
    }
    EXPECT_GT(keepAlivePumps, 5);
    fast.events = shown;
    expectSame(fast, run(stepByStep, state, hurried), "with keep-alive pumps");
}

} // namespace
