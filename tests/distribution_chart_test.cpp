#include "experiment/distribution_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using experiment::DistributionChart;

namespace {

// The chart's pixels as rows of characters, '#' black and '.' white.
std::vector<std::string> rows(const DistributionChart &chart)
{
    std::vector<std::string> picture;
    for (std::int32_t y = 0; y < chart.height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < chart.width(); ++x) {
            row += chart.isBlack(x, y) ? '#' : '.';
        }
        picture.push_back(row);
    }
    return picture;
}

// Trials stack up from the bottom of their columns; row 0 stays white, so a column is full after
// height - 1 trials; columns outside the picture gain nothing.
TEST(DistributionChart, StacksEachColumnFromTheBottomUpToRowOne)
{
    DistributionChart chart(4, 4);
    for (const std::int32_t column : {1, 1, 3, 1, 1, 1, -1, 4, 1000}) {
        chart.plot(column);
    }
    EXPECT_EQ(rows(chart), (std::vector<std::string>{"....", ".#..", ".#..", ".#.#"}));
    EXPECT_FALSE(chart.isBlack(-1, 3));
    EXPECT_FALSE(chart.isBlack(1, 4));
}

// A chart of no width or height has no pixel to blacken.
TEST(DistributionChart, AnEmptyChartTakesNothing)
{
    for (const auto &[width, height] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{3, 1}}) {
        DistributionChart chart(width, height);
        EXPECT_EQ(chart.width(), width);
        EXPECT_EQ(chart.height(), height);
        chart.plot(0);
        chart.plot(1);
        for (std::int32_t x = 0; x < chart.width(); ++x) {
            for (std::int32_t y = 0; y < chart.height(); ++y) {
                EXPECT_FALSE(chart.isBlack(x, y)) << width << " x " << height;
            }
        }
    }
}

} // namespace
