#pragma once

#include <cstdint>
#include <vector>

namespace experiment {

// The distribution chart as a picture of its own, white at first: each trial blackens the lowest
// white pixel of its column above row 0, so that the trials of a column stack up from the bottom;
// a full column, or a column outside the picture, gains nothing. It is the rule by which the
// window plots a trial on its chart, for a front end that has no window to draw on.
class DistributionChart
{
public:
    DistributionChart(std::int32_t width, std::int32_t height);

    void plot(std::int32_t column);

    std::int32_t width() const { return static_cast<std::int32_t>(blackInColumn_.size()); }
    std::int32_t height() const { return height_; }
    bool isBlack(std::int32_t x, std::int32_t y) const;

private:
    std::int32_t height_;
    std::vector<std::int32_t> blackInColumn_; // from the bottom row up
};

} // namespace experiment
