// The surface that a trial's points lie on: the plane, or the torus of the area's size.
#pragma once

#include <algorithm>
#include <cstdint>

namespace experiment {

// On the torus the area's opposite sides are joined, so there is no border: along each axis two
// points are the shorter of the two ways round apart, |d| or side - |d|. The points are drawn
// over the area as on the plane; they must lie inside it (0 .. side - 1).
struct Geometry
{
    bool torus = false;
    std::int32_t width = 0; // the torus's sides; unused on the plane
    std::int32_t height = 0;

    // How far apart two coordinates |d| apart along an axis of `side` are.
    static std::int32_t aroundTorus(std::int32_t d, std::int32_t side)
    {
        return std::min(d, side - d);
    }
};

inline constexpr Geometry plane{};

} // namespace experiment
