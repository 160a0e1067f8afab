#pragma once

// The margins of the arithmetic that decide which tours may tie.

#include <cstdint>

// How far apart real lengths and the search's lengths can be, and so which tours can still tie.
//
// The search adds a path of n points in n steps, each the distance (the square root rounded to a
// 64-bit significand, relative error at most 2^-64) added at a 64-bit significand and rounded to
// a double (together at most 2^-53 + 2^-63). Summing n positive terms so loses at most
// 1.01 n (2^-53 + 2^-63) of the sum, and with the square roots' own error the search's length A
// of a tour stays within eta = n 2^-52 of its real length R, twice what is needed.
//
// A tour T can tie or beat the best tour B only when A(T) <= A(B), so only when
//     R(T) <= A(T) / (1 - eta) <= A(B) / (1 - eta) <= A(B) (1 + 2 eta) = tieThreshold(A(B)).
// Every tour whose real length may be no more than that is collected and measured; every part of
// the search space whose real lower bound exceeds it is dropped.

namespace exact {

// The relative distance between a tour's real and computed length, twice over.
inline long double arithmeticSlack(std::int32_t points)
{
    return static_cast<long double>(points) * 0x1p-51L;
}

inline long double tieThreshold(double searchLength, std::int32_t points)
{
    return static_cast<long double>(searchLength) * (1.0L + arithmeticSlack(points));
}

// The LP's costs are the distances rounded to doubles, so a tour's cost exceeds its real length
// by less than 2^-52 of it. `costBound` bounds the cost of every tour from below (already with
// its own rounding margin); the result bounds their real lengths, with 2^-51 so that the long
// double arithmetic here cannot matter.
inline long double realLowerBound(long double costBound)
{
    return costBound - (costBound < 0 ? -costBound : costBound) * 0x1p-51L;
}

} // namespace exact
