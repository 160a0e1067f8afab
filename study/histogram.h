// The histogram of a point count's v: the values it keeps, its bin width rule and its bins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace study {

// The most trials of a point count whose v a histogram keeps (8 MB of doubles): beyond them it is
// the histogram of the count's first trials.
inline constexpr std::int64_t histogramTrials = 1'000'000;

// Wider bins than the rule's, where it would give more: a picture 900 pixels wide has no room for
// them (300 bins are under 3 pixels each).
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
// by no more than a billionth of their size (rounding) get a fiftieth of their size, rounded
// alike (1 for 0); a width that would make more than mostBins bins gives way to the narrowest
// round width that does not.
double binWidth(std::span<const double> sorted);

// The values in bins of binWidth's width: edges at its multiples, or one bin centred on them
// where they have no spread. Sorts the values.
Bins binned(std::vector<double> &values);

// A point count's histogram of v: its bins and how many trials they hold.
struct VHistogram
{
    Bins bins;
    std::int64_t binned = 0;
};

// The v of a point count's first histogramTrials trials, as the CSV rows give them, for its
// histogram. A sweep's counts take their turns in the same room, taken once: freed and taken
// anew for each count, the allocator let a sweep's memory grow by what each count had used.
class VSample
{
public:
    // Room for the expected trials, at most histogramTrials.
    explicit VSample(std::int64_t expectedTrials);

    void add(double v);
    // The histogram of the values so far; the sample is empty again, with its room.
    VHistogram histogram();

private:
    std::vector<double> values_;
};

} // namespace study
