// Coincident points gathered into places.

#include "locations.h"

namespace exact {

Locations groupCoincidentPoints(std::span<const experiment::TPunt> points)
{
    Locations locations;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const experiment::TPunt &point = points[i];
        std::size_t place = 0;
        while (place < locations.places.size()
               && (locations.places[place].X != point.X || locations.places[place].Y != point.Y)) {
            ++place;
        }
        if (place == locations.places.size()) {
            locations.places.push_back({point.X, point.Y, false});
            locations.members.emplace_back();
        }
        locations.members[place].push_back(static_cast<std::int32_t>(i + 1));
    }
    return locations;
}

} // namespace exact
