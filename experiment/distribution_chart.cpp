#include "distribution_chart.h"

#include <algorithm>

namespace experiment {

DistributionChart::DistributionChart(std::int32_t width, std::int32_t height)
    : height_(std::max(height, 0))
    , blackInColumn_(static_cast<std::size_t>(std::max(width, 0)), 0)
{}

void DistributionChart::plot(std::int32_t column)
{
    if (column < 0 || column >= width()) {
        return;
    }
    std::int32_t &black = blackInColumn_[static_cast<std::size_t>(column)];
    // Row 0 is never blackened: a column holds height - 1 trials.
    if (black < height_ - 1) {
        ++black;
    }
}

bool DistributionChart::isBlack(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || x >= width() || y < 1 || y >= height_) {
        return false;
    }
    return y >= height_ - blackInColumn_[static_cast<std::size_t>(x)];
}

} // namespace experiment
