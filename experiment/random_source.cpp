// The random source and how it skips ahead.

#include "random_source.h"

namespace experiment {

std::int32_t RandomSource::draw(std::int32_t range)
{
    seed_ = seed_ * multiplier + increment;
    // The upper word of the 64-bit product scales the seed into 0 .. range - 1.
    const std::uint64_t product = std::uint64_t{seed_} * static_cast<std::uint32_t>(range);
    return static_cast<std::int32_t>(product >> 32);
}

void RandomSource::skip(std::uint64_t draws)
{
    // Composes the affine step s -> a*s + c with itself by repeated squaring (all modulo 2^32).
    std::uint32_t stepMultiplier = multiplier;
    std::uint32_t stepIncrement = increment;
    std::uint32_t totalMultiplier = 1;
    std::uint32_t totalIncrement = 0;
    for (; draws != 0; draws >>= 1) {
        if ((draws & 1) != 0) {
            totalMultiplier *= stepMultiplier;
            totalIncrement = totalIncrement * stepMultiplier + stepIncrement;
        }
        stepIncrement = stepIncrement * (stepMultiplier + 1);
        stepMultiplier *= stepMultiplier;
    }
    seed_ = seed_ * totalMultiplier + totalIncrement;
}

} // namespace experiment
