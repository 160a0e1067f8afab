#pragma once

// The distribution chart's rule, and a chart that keeps its own pixels by it.

#include <cstdint>
#include <optional>
#include <vector>

namespace experiment {

// How a trial is plotted on the distribution chart: it blackens the lowest white pixel of its
// column above row 0, looking up from row height - 1, so that the trials of a column stack up from
// the bottom; a column with no white pixel there, a full one or one outside the picture, gains
// nothing. `isWhite(y)` tells whether the column's pixel in row y is white. Returns the row to
// blacken, if any.
template<typename IsWhite>
std::optional<std::int32_t> rowToBlacken(std::int32_t height, IsWhite &&isWhite)
{
    for (std::int32_t y = height - 1; y >= 1; --y) {
        if (isWhite(y)) {
            return y;
        }
    }
    return std::nullopt;
}

// The distribution chart as a picture of its own, white at first, plotted by rowToBlacken: the
// window's chart, for a front end that has no window to draw on.
class DistributionChart
{
public:
    DistributionChart(std::int32_t width, std::int32_t height);

    void plot(std::int32_t column);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    bool isBlack(std::int32_t x, std::int32_t y) const;

private:
    std::size_t index(std::int32_t x, std::int32_t y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)
               + static_cast<std::size_t>(x);
    }

    std::int32_t width_;
    std::int32_t height_;
    std::vector<bool> black_; // row by row from the top
};

} // namespace experiment
