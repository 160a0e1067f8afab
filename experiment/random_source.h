#pragma once

// The random source that every point set is drawn from.

#include <cstdint>

namespace experiment {

// The run-time library's random source: a 32-bit linear congruential generator. Every program
// start replays the same sequence, because the seed starts at 0 and is never reseeded.
class RandomSource
{
public:
    // An integer in 0 .. range - 1 (0 for a range of 0); every draw advances the seed, also one
    // with range 0.
    std::int32_t draw(std::int32_t range);

    // Advances the seed as `draws` draws would, in O(log draws), whatever their ranges.
    void skip(std::uint64_t draws);

    std::uint32_t seed() const { return seed_; }

private:
    static constexpr std::uint32_t multiplier = 134775813; // 0x08088405
    static constexpr std::uint32_t increment = 1;

    std::uint32_t seed_ = 0;
};

} // namespace experiment
