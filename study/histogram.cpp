// The histogram of a point count's v: the values it keeps, its bin width rule and its bins.
#include "histogram.h"

#include <algorithm>
#include <cmath>

namespace study {
namespace {

// mantissa * 10^exponent, correctly rounded: the powers of ten up to 10^22 are exact doubles.
double scaled(int mantissa, int exponent)
{
    return exponent >= 0 ? mantissa * std::pow(10.0, exponent)
                         : mantissa / std::pow(10.0, -exponent);
}

constexpr int roundMantissas[] = {1, 2, 5, 10};

// The round width (1, 2 or 5 times a power of ten) nearest to the width, on a logarithmic scale.
double roundWidth(double width)
{
    const int exponent = static_cast<int>(std::floor(std::log10(width)));
    const double mantissa = width / scaled(1, exponent);
    // The geometric means of neighbouring round mantissas: sqrt(2), sqrt(10), sqrt(50).
    const int nearest = mantissa < 1.4142135623730951   ? 1
                        : mantissa < 3.1622776601683795 ? 2
                        : mantissa < 7.0710678118654755 ? 5
                                                        : 10;
    return scaled(nearest, exponent);
}

// The narrowest round width that is at least the width.
double roundWidthAtLeast(double width)
{
    const int exponent = static_cast<int>(std::floor(std::log10(width)));
    for (const int mantissa : roundMantissas) {
        if (scaled(mantissa, exponent) >= width) {
            return scaled(mantissa, exponent);
        }
    }
    return scaled(2, exponent + 1);
}

// The quantile of sorted values by linear interpolation between order statistics (Hyndman and
// Fan's type 7, that of R and NumPy by default).
double quantile(std::span<const double> sorted, double probability)
{
    const double position = probability * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below]
           + (position - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

// Values that differ by no more than the rounding of their arithmetic (three points give v = 3
// to a few units in the last place) are one value to a histogram.
bool withoutSpread(std::span<const double> sorted)
{
    const double size = std::max(std::abs(sorted.front()), std::abs(sorted.back()));
    return sorted.back() - sorted.front() <= size * 1e-9;
}

} // namespace

double binWidth(std::span<const double> sorted)
{
    if (sorted.empty()) {
        return 1;
    }
    if (withoutSpread(sorted)) {
        return sorted.front() == 0 ? 1 : roundWidth(std::abs(sorted.front()) / 50);
    }
    const double range = sorted.back() - sorted.front();
    const auto count = static_cast<double>(sorted.size());
    const double spread = quantile(sorted, 0.75) - quantile(sorted, 0.25);
    const double rule = sorted.size() >= 4 && spread > 0
                            ? 2 * spread / std::cbrt(count)
                            : range / (std::ceil(std::log2(count)) + 1);
    const double width = roundWidth(rule);
    return range / width > static_cast<double>(mostBins)
               ? roundWidthAtLeast(range / static_cast<double>(mostBins))
               : width;
}

Bins binned(std::vector<double> &values)
{
    std::sort(values.begin(), values.end());
    Bins bins;
    bins.width = binWidth(values);
    if (values.empty()) {
        return bins;
    }
    const double lowest = values.front();
    bins.first = withoutSpread(values) ? (lowest + values.back()) / 2 / bins.width - 0.5
                                       : std::floor(lowest / bins.width);
    while (bins.edge(0) > lowest) {
        bins.first -= 1;
    }
    bins.counts.push_back(0);
    for (const double v : values) {
        while (v >= bins.edge(bins.counts.size())) {
            bins.counts.push_back(0);
        }
        ++bins.counts.back();
    }
    return bins;
}

VSample::VSample(std::int64_t expectedTrials)
{
    values_.reserve(
        static_cast<std::size_t>(std::clamp<std::int64_t>(expectedTrials, 0, histogramTrials)));
}

void VSample::add(double v)
{
    if (std::ssize(values_) < histogramTrials) {
        values_.push_back(v);
    }
}

VHistogram VSample::histogram()
{
    VHistogram histogram{binned(values_), std::ssize(values_)};
    values_.clear();
    return histogram;
}

} // namespace study
