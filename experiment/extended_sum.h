#pragma once

// The search's comparison of a grown length with its bound: exact to the last bit, but mostly
// done on estimates in double arithmetic; and the split form of distances that it works on.

#include <bit>
#include <cmath>
#include <cstdint>

namespace experiment {

// A value with a 64-bit significand, kept as two doubles whose sum at that precision is exactly
// the value.
struct SplitExtended
{
    double high = 0.0; // the value rounded to a double
    double low = 0.0;  // the rest, exactly

    SplitExtended() = default;
    explicit SplitExtended(long double value)
        : high(static_cast<double>(value))
        , low(static_cast<double>(value - static_cast<long double>(high)))
    {}
    // From parts already split.
    SplitExtended(double high, double low)
        : high(high)
        , low(low)
    {}
    long double value() const { return static_cast<long double>(high) + low; }
};

// The bound of the search, and whether a length grown by a distance reaches it.
//
// The search follows its lengths by estimates: the plain double sums of the distances' high parts
// along the path. An estimate is ready at once, where the exact length waits for the extended
// arithmetic; it drifts from the exact length by at most 3 units of the last bit for each edge,
// so by 303 at the most over a path of 100 points and its closing edge. The exact length is
// needed only when an estimate falls near the bound.
class Bound
{
public:
    explicit Bound(double value) { set(value); }

    void set(double value)
    {
        const double below = std::nextafter(value, 0.0);
        midpoint_ = SplitExtended((static_cast<long double>(below) + value) / 2);
        valueIsEven_ = (std::bit_cast<std::uint64_t>(value) & 1) == 0;
        // 2^-42 of the value is 1,024 to 2,048 units of its last bit, as the value lies low or
        // high in its binade: well beyond the 303 that an estimate can be off by.
        clearlyAbove_ = value * (1 + 0x1p-42);
        clearlyBelow_ = value * (1 - 0x1p-42);
    }

    // Whether addDistance(length(), distance.value()) is no shorter than the bound, for a
    // non-negative length and distance and a positive bound; `estimate` estimates that sum. An
    // estimate clearly above or below the bound decides as the exact result would. Near the bound,
    // `length` is asked for the exact length, and the extended sum decides, against the midpoint
    // between the bound and the double below it, where rounding to even settles a tie.
    template<typename ExactLength>
    bool reachedBy(double estimate, ExactLength &&length, const SplitExtended &distance) const
    {
        if (estimate > clearlyAbove_) {
            return true;
        }
        if (estimate < clearlyBelow_) {
            return false;
        }
        const long double exact = distance.value() + length();
        const long double midpoint = midpoint_.value();
        return exact > midpoint || (exact == midpoint && valueIsEven_);
    }

    // The estimates below the one and above the other decide without the exact length.
    double clearlyBelow() const { return clearlyBelow_; }
    double clearlyAbove() const { return clearlyAbove_; }

private:
    SplitExtended midpoint_;
    bool valueIsEven_ = false;
    double clearlyAbove_ = 0.0;
    double clearlyBelow_ = 0.0;
};

} // namespace experiment
