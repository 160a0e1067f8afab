// The mean distance between two random points of a torus, in closed form.
#include "torus_distance.h"

#include <algorithm>
#include <cmath>

namespace study {

double meanDistanceOnTorus(double width, double height)
{
    const double a = width / 2;
    const double b = height / 2;
    if (a <= 0 || b <= 0) {
        return std::max(a, b) / 2; // a circle: uniform over half its length
    }
    const double d = std::hypot(a, b);
    return d / 3 + a * a / (6 * b) * std::log((b + d) / a)
           + b * b / (6 * a) * std::log((a + d) / b);
}

} // namespace study
