// The distribution chart that keeps its own pixels.

#include "distribution_chart.h"

#include <algorithm>

namespace experiment {

// Negative sizes become 0 before the multiplication, since a cast to size_t would make them huge.
// black_ is sized from width_ and height_, so it must stay declared after them.
DistributionChart::DistributionChart(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0))
    , height_(std::max(height, 0))
    , black_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), false)
{}

void DistributionChart::plot(std::int32_t column)
{
    // Without this test a column equal to width() would index into the next row's pixels.
    if (column < 0 || column >= width()) {
        return;
    }
    const std::optional<std::int32_t> row
        = rowToBlacken(height_, [&](std::int32_t y) { return !black_[index(column, y)]; });
    if (row) {
        black_[index(column, *row)] = true;
    }
}

bool DistributionChart::isBlack(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || x >= width() || y < 0 || y >= height()) {
        return false;
    }
    return black_[index(x, y)];
}

} // namespace experiment
