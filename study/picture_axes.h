// How the study's pictures frame what they draw and write their numbers: ranges with room round
// every point and bar, ticks at round steps or at the measured counts, one number style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace study {

// The lowest and highest values of what a picture draws along one axis.
struct Extent
{
    double low = 0;
    double high = 0;

    // An extent of one value, to be widened by what else is drawn.
    static Extent of(double value) { return {value, value}; }
    void include(double value);
    double width() const { return high - low; }
};

// The room left on each side of what is drawn, as a share of its width: a point's marker is some
// 10 px across, 5 % of an axis of 500 px is 25 px.
inline constexpr double pictureMargin = 0.05;

// The extent widened by `share` of its width on each side; one of no width by `share` of its
// value (by 1 round 0), so that a lone point lies inside too.
Extent withMargin(Extent extent, double share = pictureMargin);

// The smallest step that cuts the extent into at most `most` intervals, 1, 2 or 5 times a power
// of ten, and at least `least` (1 for an axis of whole numbers).
double tickStep(Extent extent, int most, double least = 0);

// The decimals that a tick's number needs at the step: 0 for 5, 1 for 0.5, 2 for 0.02.
int tickDecimals(double step);

// gnuplot's command for the range of an axis ("x" or "y").
std::string axisRange(std::string_view axis, Extent range);

// gnuplot's ticks of a linear axis at the multiples of the step within its range, each with the
// step's decimals (in the separator of gnuplotPreamble).
std::string linearTicks(std::string_view axis, Extent range, double step);

// An axis of point counts has a tick at each measured count when there are at most this many and
// their numbers have room (ticksFit); more read as a row of numbers.
inline constexpr std::size_t mostCountTicks = 12;

// gnuplot's ticks at the given whole values, for the measured counts of an axis.
std::string ticksAt(std::string_view axis, std::span<const std::int32_t> values);

// gnuplot's ticks at 1, 2 and 5 times the powers of ten within a logarithmic axis's range.
std::string logTicks(std::string_view axis, Extent range);

// Whether ticks at these values, from low to high, leave room for their numbers between them on
// an axis of the range, linear or logarithmic, some 800 px long.
bool ticksFit(std::span<const std::int32_t> values, Extent range, bool logarithmic);

// gnuplot's key in `rows` rows a column (one column for as many entries, two for twice as many),
// at the foot of the picture, clear of the x axis's numbers and label by a line.
std::string keyUnderTheAxes(int rows);

// A number as a picture's text writes it: the figures' rounding to four decimals, with the
// leading zero that the axes' numbers have ("0,7124" for a separator ",").
std::string pictureNumber(long double value, std::string_view decimalSeparator);

} // namespace study
