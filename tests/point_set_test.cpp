// The random source, the point sets, the pair sum and the distance rule.

#include "fake_window.h"

#include "experiment/point_set.h"
#include "experiment/random_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using experiment::RandomSource;
using experiment::RunState;

namespace {

// The random source starts at seed 0, so its first draw is 0 whatever the range.
TEST(RandomSource, FirstDrawIsAlwaysZero)
{
    for (const std::int32_t range : {1, 2, 422, 2147483647}) {
        RandomSource random;
        EXPECT_EQ(random.draw(range), 0) << "range " << range;
    }
}

TEST(RandomSource, DrawsLieInRangeAndZeroRangeStillAdvances)
{
    RandomSource random;
    random.draw(10);
    const std::uint32_t before = random.seed();
    EXPECT_EQ(random.draw(0), 0);
    EXPECT_NE(random.seed(), before);
    EXPECT_EQ(random.seed(), before * 134775813u + 1u);
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t value = random.draw(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
    }
}

// Skipping draws lands on the seed that drawing them one by one reaches.
TEST(RandomSource, SkipMatchesDrawingOneByOne)
{
    for (const std::uint64_t count : {0ull, 1ull, 2ull, 3ull, 14ull, 1000ull, 65537ull}) {
        RandomSource drawn;
        drawn.draw(5);
        RandomSource skipped = drawn;
        for (std::uint64_t i = 0; i < count; ++i) {
            drawn.draw(1000);
        }
        skipped.skip(count);
        EXPECT_EQ(skipped.seed(), drawn.seed()) << "count " << count;
    }
    // The generator has full period 2^32.
    RandomSource full;
    full.skip(std::uint64_t{1} << 32);
    EXPECT_EQ(full.seed(), 0u);
}

struct Point
{
    std::int32_t x;
    std::int32_t y;
};

struct TrialCase
{
    std::vector<Point> points;
    const char *pairSum;
};

// The first three trials at start-up, 7 points over the picture's design size 422 x 464.
TEST(PointSet, ReplaysTheSequenceOfTheFirstThreeTrials)
{
    const TrialCase trials[] = {
        {{{0, 14}, {363, 93}, {115, 311}, {134, 75}, {157, 197}, {34, 220}, {29, 390}},
         "10020.9876"},
        {{{25, 136}, {387, 170}, {326, 152}, {294, 391}, {302, 142}, {68, 152}, {196, 114}},
         "8904.5413"},
        {{{348, 129}, {203, 69}, {368, 133}, {326, 453}, {207, 412}, {349, 9}, {59, 66}},
         "11370.8313"},
    };
    RunState state;
    FakeWindow window;
    state.NumPunts = 7;
    for (const TrialCase &trial : trials) {
        makePointSet(state, window);
        for (std::size_t i = 0; i < trial.points.size(); ++i) {
            EXPECT_EQ(state.Punts[i + 1].X, trial.points[i].x) << "point " << i + 1;
            EXPECT_EQ(state.Punts[i + 1].Y, trial.points[i].y) << "point " << i + 1;
            EXPECT_FALSE(state.Punts[i + 1].Visitat);
        }
        EXPECT_EQ(formPairSum(state), 42);
        EXPECT_EQ(experiment::formatReal(state.Mida, "."), trial.pairSum);
    }
    // Any trial of the sequence, drawn alone.
    RunState third;
    experiment::drawTrial(third, 7, 3, experiment::Area{422, 464});
    EXPECT_EQ(third.Punts[1].X, 348);
    EXPECT_EQ(third.Punts[7].Y, 66);
    EXPECT_EQ(third.Mida, state.Mida);
    EXPECT_EQ(third.MidaAux, state.Mida);
}

TEST(PointSet, FirstTrialMeanDistance)
{
    RunState state;
    FakeWindow window;
    state.NumPunts = 7;
    makePointSet(state, window);
    const std::int32_t pairs = formPairSum(state);
    EXPECT_EQ(experiment::formatReal(state.Mida / static_cast<long double>(pairs), "."),
              "238.5949");
}

// Every running length is rounded to a double after each single addition: on the first trials
// at start-up, where a sum kept at extended precision and rounded once would differ.
TEST(PointSet, PairSumRoundsToDoubleAfterEveryAddition)
{
    RunState state;
    FakeWindow window;
    state.NumPunts = 7;
    int roundingsDiffer = 0;
    for (int trial = 0; trial < 3; ++trial) {
        makePointSet(state, window);
        double stepByStep = 0.0;
        long double extended = 0.0L;
        for (int j = 1; j <= 7; ++j) {
            for (int k = 1; k <= 7; ++k) {
                if (k != j) {
                    const long double d = std::sqrt(static_cast<long double>(
                        experiment::squaredDistance(state.Punts[k], state.Punts[j])));
                    stepByStep = static_cast<double>(stepByStep + d);
                    extended += d;
                }
            }
        }
        formPairSum(state);
        EXPECT_EQ(state.Mida, stepByStep) << "trial " << trial + 1;
        roundingsDiffer += static_cast<double>(extended) != stepByStep ? 1 : 0;
    }
    EXPECT_GE(roundingsDiffer, 1) << "the trials do not tell the two roundings apart";
}

// Skipping trials leaves the random source where drawing their point sets leaves it: two draws
// a point, whatever the area.
TEST(PointSet, SkippingTrialsEqualsDrawingThem)
{
    for (const std::int32_t points : {0, 1, 7, 100}) {
        RunState drawn;
        drawn.NumPunts = points;
        for (int trial = 0; trial < 5; ++trial) {
            makePointSet(drawn, experiment::Area{422, 464});
        }
        RunState skipped;
        experiment::skipTrials(skipped.random, 5, points);
        EXPECT_EQ(skipped.random.seed(), drawn.random.seed()) << points << " points";
    }
}

// The window's area and an area given as a value draw the same points.
TEST(PointSet, AnAreaDrawsAsTheWindowOfItsSize)
{
    RunState fromWindow;
    RunState fromArea;
    FakeWindow window;
    window.width = 30;
    window.height = 7;
    fromWindow.NumPunts = fromArea.NumPunts = 9;
    makePointSet(fromWindow, window);
    makePointSet(fromArea, experiment::Area{30, 7});
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(fromArea.Punts[i].X, fromWindow.Punts[i].X);
        EXPECT_EQ(fromArea.Punts[i].Y, fromWindow.Punts[i].Y);
    }
}

TEST(PointSet, OnePointHasNoPairsAndZeroPointsDrawNothing)
{
    RunState state;
    FakeWindow window;
    state.NumPunts = 1;
    makePointSet(state, window);
    EXPECT_EQ(formPairSum(state), 0);
    EXPECT_EQ(state.Mida, 0.0);

    state.NumPunts = 0;
    const std::uint32_t seed = state.random.seed();
    makePointSet(state, window);
    EXPECT_EQ(state.random.seed(), seed);
    EXPECT_EQ(formPairSum(state), 0);
}

// A draw with range 0 is 0, and the seed advances all the same.
TEST(PointSet, ZeroWidthPutsEveryPointInColumnZero)
{
    RunState state;
    FakeWindow window;
    window.width = 0;
    state.NumPunts = 7;
    makePointSet(state, window);
    RandomSource replay;
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(state.Punts[i].X, 0);
        EXPECT_EQ(replay.draw(0), 0);
        EXPECT_EQ(state.Punts[i].Y, replay.draw(464)) << "point " << i;
    }
    EXPECT_EQ(state.random.seed(), replay.seed());
}

TEST(Distance, IsTheRootOfTheIntegerSquares)
{
    const experiment::TPunt a{3, 14, false};
    const experiment::TPunt b{0, 10, false};
    EXPECT_EQ(experiment::squaredDistance(a, b), 25);
    EXPECT_EQ(experiment::squaredDistance(b, a), 25);
    EXPECT_EQ(experiment::distance(a, b), 5.0L);
    const experiment::TPunt far{32767, 32767, false};
    const experiment::TPunt origin{0, 0, false};
    EXPECT_EQ(experiment::squaredDistance(far, origin), 2 * 32767 * 32767);
}

// A closed path's length adds its closing edge back to point 1, in the path's order, on the
// geometry it is given: round a 5 x 5 torus the rectangle's sides are the shorter way round.
TEST(ClosedPathLength, AddsTheEdgesInThePathsOrderAndTheWayBack)
{
    const std::vector<experiment::TPunt> points{{0, 0}, {3, 0}, {3, 4}, {0, 4}};
    const experiment::Geometry torus{.area = {5, 5}, .torus = true};
    struct Case
    {
        std::vector<std::int32_t> path;
        const experiment::Geometry *geometry;
        double length;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, &experiment::plane, 14.0},
        {{1, 3, 2, 4}, &experiment::plane, 18.0},
        {{1, 2}, &experiment::plane, 6.0},
        {{1, 2, 3, 4}, &torus, 6.0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(experiment::closedPathLength(points, c.path, *c.geometry), c.length);
    }
}

} // namespace
