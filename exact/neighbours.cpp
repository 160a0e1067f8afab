// Each place's nearest places, for the candidate edges and the local search.

#include "neighbours.h"

#include <algorithm>
#include <numeric>

namespace exact {

std::vector<std::vector<std::int32_t>> nearestNeighbours(const Distances &distances,
                                                         std::int32_t count)
{
    const std::int32_t n = distances.size();
    const std::int32_t kept = std::min(count, n - 1);
    std::vector<std::vector<std::int32_t>> neighbours(static_cast<std::size_t>(n));
    std::vector<std::int32_t> others(static_cast<std::size_t>(n));
    for (std::int32_t a = 0; a < n; ++a) {
        others.resize(static_cast<std::size_t>(n));
        std::iota(others.begin(), others.end(), 0);
        others.erase(others.begin() + a);
        const auto nearer = [&](std::int32_t b, std::int32_t c) {
            return distances.cost(a, b) < distances.cost(a, c)
                   || (distances.cost(a, b) == distances.cost(a, c) && b < c);
        };
        std::partial_sort(others.begin(), others.begin() + kept, others.end(), nearer);
        neighbours[static_cast<std::size_t>(a)].assign(others.begin(), others.begin() + kept);
    }
    return neighbours;
}

} // namespace exact
