// The trial run: labels, chart, extremes, errors, stops and outcomes.

#include "fake_window.h"

#include "experiment/errors.h"
#include "experiment/search.h"
#include "experiment/trial_run.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using experiment::ResultLabel;
using experiment::RunState;
using experiment::runTrials;

namespace {

// A program just started: the extremes as start-up sets them, and a window with three trials
// of seven points, "Lento" off.
class TrialRunTest : public ::testing::Test
{
protected:
    RunState state;
    FakeWindow window;

    TrialRunTest()
    {
        experiment::startUp(state);
        window.trialText = "3      ";
    }

    std::string label(ResultLabel which) const { return window.text(which); }

    void expectIdle() const
    {
        EXPECT_FALSE(state.Processant);
        EXPECT_FALSE(state.Aturar);
        EXPECT_EQ(window.caption, "Procesar");
    }

    // Runs and returns the message of the error that ended the run.
    std::string runExpectingError()
    {
        try {
            runTrials(state, window);
        } catch (const std::exception &error) {
            return error.what();
        }
        ADD_FAILURE() << "the run ended without an error";
        return {};
    }
};

// The first three trials at start-up: v, chart columns and the extremes after them.
TEST_F(TrialRunTest, ThreeTrialsGiveTheirRatiosAndColumns)
{
    std::vector<std::string> captions;
    window.onPump = [&] { captions.push_back(window.caption); };
    runTrials(state, window);
    EXPECT_EQ(window.chartColumns, (std::vector<std::int32_t>{157, 143, 143}));
    EXPECT_EQ(label(ResultLabel::Label13), "4.6517");
    EXPECT_EQ(label(ResultLabel::Label15), "5.1335");
    EXPECT_EQ(experiment::formatReal(state.MinV, "."), "4.6517");
    EXPECT_EQ(experiment::formatReal(state.MaxV, "."), "5.1335");
    EXPECT_EQ(label(ResultLabel::Label17), "3");
    EXPECT_EQ(label(ResultLabel::Label9), "4.6807");
    EXPECT_EQ(label(ResultLabel::Label8), "11370.8313");
    EXPECT_EQ(label(ResultLabel::Label6), "1395");
    EXPECT_EQ(label(ResultLabel::Label2), "1267.2133");
    EXPECT_EQ(label(ResultLabel::Label11), experiment::formatReal(11370.8313L / 42, "."));
    for (const std::string &caption : captions) {
        EXPECT_EQ(caption, "Parar");
    }
    expectIdle();
}

// The ratio of each trial, seen when its chart pixel is plotted.
TEST_F(TrialRunTest, EachTrialShowsItsRatioBeforeItsPixel)
{
    std::vector<std::string> ratios;
    struct RatioWindow : FakeWindow
    {
        std::vector<std::string> *ratios;
        void plotChartPixel(std::int32_t column) override
        {
            ratios->push_back(text(ResultLabel::Label9));
            FakeWindow::plotChartPixel(column);
        }
    } ratioWindow;
    ratioWindow.ratios = &ratios;
    ratioWindow.trialText = "3";
    runTrials(state, ratioWindow);
    EXPECT_EQ(ratios, (std::vector<std::string>{"5.1335", "4.6517", "4.6807"}));
}

struct SmallCountCase
{
    const char *points;
    const char *ratio;
    std::int32_t column;
};

// Two points: v is 2 (the pair sum counts the only closed path twice, over 2 pairs). Three
// points: v shows as 3 (twice the perimeter over 6 pairs).
TEST_F(TrialRunTest, TwoAndThreePointsGiveFixedRatios)
{
    const SmallCountCase cases[] = {{"2  ", "2.0000", 61}, {"3  ", "3.0000", 92}};
    for (const SmallCountCase &c : cases) {
        RunState fresh;
        experiment::startUp(fresh);
        FakeWindow small;
        small.pointText = c.points;
        small.trialText = "5";
        runTrials(fresh, small);
        EXPECT_EQ(small.chartColumns, std::vector<std::int32_t>(5, c.column)) << c.points;
        EXPECT_EQ(small.text(ResultLabel::Label9), c.ratio) << c.points;
        EXPECT_EQ(small.text(ResultLabel::Label13), c.ratio) << c.points;
        EXPECT_EQ(small.text(ResultLabel::Label15), c.ratio) << c.points;
    }
}

TEST_F(TrialRunTest, ZeroTrialsOnlyFlipTheCaption)
{
    struct CaptionWindow : FakeWindow
    {
        std::vector<std::string> seen;
        void setStartButtonCaption(std::string_view text) override
        {
            seen.emplace_back(text);
            FakeWindow::setStartButtonCaption(text);
        }
    } captionWindow;
    captionWindow.trialText = "0      ";
    const std::uint32_t seed = state.random.seed();
    runTrials(state, captionWindow);
    EXPECT_EQ(captionWindow.seen, (std::vector<std::string>{"Parar", "Procesar"}));
    EXPECT_TRUE(captionWindow.labels.empty());
    EXPECT_EQ(captionWindow.pumps, 0);
    EXPECT_EQ(state.random.seed(), seed);
    EXPECT_EQ(state.MinV, 1000.0);
    expectIdle();
}

struct ArithmeticCase
{
    const char *points;
    std::int32_t width;
    std::int32_t height;
};

// Fewer than two points, or all points on one spot: v is 0 / 0. The trial's labels written
// before the division keep their values; the extremes and the chart are untouched.
TEST_F(TrialRunTest, NoDistanceEndsTheRunWithTheArithmeticError)
{
    const ArithmeticCase cases[] = {{"1  ", 422, 464}, {"0  ", 422, 464}, {"7  ", 1, 1}};
    for (const ArithmeticCase &c : cases) {
        state = RunState{};
        experiment::startUp(state);
        window = FakeWindow{};
        window.pointText = c.points;
        window.width = c.width;
        window.height = c.height;
        EXPECT_EQ(runExpectingError(), "Invalid floating point operation") << c.points;
        EXPECT_EQ(label(ResultLabel::Label17), "1");
        EXPECT_EQ(label(ResultLabel::Label8), ".0000");
        EXPECT_EQ(label(ResultLabel::Label4), "");
        EXPECT_EQ(label(ResultLabel::Label6), "1");
        EXPECT_EQ(label(ResultLabel::Label9), "-");
        EXPECT_EQ(label(ResultLabel::Label13), "-");
        EXPECT_TRUE(window.chartColumns.empty());
        EXPECT_EQ(state.MinV, 1000.0);
        EXPECT_EQ(state.MaxV, 0.0);
        expectIdle();
    }
}

// An error in a later trial keeps what the earlier trials folded in.
TEST_F(TrialRunTest, ArithmeticErrorInALaterTrialKeepsEarlierResults)
{
    window.pointText = "2";
    window.width = 2;
    window.height = 2; // the two points of the third trial fall on one spot
    window.trialText = "100";
    EXPECT_EQ(runExpectingError(), "Invalid floating point operation");
    EXPECT_EQ(window.chartColumns, (std::vector<std::int32_t>{61, 61}));
    EXPECT_EQ(label(ResultLabel::Label17), "3");
    EXPECT_EQ(label(ResultLabel::Label9), "2.0000");
    EXPECT_EQ(state.MinV, 2.0);
    EXPECT_EQ(state.MaxV, 2.0);
    expectIdle();
}

struct FieldCase
{
    const char *points;
    const char *trials;
    const char *message;
    bool captionChanged; // "Parar" was shown before the error
};

// A field that can't be read ends the run before any trial; the point field is read before
// the caption changes, the trial field after.
TEST_F(TrialRunTest, UnreadableFieldsEndTheRunBeforeAnyTrial)
{
    const FieldCase cases[] = {
        {"   ", "100    ", "'' is not a valid integer value", false},
        {"1 2", "100    ", "'1 2' is not a valid integer value", false},
        {"101", "100    ", "El número de puntos no puede ser mayor que 100", false},
        {"999", "       ", "El número de puntos no puede ser mayor que 100", false},
        {"-3 ", "100    ", "El número de puntos no puede ser negativo", false},
        {"7  ", "1 2    ", "'1 2' is not a valid integer value", true},
        {"7  ", "       ", "'' is not a valid integer value", true},
    };
    for (const FieldCase &c : cases) {
        state = RunState{};
        struct CaptionWindow : FakeWindow
        {
            bool sawParar = false;
            void setStartButtonCaption(std::string_view text) override
            {
                sawParar = sawParar || text == "Parar";
                FakeWindow::setStartButtonCaption(text);
            }
        } fields;
        fields.pointText = c.points;
        fields.trialText = c.trials;
        state.NumPunts = 4;
        try {
            runTrials(state, fields);
            ADD_FAILURE() << "no error for '" << c.points << "', '" << c.trials << "'";
        } catch (const experiment::ConvertError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(fields.sawParar, c.captionChanged) << c.message;
        EXPECT_EQ(fields.caption, "Procesar");
        EXPECT_TRUE(fields.labels.empty());
        EXPECT_EQ(state.random.seed(), 0u);
        EXPECT_EQ(state.NumPunts, c.captionChanged ? 7 : 4) << "point count taken";
        EXPECT_FALSE(state.Processant);
        EXPECT_FALSE(state.Aturar);
    }
}

TEST_F(TrialRunTest, HundredPointsAreAccepted)
{
    window.pointText = "100";
    window.trialText = "1";
    window.onPump = [&] { state.Aturar = true; }; // a full search of 100 points never ends
    runTrials(state, window);
    EXPECT_EQ(state.NumPunts, 100);
    EXPECT_EQ(label(ResultLabel::Label17), "1");
    expectIdle();
}

// A second click during a run only requests a stop; the trial being searched shows no ratio and
// adds no pixel, and the next run continues the random sequence.
TEST_F(TrialRunTest, ClickDuringARunStopsItAndTheNextRunContinues)
{
    window.trialText = "100";
    int pumpsSeen = 0;
    window.onPump = [&] {
        ++pumpsSeen;
        if (pumpsSeen == 1 + 12 + 1 + 3) { // trial 2's third improvement
            EXPECT_TRUE(state.Processant);
            runTrials(state, window);
            EXPECT_TRUE(state.Aturar);
            EXPECT_EQ(window.caption, "Parar");
        }
    };
    runTrials(state, window);
    expectIdle();
    EXPECT_EQ(window.chartColumns, (std::vector<std::int32_t>{157}));
    EXPECT_EQ(label(ResultLabel::Label17), "2");
    EXPECT_EQ(label(ResultLabel::Label9), "5.1335");
    EXPECT_EQ(label(ResultLabel::Label15), "5.1335");

    window.onPump = nullptr;
    window.trialText = "1";
    runTrials(state, window);
    // The third trial of the sequence, numbered 1 in the new run.
    EXPECT_EQ(label(ResultLabel::Label17), "1");
    EXPECT_EQ(label(ResultLabel::Label9), "4.6807");
    EXPECT_EQ(label(ResultLabel::Label13), "4.6807");
    EXPECT_EQ(label(ResultLabel::Label15), "5.1335");
    EXPECT_EQ(window.chartColumns, (std::vector<std::int32_t>{157, 143}));
}

// A stop requested in the pump just before a search: the search makes no call.
TEST_F(TrialRunTest, StopBeforeTheSearchCountsNoCall)
{
    window.onPump = [&] { state.Aturar = true; };
    runTrials(state, window);
    expectIdle();
    EXPECT_TRUE(window.improvementLengths.empty());
    EXPECT_EQ(state.Iteracions, 0u);
    EXPECT_EQ(label(ResultLabel::Label6), "-");
    EXPECT_TRUE(window.chartColumns.empty());
}

// The extremes carry over from run to run; the path list is emptied before every search.
TEST_F(TrialRunTest, ExtremesOutliveTheRun)
{
    window.trialText = "1";
    runTrials(state, window);
    EXPECT_EQ(label(ResultLabel::Label13), "5.1335");
    window.trialText = "1";
    runTrials(state, window);
    EXPECT_EQ(label(ResultLabel::Label13), "4.6517");
    EXPECT_EQ(label(ResultLabel::Label15), "5.1335");
}

TEST_F(TrialRunTest, HiddenPictureLeavesThePathListEmpty)
{
    window.picture = false;
    runTrials(state, window);
    EXPECT_EQ(label(ResultLabel::Label4), "");
    EXPECT_TRUE(window.drawnPaths.empty());
    EXPECT_EQ(window.chartColumns.size(), 3u);
}

// Keeps what a run tells its observer.
struct RecordingObserver : experiment::TrialObserver
{
    struct Seen
    {
        std::int32_t trial;
        double length;
        std::int32_t calls;
        std::vector<std::int32_t> path;
    };
    std::vector<Seen> improvements;
    std::vector<experiment::TrialOutcome> outcomes;

    void improvementFound(std::int32_t trial, const experiment::Improvement &improvement) override
    {
        improvements.push_back({trial,
                                improvement.length,
                                improvement.calls,
                                {improvement.path.begin(), improvement.path.end()}});
    }
    void trialFinished(const experiment::TrialOutcome &outcome) override
    {
        outcomes.push_back(outcome);
    }
};

void runCounted(RunState &state, FakeWindow &window, std::int32_t points, std::int32_t trials,
                RecordingObserver &observer)
{
    runTrials(state, window, {points, trials}, &observer, experiment::exhaustiveSearch());
}

// The outcome of each trial is what the window's labels show, as exact as it was computed.
TEST_F(TrialRunTest, EachFinishedTrialHasItsOutcome)
{
    RecordingObserver observer;
    runCounted(state, window, 7, 3, observer);
    ASSERT_EQ(observer.outcomes.size(), 3u);
    const experiment::TrialOutcome &first = observer.outcomes.front();
    EXPECT_EQ(first.trial, 1);
    EXPECT_EQ(experiment::formatReal(first.pairSum, "."), "10020.9876");
    EXPECT_EQ(experiment::formatReal(first.meanDistance, "."), "238.5949");
    EXPECT_EQ(experiment::formatReal(first.shortest, "."), "1224.8302");
    EXPECT_EQ(first.v, first.shortest / (first.pairSum / 42.0L));
    EXPECT_EQ(first.calls, 1687);
    EXPECT_EQ(first.improvements, 12);
    EXPECT_EQ(first.chartColumn, 157);
    EXPECT_EQ(first.path, (std::vector<std::int32_t>{1, 6, 7, 3, 5, 2, 4}));
    EXPECT_TRUE(first.certain);
    const experiment::TrialOutcome &third = observer.outcomes.back();
    EXPECT_EQ(third.trial, 3);
    EXPECT_EQ(third.calls, 1395);
    EXPECT_EQ(third.improvements, 6);
    EXPECT_EQ(third.chartColumn, 143);
    EXPECT_EQ(third.path, (std::vector<std::int32_t>{1, 3, 4, 5, 7, 2, 6}));
    EXPECT_EQ(experiment::formatReal(third.v, "."), label(ResultLabel::Label9));
    EXPECT_EQ(experiment::formatReal(third.meanDistance, "."), label(ResultLabel::Label11));
    expectIdle();
}

// Each improvement reaches the observer as it is found, with the calls that the window is shown
// for it, not those the search reaches later.
TEST_F(TrialRunTest, TheObserverHearsOfEveryImprovementAsItIsFound)
{
    RecordingObserver observer;
    std::vector<std::string> callsShown;
    std::vector<std::size_t> heardBeforePump;
    window.onPump = [&] {
        callsShown.push_back(label(ResultLabel::Label6));
        heardBeforePump.push_back(observer.improvements.size());
    };
    runCounted(state, window, 7, 1, observer);
    ASSERT_EQ(observer.improvements.size(), 12u);
    ASSERT_EQ(callsShown.size(), 13u); // the pump before the search, then one per improvement
    for (std::size_t i = 0; i < 12; ++i) {
        const RecordingObserver::Seen &seen = observer.improvements[i];
        EXPECT_EQ(seen.trial, 1);
        EXPECT_EQ(std::to_string(seen.calls), callsShown[i + 1]) << "improvement " << i + 1;
        EXPECT_EQ(seen.length, window.improvementLengths[i]);
        EXPECT_EQ(seen.path, window.drawnPaths[i]);
        EXPECT_EQ(heardBeforePump[i + 1], i + 1);
    }
    EXPECT_LT(observer.improvements.back().calls, observer.outcomes.back().calls);
    EXPECT_EQ(observer.improvements.back().path, observer.outcomes.back().path);
}

// A trial that a stop or an error cuts short has no outcome.
TEST_F(TrialRunTest, OnlyFinishedTrialsHaveOutcomes)
{
    RecordingObserver stopped;
    window.onPump = [&] {
        if (window.improvementLengths.size() == 15) { // trial 2's third improvement
            state.Aturar = true;
        }
    };
    runCounted(state, window, 7, 100, stopped);
    ASSERT_EQ(stopped.outcomes.size(), 1u);
    EXPECT_EQ(stopped.improvements.size(), 15u);

    RunState fresh;
    experiment::startUp(fresh);
    FakeWindow coinciding; // the two points of the third trial fall on one spot
    coinciding.width = 2;
    coinciding.height = 2;
    RecordingObserver failing;
    EXPECT_THROW(runCounted(fresh, coinciding, 2, 100, failing), experiment::FloatingPointError);
    ASSERT_EQ(failing.outcomes.size(), 2u);
    EXPECT_EQ(failing.outcomes[1].trial, 2);
    EXPECT_EQ(failing.outcomes[1].improvements, 0);
    EXPECT_TRUE(failing.outcomes[1].path.empty());
    EXPECT_EQ(failing.outcomes[1].v, 2.0L);
}

// A run from counts read elsewhere shows the window what a run from its fields shows.
TEST_F(TrialRunTest, ARunFromCountsIsTheRunOfTheFields)
{
    runTrials(state, window);
    RunState counted;
    experiment::startUp(counted);
    FakeWindow other;
    RecordingObserver observer;
    runCounted(counted, other, 7, 3, observer);
    EXPECT_EQ(other.labels, window.labels);
    EXPECT_EQ(other.chartColumns, window.chartColumns);
    EXPECT_EQ(other.drawnPaths, window.drawnPaths);
    EXPECT_EQ(other.caption, "Procesar");
    EXPECT_EQ(counted.random.seed(), state.random.seed());

    FakeWindow tooMany;
    try {
        runCounted(counted, tooMany, 101, 1, observer);
        ADD_FAILURE() << "101 points accepted";
    } catch (const experiment::ConvertError &error) {
        EXPECT_STREQ(error.what(), "El número de puntos no puede ser mayor que 100");
    }
    EXPECT_FALSE(counted.Processant);
}

// A finder that takes up to `most` points and finds, for any trial, a path of half the pair sum,
// without touching Mida: what the run makes of a trial is what the finder returns.
class HalfPairSumFinder final : public experiment::PathFinder
{
public:
    explicit HalfPairSumFinder(std::int32_t most)
        : most_(most)
    {}

    experiment::FoundPath find(RunState &state, experiment::Window &,
                               experiment::ImprovementObserver *) const override
    {
        return {{1}, state.Mida / 2, std::nullopt, std::nullopt, true};
    }
    std::int32_t mostPoints() const override { return most_; }

private:
    std::int32_t most_;
};

struct CountCase
{
    std::int32_t points;
    std::int32_t most; // what the finder takes
    std::string refusal;
};

// A run from counts takes from 0 points up to what its finder takes, and its trials' shortest
// lengths are what the finder found.
TEST(RunFromCounts, TakesWhatItsFinderTakes)
{
    using experiment::largestTrial;
    using experiment::MaxPunts;
    const std::string tooMany = "El número de puntos no puede ser mayor que ";
    const CountCase cases[] = {
        {MaxPunts + 1, largestTrial, ""},
        {largestTrial, largestTrial, ""},
        {largestTrial + 1, largestTrial, tooMany + std::to_string(largestTrial)},
        {MaxPunts + 1, MaxPunts, tooMany + std::to_string(MaxPunts)},
        {-1, largestTrial, "El número de puntos no puede ser negativo"},
        {std::numeric_limits<std::int32_t>::min(), MaxPunts,
         "El número de puntos no puede ser negativo"},
    };
    for (const CountCase &c : cases) {
        RunState state;
        experiment::startUp(state);
        FakeWindow window;
        RecordingObserver observer;
        const HalfPairSumFinder finder(c.most);
        try {
            runTrials(state, window, {c.points, 1}, &observer, finder);
            EXPECT_EQ(c.refusal, "") << c.points;
        } catch (const experiment::ConvertError &error) {
            EXPECT_EQ(error.what(), c.refusal) << c.points;
        }
        EXPECT_FALSE(state.Processant);
        if (!c.refusal.empty()) {
            EXPECT_TRUE(observer.outcomes.empty()) << c.points;
            continue;
        }
        ASSERT_EQ(observer.outcomes.size(), 1u) << c.points;
        const experiment::TrialOutcome &outcome = observer.outcomes.front();
        EXPECT_EQ(outcome.shortest, outcome.pairSum / 2);
        EXPECT_EQ(state.MidaAux, outcome.pairSum);
        EXPECT_EQ(outcome.v, static_cast<long double>(c.points) * (c.points - 1) / 2);
    }
}

// The chart spans v = 0 to 12: at width 369, v from 4.6 to 5.2 lands in columns 141 to 159.
TEST(ChartColumn, ScalesTwelveToTheWidthAndTruncates)
{
    EXPECT_EQ(experiment::chartColumn(4.6L, 369), 141);
    EXPECT_EQ(experiment::chartColumn(5.2L, 369), 159);
    EXPECT_EQ(experiment::chartColumn(2.0L, 369), 61);
    EXPECT_EQ(experiment::chartColumn(12.0L, 369), 369);
    EXPECT_EQ(experiment::chartColumn(5.0L, 0), 0);
    EXPECT_EQ(experiment::chartColumn(0.0L, 369), 0);
}

} // namespace
