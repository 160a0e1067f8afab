// The study's pictures' ranges, ticks and numbers, as gnuplot commands.
#include "picture_axes.h"

#include "csv.h"

#include "experiment/number_display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace study {
namespace {

// The length of a picture's axis of 900 x 600 px, less the room of the other axis's numbers, and
// the room a tick's number takes on it: some 7 px a digit in gnuplot's 12-point font, and a gap.
constexpr double axisLength = 780;
constexpr double digitWidth = 7;
constexpr double tickGap = 12;

std::string number(double value)
{
    return roundTrip(value);
}

// The value with so many decimals, as a tick's start reads (0.7, not 0.7000000000000001).
std::string fixed(double value, int decimals)
{
    char text[64];
    const auto end
        = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

std::string ticksList(std::string_view axis, const std::vector<double> &values)
{
    std::string list;
    for (const double value : values) {
        list += (list.empty() ? "" : ", ") + number(value);
    }
    return "set " + std::string(axis) + "tics (" + list + ")\n";
}

double positionOn(double value, Extent range, bool logarithmic)
{
    return logarithmic ? std::log(value / range.low) / std::log(range.high / range.low)
                       : (value - range.low) / range.width();
}

double digits(std::int32_t value)
{
    return static_cast<double>(std::to_string(value).size());
}

} // namespace

void Extent::include(double value)
{
    low = std::min(low, value);
    high = std::max(high, value);
}

Extent withMargin(Extent extent, double share)
{
    const double width = extent.width();
    const double room = width > 0         ? share * width
                        : extent.low != 0 ? share * std::fabs(extent.low)
                                          : 1;
    return {extent.low - room, extent.high + room};
}

double tickStep(Extent extent, int most, double least)
{
    const double rough = extent.width() / most;
    if (!(rough > 0) || !std::isfinite(rough)) {
        return least > 0 ? least : 1;
    }
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double multiple : {1.0, 2.0, 5.0}) {
        // A hair's tolerance, so that a rough step of exactly 0.02 is 0.02 and not 0.05.
        if (multiple * power >= rough * (1 - 1e-9)) {
            step = multiple * power;
            break;
        }
    }
    return std::max(step, least);
}

int tickDecimals(double step)
{
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
}

std::string axisRange(std::string_view axis, Extent range)
{
    return "set " + std::string(axis) + "range [" + number(range.low) + ":" + number(range.high)
           + "]\n";
}

std::string linearTicks(std::string_view axis, Extent range, double step)
{
    const std::string name(axis);
    const double first = std::ceil(range.low / step - 1e-9) * step + 0.0; // + 0.0: no "-0"
    return "set " + name + "tics " + fixed(first, tickDecimals(step)) + ", " + number(step) + ", "
           + number(range.high) + "\n" + "set format " + name + " '%."
           + std::to_string(tickDecimals(step)) + "f'\n";
}

std::string ticksAt(std::string_view axis, std::span<const std::int32_t> values)
{
    return ticksList(axis, std::vector<double>(values.begin(), values.end()));
}

std::string logTicks(std::string_view axis, Extent range)
{
    std::vector<double> ticks;
    for (double power = std::pow(10.0, std::floor(std::log10(range.low))); power <= range.high;
         power *= 10) {
        for (const double multiple : {1.0, 2.0, 5.0}) {
            const double tick = multiple * power;
            if (tick >= range.low && tick <= range.high) {
                ticks.push_back(tick);
            }
        }
    }
    if (ticks.size() < 3) {
        // A range within a decade or two: round multiples, as on a linear axis.
        const double step = tickStep(range, 6, 1);
        ticks.clear();
        for (double tick = std::ceil(range.low / step) * step; tick <= range.high; tick += step) {
            ticks.push_back(tick);
        }
    }
    return ticksList(axis, ticks);
}

bool ticksFit(std::span<const std::int32_t> values, Extent range, bool logarithmic)
{
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double apart = (positionOn(values[i], range, logarithmic)
                              - positionOn(values[i - 1], range, logarithmic))
                             * axisLength;
        if (apart < (digits(values[i]) + digits(values[i - 1])) / 2 * digitWidth + tickGap) {
            return false;
        }
    }
    return true;
}

std::string keyUnderTheAxes(int rows)
{
    // In lines of text: the axis's numbers and label take three, a line apart from the key, whose
    // rows are 1.2 lines apart.
    const double bottom = 4 + 1.2 * rows;
    return "set key at screen 0.5, screen 0.015 center bottom vertical maxrows "
           + std::to_string(rows) + " Left reverse width -6\nset bmargin " + number(bottom) + "\n";
}

std::string pictureNumber(long double value, std::string_view decimalSeparator)
{
    const std::string text = experiment::formatReal(value, decimalSeparator);
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    if (text.compare(sign, decimalSeparator.size(), decimalSeparator) != 0) {
        return text;
    }
    return text.substr(0, sign) + "0" + text.substr(sign);
}

} // namespace study
