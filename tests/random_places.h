#pragma once

// Random places for the tests of the exact method's tours, and the candidates they are given.

#include "experiment/run_state.h"

#include <cstdint>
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
