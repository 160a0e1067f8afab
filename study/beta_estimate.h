// A study's ratios of the mean shortest length to sqrt(n * W * H), and the estimate of beta that
// closes it.
#pragma once

#include "beta_fit.h"
#include "count_result.h"

#include "experiment/point_set.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace study {

// The count's ratio, with its standard error from two trials on; none without a trial or for an
// area of no size.
std::optional<RatioPoint> ratioOf(const CountResult &count, experiment::Area area);

// Whether a study asks for beta: a sweep that reaches fewestFittedPoints points.
bool asksForBeta(bool sweep, std::span<const CountResult> counts);

// The ratios of the counts that have one.
std::vector<RatioPoint> ratiosOf(std::span<const CountResult> counts, experiment::Area area);

// Why a study has no estimate: "hacen falta 3 números de puntos de 50 o más, con dos ensayos o
// más cada uno, en el plano".
std::string whyNoEstimate(const experiment::Geometry &geometry);

// The line that closes a study's figures: beta with its standard error, the geometry, how many
// counts entered and chi^2 per degree of freedom, its numbers as the figures show them; or why
// there is no estimate.
std::string estimateLine(const std::optional<BetaFit> &fit, const experiment::Geometry &geometry,
                         std::string_view decimalSeparator);

} // namespace study
