// The mean distance between two random points of a torus, for the large-n law on it.
#pragma once

namespace study {

// The mean distance between two points drawn uniformly at random over a width x height torus,
// in closed form. Along each axis their distance is uniform over half the side, so it is the
// mean distance from a corner of a W/2 x H/2 rectangle to a random point of it:
//     d / 3 + a^2 / (6 b) ln((b + d) / a) + b^2 / (6 a) ln((a + d) / b),
// with a = W / 2, b = H / 2, d = sqrt(a^2 + b^2).
double meanDistanceOnTorus(double width, double height);

} // namespace study
