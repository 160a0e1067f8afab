// The split form of distances and the search's bound, against exact rounding.

#include "experiment/extended_sum.h"
#include "experiment/point_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using experiment::addDistance;
using experiment::Bound;
using experiment::SplitExtended;

namespace {

long double randomDistance(std::mt19937_64 &random)
{
    std::uniform_int_distribution<std::int32_t> side(0, 32767);
    const std::int32_t dx = side(random);
    const std::int32_t dy = side(random);
    return std::sqrt(static_cast<long double>(dx * dx + dy * dy));
}

// A double some units of its last bit away from `value`.
double shifted(double value, int units)
{
    for (; units > 0; --units) {
        value = std::nextafter(value, INFINITY);
    }
    for (; units < 0; ++units) {
        value = std::nextafter(value, 0.0);
    }
    return value;
}

TEST(SplitExtended, HoldsTheValueExactly)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        const long double value = randomDistance(random);
        const SplitExtended split(value);
        ASSERT_EQ(split.value(), value);
        ASSERT_EQ(split.high, static_cast<double>(value));
    }
}

// Against lengths that are sums of real distances, bounds at and beside the exact result, and
// estimates that have drifted as far as a path of 100 points lets them: the bound decides as the
// rounded sum itself would.
TEST(Bound, DecidesAsTheRoundedSumWould)
{
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> edges(0, 100);
    std::uniform_int_distribution<int> drift(-303, 303);
    std::uniform_int_distribution<int> near(-4, 4);
    std::uniform_real_distribution<double> farther(-14.0, 14.0); // up to 2^14 units away
    for (int i = 0; i < 200000; ++i) {
        double length = 0.0;
        for (int edge = edges(random); edge > 0; --edge) {
            length = addDistance(length, randomDistance(random));
        }
        const long double distance = randomDistance(random);
        const SplitExtended split(distance);
        const double grown = addDistance(length, distance);
        if (grown == 0.0) {
            continue; // the search's bound is never 0
        }
        // Half the bounds lie within a few units of the result, where the extended sum decides;
        // the others as far as 2^14 units either side of it, across the margin of the estimate.
        const double far = farther(random);
        const double bound
            = i % 2 == 0 ? shifted(grown, near(random))
                         : grown * (1 + std::copysign(std::exp2(std::fabs(far)), far) * 0x1p-53);
        const double estimate = shifted(length + split.high, drift(random));
        ASSERT_EQ(Bound(bound).reachedBy(
                      estimate, [&] { return length; }, split),
                  grown >= bound)
            << "length " << length << ", distance " << static_cast<double>(distance);
    }
}

// A sum that falls exactly midway between the bound and the double below it rounds to the even
// one of the two.
TEST(Bound, SettlesATieByRoundingToEven)
{
    for (const double base : {1.0, 3.0, 1234.5678, 1e6 + 0.25, 4096.0}) {
        for (const double bound : {base, shifted(base, 1), shifted(base, 2)}) {
            const double below = std::nextafter(bound, 0.0);
            const long double midpoint = (static_cast<long double>(below) + bound) / 2;
            for (const double length : {0.0, 0.5, 1.0}) {
                const long double distance = midpoint - length;
                ASSERT_EQ(static_cast<long double>(length) + distance, midpoint);
                const SplitExtended split(distance);
                const double grown = addDistance(length, distance);
                const bool even = (std::bit_cast<std::uint64_t>(bound) & 1) == 0;
                EXPECT_EQ(grown, even ? bound : below) << bound;
                EXPECT_EQ(Bound(bound).reachedBy(
                              length + split.high, [&] { return length; }, split),
                          even)
                    << bound;
            }
        }
    }
}

} // namespace
