#pragma once

// The distance rule, the random point sets and the pair sum.

#include "run_state.h"

#include <cstdint>
#include <limits>
#include <span>

namespace experiment {

// The results are defined for x87 extended precision; elsewhere they would differ in the last bits.
static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must have a 64-bit significand (x87 extended precision)");

class Window;

// The widest and highest area that points are drawn over, and so the largest coordinate: the
// squared distance of two points is worked out in 32-bit integers, and must fit.
inline constexpr std::int32_t largestAreaSide = 32768;
inline constexpr std::int32_t largestCoordinate = largestAreaSide - 1;
static_assert(2 * std::int64_t{largestCoordinate} * largestCoordinate
                  <= std::numeric_limits<std::int32_t>::max(),
              "the largest squared distance must fit 32 bits");

// Squared distance in 32-bit integer arithmetic, for coordinates from 0 to largestCoordinate.
inline std::int32_t squaredDistance(const TPunt &a, const TPunt &b,
                                    const Geometry &geometry = plane)
{
    std::int32_t dx = a.X > b.X ? a.X - b.X : b.X - a.X;
    std::int32_t dy = a.Y > b.Y ? a.Y - b.Y : b.Y - a.Y;
    if (geometry.torus) {
        dx = Geometry::aroundTorus(dx, geometry.area.width);
        dy = Geometry::aroundTorus(dy, geometry.area.height);
    }
    return dx * dx + dy * dy;
}

// The distance at a 64-bit significand, the root of the integer square: the one rule of every
// length, on the plane and on the torus alike.
long double distance(const TPunt &a, const TPunt &b, const Geometry &geometry = plane);

// Every running length (pair sum, path length) grows by this one rule: the addition at a 64-bit
// significand, rounded to nearest even, then rounded to a double and stored as one.
inline double addDistance(double length, long double distance)
{
    return static_cast<double>(static_cast<long double>(length) + distance);
}

// The length of a closed path, point numbers from 1, as the search adds it up: from point 1
// along the path, then back to point 1, on `geometry`. `points[0]` is point 1.
double closedPathLength(std::span<const TPunt> points, std::span<const std::int32_t> path,
                        const Geometry &geometry);

// Draws points 1 .. NumPunts over the window's area, x before y: two draws a point. The area
// size is read anew for every coordinate.
void makePointSet(RunState &state, const Window &window);
void makePointSet(RunState &state, Area area);

// Advances the random source past `trials` trials of `points` points each, as drawing their point
// sets would, without drawing them.
void skipTrials(RandomSource &random, std::int64_t trials, std::int32_t points);

// Trial `trial` (from 1) of the sequence as the program's first run draws it, of `points` points
// over `area`: its point set, without drawing the trials before it, and its pair sum in Mida and
// MidaAux.
void drawTrial(RunState &state, std::int32_t points, std::int64_t trial, Area area);

// Sums the distance (on the state's geometry) over every ordered pair of different points into Mida
// and returns how many pairs it counted, n(n - 1); both stay 0 for fewer than two points.
std::int32_t formPairSum(RunState &state);

} // namespace experiment
