// The area that a trial's points are drawn over and the surface it lies on: the plane, or the
// torus that joins the area's opposite sides.
#pragma once

#include <algorithm>
#include <cstdint>

namespace experiment {

// The size of the area that the points are drawn over, in pixels, each side at most
// largestAreaSide.
struct Area
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// On the torus the area's opposite sides are joined, so there is no border: along each axis two
// points are the shorter of the two ways round apart, |d| or side - |d|. The points are drawn
// over the area as on the plane; they must lie inside it (0 .. side - 1).
struct Geometry
{
    // The points are drawn over it, and on the torus its sides are the ones joined. A plane's
    // distances never read it: `plane` leaves it empty for points given or drawn by the window.
    Area area;
    bool torus = false;

    // How far apart two coordinates |d| apart along an axis of `side` are.
    static std::int32_t aroundTorus(std::int32_t d, std::int32_t side)
    {
        return std::min(d, side - d);
    }
};

inline constexpr Geometry plane{};

} // namespace experiment
