#pragma once

// Places for the tests of the exact method's tours (random, on a grid, round a circle), and the
// candidates they are given.

#include "experiment/run_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

// As many nearest neighbours as the branch and cut hands its local searches.
inline constexpr std::int32_t candidateNeighbours = 10;

// `count` places at whole random spots of 1000 × 1000, the same for the same seed.
inline std::vector<experiment::TPunt> scattered(std::int32_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int32_t> coordinate(0, 999);
    std::vector<experiment::TPunt> places;
    for (std::int32_t k = 0; k < count; ++k) {
        places.push_back(experiment::TPunt{coordinate(random), coordinate(random)});
    }
    return places;
}

// A rows × columns grid, `spacing` apart, shuffled so that the order is not already a good tour.
inline std::vector<experiment::TPunt> grid(std::int32_t rows, std::int32_t columns,
                                           std::int32_t spacing)
{
    std::vector<experiment::TPunt> places;
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            places.push_back(experiment::TPunt{column * spacing, row * spacing});
        }
    }
    std::shuffle(places.begin(), places.end(), std::mt19937(3));
    return places;
}

// Places on a circle at random angles, and the order of their angles: in convex position, the
// shortest tour goes round in that order.
struct Circle
{
    std::vector<experiment::TPunt> places;
    std::vector<std::int32_t> round;
};

inline Circle circle(std::int32_t count, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> turn(0.0, 2 * std::numbers::pi);
    std::vector<double> angles;
    Circle c;
    for (std::int32_t k = 0; k < count; ++k) {
        angles.push_back(turn(random));
        c.places.push_back(experiment::TPunt{
            static_cast<std::int32_t>(std::lround(15000 + 10000 * std::cos(angles.back()))),
            static_cast<std::int32_t>(std::lround(15000 + 10000 * std::sin(angles.back())))});
        c.round.push_back(k);
    }
    std::sort(c.round.begin(), c.round.end(), [&](std::int32_t a, std::int32_t b) {
        return angles[static_cast<std::size_t>(a)] < angles[static_cast<std::size_t>(b)];
    });
    return c;
}
