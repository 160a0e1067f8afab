// The distance rule, the random point sets and the pair sum.

#include "point_set.h"

#include "window.h"

#include <cmath>

namespace experiment {

long double distance(const TPunt &a, const TPunt &b, const Geometry &geometry)
{
    // The cast selects the long double square root, so the result keeps the extended precision
    // that SplitExtended later divides into two doubles.
    return std::sqrt(static_cast<long double>(squaredDistance(a, b, geometry)));
}

namespace {

// Must match the draws that drawPoints makes for each point, or skipTrials would land in the
// middle of another trial.
constexpr std::uint64_t drawsPerPoint = 2;

template<typename Width, typename Height>
void drawPoints(RunState &state, Width width, Height height)
{
    for (std::int32_t i = 1; i <= state.NumPunts; ++i) {
        TPunt &point = state.Punts[i];
        // X is drawn before Y; swapping them would change every trial's points. The sizes are
        // asked for again at each point, so the window's version follows its current area.
        point.X = state.random.draw(width());
        point.Y = state.random.draw(height());
        point.Visitat = false;
    }
}

} // namespace

void makePointSet(RunState &state, const Window &window)
{
    drawPoints(
        state, [&] { return window.areaWidth(); }, [&] { return window.areaHeight(); });
}

void makePointSet(RunState &state, Area area)
{
    drawPoints(
        state, [=] { return area.width; }, [=] { return area.height; });
}

void skipTrials(RandomSource &random, std::int64_t trials, std::int32_t points)
{
    if (trials > 0 && points > 0) {
        // Widened before multiplying, so the product is formed in 64 bits. Reaching trial 3 of 10
        // points skips 2 x 10 x 2 = 40 draws.
        random.skip(static_cast<std::uint64_t>(trials) * static_cast<std::uint64_t>(points)
                    * drawsPerPoint);
    }
}

void drawTrial(RunState &state, std::int32_t points, std::int64_t trial, Area area)
{
    state.random = RandomSource{};
    skipTrials(state.random, trial - 1, points);
    // Set before the points are drawn and summed, as both loops run up to it.
    state.NumPunts = points;
    makePointSet(state, area);
    formPairSum(state);
    state.MidaAux = state.Mida;
}

std::int32_t formPairSum(RunState &state)
{
    state.Mida = 0.0;
    std::int32_t numParelles = 0;
    // Each pair is added in both directions, so 4 points give 12 additions and Mida is about twice
    // the sum over distinct pairs.
    for (std::int32_t j = 1; j <= state.NumPunts; ++j) {
        for (std::int32_t k = 1; k <= state.NumPunts; ++k) {
            if (k == j) {
                continue;
            }
            state.Mida
                = addDistance(state.Mida, distance(state.Punts[k], state.Punts[j], state.geometry));
            ++numParelles;
        }
    }
    return numParelles;
}

double closedPathLength(std::span<const TPunt> points, std::span<const std::int32_t> path,
                        const Geometry &geometry)
{
    const auto point = [&](std::int32_t number) -> const TPunt & {
        return points[static_cast<std::size_t>(number - 1)];
    };
    double length = 0.0;
    for (std::size_t k = 1; k < path.size(); ++k) {
        length = addDistance(length, distance(point(path[k - 1]), point(path[k]), geometry));
    }
    // The closing edge reads both ends of the path, so the path must not be empty.
    return addDistance(length, distance(point(path.back()), point(path.front()), geometry));
}

} // namespace experiment
