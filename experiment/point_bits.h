#pragma once

// The unvisited points of the search, as bits.

#include "run_state.h"

#include <bit>
#include <cstdint>

namespace experiment {

// Sets of point numbers, walked from the lowest: one word for the trials of fewer than 64 points,
// which are all that a search can finish, and two words for the largest ones. Words of their
// own, rather than an array, so that a set stays in registers.
class SmallPointSet
{
public:
    static constexpr std::int32_t capacity = 64;

    void insert(std::int32_t point) { bits_ |= std::uint64_t{1} << point; }
    SmallPointSet without(std::int32_t point) const
    {
        SmallPointSet rest = *this;
        rest.bits_ &= ~(std::uint64_t{1} << point);
        return rest;
    }
    bool empty() const { return bits_ == 0; }
    // Only for a set that is not empty.
    std::int32_t lowest() const { return std::countr_zero(bits_); }
    SmallPointSet withoutLowest() const
    {
        SmallPointSet rest = *this;
        rest.bits_ &= bits_ - 1;
        return rest;
    }

private:
    std::uint64_t bits_ = 0;
};

class LargePointSet
{
public:
    static constexpr std::int32_t capacity = 128;

    void insert(std::int32_t point)
    {
        if (point < 64) {
            low_ |= bit(point);
        } else {
            high_ |= bit(point);
        }
    }
    LargePointSet without(std::int32_t point) const
    {
        LargePointSet rest = *this;
        if (point < 64) {
            rest.low_ &= ~bit(point);
        } else {
            rest.high_ &= ~bit(point);
        }
        return rest;
    }
    bool empty() const { return (low_ | high_) == 0; }
    // Only for a set that is not empty.
    std::int32_t lowest() const
    {
        return low_ != 0 ? std::countr_zero(low_) : 64 + std::countr_zero(high_);
    }
    LargePointSet withoutLowest() const
    {
        LargePointSet rest = *this;
        if (low_ != 0) {
            rest.low_ &= low_ - 1;
        } else {
            rest.high_ &= high_ - 1;
        }
        return rest;
    }

private:
    static std::uint64_t bit(std::int32_t point) { return std::uint64_t{1} << (point & 63); }

    std::uint64_t low_ = 0;
    std::uint64_t high_ = 0;
};
static_assert(MaxPunts < LargePointSet::capacity, "a trial's points must fit the large set");

} // namespace experiment
