// The distribution chart's rule and the chart that keeps its pixels.

#include "experiment/distribution_chart.h"

#include <gtest/gtest.h>

#include <optional>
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

// Outside the picture, on any side, no pixel is black, however full the columns next to its
// edges are: the pixel right of a row's last is not the next row's first.
TEST(DistributionChart, NothingOutsideIsBlack)
{
    DistributionChart chart(3, 4);
    for (const std::int32_t column : {0, 0, 0, 2, 2, 2}) {
        chart.plot(column);
    }
    EXPECT_EQ(rows(chart), (std::vector<std::string>{"...", "#.#", "#.#", "#.#"}));
    for (std::int32_t y = -1; y <= chart.height(); ++y) {
        EXPECT_FALSE(chart.isBlack(-1, y)) << y;
        EXPECT_FALSE(chart.isBlack(chart.width(), y)) << y;
    }
    for (std::int32_t x = -1; x <= chart.width(); ++x) {
        EXPECT_FALSE(chart.isBlack(x, -1)) << x;
        EXPECT_FALSE(chart.isBlack(x, chart.height())) << x;
    }
}

// The rule looks up its column from the bottom row and takes the first white pixel above row 0,
// whatever lies below it.
TEST(RowToBlacken, TakesTheLowestWhitePixelAboveRowZero)
{
    struct Case
    {
        std::string column; // from row 0 down, '#' black and '.' white
        std::optional<std::int32_t> row;
    };
    const Case cases[] = {
        {"....", 3},
        {"...#", 2},
        {".#.#", 2},
        {".###", std::nullopt},
        {"####", std::nullopt},
        {"#..#", 2},
        {"", std::nullopt},
        {".", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto height = static_cast<std::int32_t>(c.column.size());
        EXPECT_EQ(experiment::rowToBlacken(
                      height, [&](std::int32_t y) { return c.column[std::size_t(y)] == '.'; }),
                  c.row)
            << c.column;
    }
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
