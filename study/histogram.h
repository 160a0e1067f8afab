// The histogram of a point count's v: the values it keeps, its bin width rule and its bins.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace batch {

// The most trials of a point count whose v a histogram keeps (8 MB of doubles): beyond them it is
// the histogram of the count's first trials.
inline constexpr std::int64_t histogramTrials = 1'000'000;

// Wider bins than the rule's, where it would give more: a picture has no room for them.
inline constexpr std::int64_t mostBins = 300;

// Bins of one width side by side: bin i holds the values v with edge(i) <= v < edge(i + 1), in
// the doubles that edge() gives, so that whoever reads the edges back counts the same. The edges
// are multiples of the width where `first` is whole.
struct Bins
{
    double first = 0;
    double width = 1;
    std::vector<std::int64_t> counts;

    double edge(std::size_t i) const { return (first + static_cast<double>(i)) * width; }
};

// The bin width for sorted values: Freedman and Diaconis's 2 IQR / n^(1/3), rounded to the
// nearest 1, 2 or 5 times a power of ten so that the edges read well. Fewer than four values or
// no spread between the quartiles give Sturges's range / (log2 n + 1) instead; values that differ
// by no more than a billionth of their size (rounding) a fiftieth of their size (1 for 0); a
// width that would make more than mostBins bins the narrowest round width that does not.
double binWidth(std::span<const double> sorted);

// The values in bins of binWidth's width: edges at its multiples, or one bin centred on them
// where they have no spread. Sorts the values.
Bins binned(std::vector<double> &values);

// The v of a point count for its histogram: while the count runs, the values of its first
// histogramTrials trials as the CSV rows give them; once it has ended (close), their bins alone,
// so that a sweep holds the values of one count at a time.
class VHistogram
{
public:
    VHistogram() = default; // keeps nothing
    // Keeps values, with room for the expected number of trials.
    explicit VHistogram(std::int64_t expectedTrials);

    void add(double v);
    // Bins the values and lets them go; once.
    void close();

    // After close: the bins, and how many values they hold.
    const Bins &bins() const { return bins_; }
    std::int64_t binned() const { return binned_; }

private:
    bool keeps_ = false;
    std::vector<double> values_;
    Bins bins_;
    std::int64_t binned_ = 0;
};

} // namespace batch
