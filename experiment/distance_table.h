#pragma once

// The trial's distances worked out once, for the search.

#include "extended_sum.h"
#include "point_set.h"
#include "run_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace experiment {

// The trial's distances, computed once: their double parts in a table of their own, which is all
// that the estimates read, and the rest beside it for the exact sums. Rows are as long as the
// trial needs, and only those rows are written.
class DistanceTable
{
public:
    explicit DistanceTable(const RunState &state)
        : stride_(state.NumPunts + 1)
    {
        for (std::int32_t a = 1; a <= state.NumPunts; ++a) {
            for (std::int32_t b = 1; b <= state.NumPunts; ++b) {
                const SplitExtended split(
                    experiment::distance(state.Punts[a], state.Punts[b], state.geometry));
                high_[index(a, b)] = split.high;
                low_[index(a, b)] = split.low;
            }
        }
    }

    DistanceTable(const DistanceTable &) = delete;
    DistanceTable &operator=(const DistanceTable &) = delete;

    // row(a)[b] is the double part of distance(a, b).
    const double *row(std::int32_t a) const { return &high_[index(a, 0)]; }
    long double value(std::int32_t a, std::int32_t b) const
    {
        return static_cast<long double>(high_[index(a, b)]) + low_[index(a, b)];
    }
    SplitExtended split(std::int32_t a, std::int32_t b) const
    {
        return SplitExtended(high_[index(a, b)], low_[index(a, b)]);
    }

private:
    std::size_t index(std::int32_t a, std::int32_t b) const
    {
        return static_cast<std::size_t>(a * stride_ + b);
    }

    // The search takes trials of up to MaxPunts points; only the exact method goes further.
    static constexpr std::size_t capacity = (MaxPunts + 1) * (MaxPunts + 1);

    const std::int32_t stride_;
    // Left uninitialised on purpose: a trial writes (NumPunts + 1)^2 entries and reads no other.
    std::array<double, capacity> high_;
    std::array<double, capacity> low_;
};

} // namespace experiment
