// A study's ratios and the closing line of its estimate of beta.
#include "beta_estimate.h"

#include "experiment/number_display.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace study {

std::optional<RatioPoint> ratioOf(const CountResult &count, experiment::Area area)
{
    const long double scale = std::sqrt(static_cast<long double>(count.points) * area.width
                                        * static_cast<long double>(area.height));
    if (count.statistics.count() == 0 || !(scale > 0)) {
        return std::nullopt;
    }
    // Rounded to doubles as the summary has them, so that the fit of its numbers read back is
    // the program's own to the last bit.
    const auto rounded
        = [](long double value) -> long double { return static_cast<double>(value); };
    const std::optional<long double> error = count.statistics.shortestStandardError();
    return RatioPoint{count.points, rounded(count.statistics.meanShortest() / scale),
                      error ? std::optional<long double>(rounded(*error / scale)) : std::nullopt};
}

bool asksForBeta(bool sweep, std::span<const CountResult> counts)
{
    return sweep && std::any_of(counts.begin(), counts.end(), [](const CountResult &count) {
               return count.points >= fewestFittedPoints;
           });
}

std::vector<RatioPoint> ratiosOf(std::span<const CountResult> counts, experiment::Area area)
{
    std::vector<RatioPoint> ratios;
    for (const CountResult &count : counts) {
        if (const std::optional<RatioPoint> ratio = ratioOf(count, area)) {
            ratios.push_back(*ratio);
        }
    }
    return ratios;
}

std::string whyNoEstimate(const experiment::Geometry &geometry)
{
    return "hacen falta " + std::to_string(fewestFittedCounts) + " números de puntos de "
           + std::to_string(fewestFittedPoints) + " o más, con dos ensayos o más cada uno, "
           + (geometry.torus ? "en el toro" : "en el plano");
}

std::string estimateLine(const std::optional<BetaFit> &fit, const experiment::Geometry &geometry,
                         std::string_view decimalSeparator)
{
    const auto shown
        = [&](long double value) { return experiment::formatReal(value, decimalSeparator); };
    const std::string caption = "β estimada : ";
    if (!fit) {
        return caption + "- (" + whyNoEstimate(geometry) + ")\n";
    }
    const FitParameter &beta = fit->parameters.front();
    return caption + shown(beta.value) + " ± " + shown(beta.standardError) + " ("
           + (geometry.torus ? "toro" : "plano") + ", " + std::to_string(fit->counts)
           + " números de puntos, χ²/gl "
           + (fit->chiSquarePerDegree ? shown(*fit->chiSquarePerDegree) : "-") + ")\n";
}

} // namespace study
