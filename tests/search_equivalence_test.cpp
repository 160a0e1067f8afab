#include "fake_window.h"

#include "experiment/point_set.h"
#include "experiment/reference_search.h"
#include "experiment/search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using experiment::RunState;

namespace {

// Writes down everything the search shows and tells its observer, in order, every real to the
// last bit.
class EventLog : public FakeWindow, public experiment::ImprovementObserver
{
public:
    std::vector<std::string> events;
    std::function<void(EventLog &)> atPump;
    const RunState *state = nullptr;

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
};

struct Outcome
{
    std::vector<std::string> events;
    double mida;
    std::uint32_t calls;
    std::array<std::int32_t, experiment::MaxPunts + 1> cami;
    std::vector<bool> visitat;
};

using SearchFunction = void (*)(RunState &, experiment::Window &, std::int32_t, std::int32_t,
                                double, experiment::ImprovementObserver *);

// Runs one search form on a copy of the state; a stop is requested at the `stopAt`-th pump.
Outcome run(SearchFunction search, RunState state, bool picture, bool slow, int stopAt,
            std::int32_t level, std::int32_t point, double length)
{
    EventLog window;
    window.state = &state;
    window.picture = picture;
    window.slow = slow;
    int pumps = 0;
    window.atPump = [&](EventLog &) {
        if (++pumps == stopAt) {
            state.Aturar = true;
        }
    };
    search(state, window, level, point, length, &window);
    Outcome outcome{window.events, state.Mida, state.Iteracions, state.Cami, {}};
    for (std::int32_t i = 1; i <= experiment::MaxPunts; ++i) {
        outcome.visitat.push_back(state.Punts[i].Visitat);
    }
    return outcome;
}

void expectSame(const Outcome &fast, const Outcome &reference, const std::string &what)
{
    EXPECT_EQ(fast.events, reference.events) << what;
    EXPECT_EQ(fast.mida, reference.mida) << what;
    EXPECT_EQ(fast.calls, reference.calls) << what;
    EXPECT_EQ(fast.cami, reference.cami) << what;
    EXPECT_EQ(fast.visitat, reference.visitat) << what;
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
                state.NumPunts = points;
                makePointSet(state, draws);
                formPairSum(state);
                experiment::prepareSearch(state);
                if (repeat == 0) {
                    state.Iteracions = 0xFFFFFFF0u; // wraps once
                }
                const bool picture = repeat % 2 == 0;
                const bool slow = repeat % 3 == 0;
                const std::string what
                    = std::to_string(points) + " points on " + std::to_string(area.width) + " x "
                      + std::to_string(area.height) + ", repeat " + std::to_string(repeat);
                const Outcome reference
                    = run(experiment::reference::BuscaCami, state, picture, slow, 0, 1, 1, 0.0);
                expectSame(run(experiment::BuscaCami, state, picture, slow, 0, 1, 1, 0.0),
                           reference, what);
                const int improvements = static_cast<int>(std::count_if(
                    reference.events.begin(), reference.events.end(),
                    [](const std::string &event) { return event.starts_with("pump"); }));
                for (int stopAt = 1; stopAt <= improvements; ++stopAt) {
                    expectSame(run(experiment::BuscaCami, state, picture, slow, stopAt, 1, 1, 0.0),
                               run(experiment::reference::BuscaCami, state, picture, slow, stopAt,
                                   1, 1, 0.0),
                               what + ", stopped at improvement " + std::to_string(stopAt));
                }
                ++trials;
            }
        }
    }
    EXPECT_EQ(trials, 6 * 9 * 12);
}

// Larger trials, fewer of them.
TEST(SearchEquivalence, MatchesAtNineAndTenPoints)
{
    RunState state;
    FakeWindow area;
    for (const std::int32_t points : {9, 9, 10}) {
        state.NumPunts = points;
        makePointSet(state, area);
        formPairSum(state);
        experiment::prepareSearch(state);
        expectSame(run(experiment::BuscaCami, state, true, false, 0, 1, 1, 0.0),
                   run(experiment::reference::BuscaCami, state, true, false, 0, 1, 1, 0.0),
                   std::to_string(points) + " points");
    }
}

// Trials of 63 points and more, which no search finishes: the first improvements match, up to a
// stop, on either side of the size where a set of points needs a second word.
TEST(SearchEquivalence, MatchesOnLargeTrialsUntilStopped)
{
    RunState state;
    FakeWindow area;
    for (const std::int32_t points : {63, 64, 65, 100}) {
        state.NumPunts = points;
        makePointSet(state, area);
        formPairSum(state);
        experiment::prepareSearch(state);
        expectSame(run(experiment::BuscaCami, state, true, false, 25, 1, 1, 0.0),
                   run(experiment::reference::BuscaCami, state, true, false, 25, 1, 1, 0.0),
                   std::to_string(points) + " points");
    }
}

// A search entered below a partial path, and one entered with the stop already requested.
TEST(SearchEquivalence, MatchesFromAnyEntry)
{
    RunState state;
    FakeWindow area;
    state.NumPunts = 7;
    makePointSet(state, area);
    formPairSum(state);
    state.Mida = 1500.0;
    state.Cami[1] = 1;
    state.Cami[2] = 4;
    for (const std::int32_t on : {1, 4, 6}) {
        state.Punts[on].Visitat = true;
    }
    const double length = experiment::addDistance(
        experiment::addDistance(0.0, experiment::distance(state.Punts[1], state.Punts[4])),
        experiment::distance(state.Punts[4], state.Punts[6]));
    expectSame(run(experiment::BuscaCami, state, true, true, 0, 3, 6, length),
               run(experiment::reference::BuscaCami, state, true, true, 0, 3, 6, length),
               "entered at level 3");
    state.Aturar = true;
    expectSame(run(experiment::BuscaCami, state, true, true, 0, 3, 6, length),
               run(experiment::reference::BuscaCami, state, true, true, 0, 3, 6, length),
               "stop already requested");
}

} // namespace
