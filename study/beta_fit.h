// The estimate of the constant beta of the large-n law from a study's ratios.
#pragma once

#include "experiment/geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace study {

// One point count's ratio of the mean shortest length to sqrt(n * W * H), with its standard
// error from two trials on.
struct RatioPoint
{
    std::int32_t points = 0;
    long double ratio = 0;
    std::optional<long double> standardError;
};

// Only counts of this many points or more enter the fit, where the law's corrections are small,
// and only from this many counts on is there an estimate.
inline constexpr std::int32_t fewestFittedPoints = 50;
inline constexpr std::int32_t fewestFittedCounts = 3;

struct FitParameter
{
    std::string name;
    long double value = 0;
    long double standardError = 0;
};

// The fit's parameters, beta first, with their standard errors, and how well it fits.
struct BetaFit
{
    experiment::Geometry geometry; // what the ratios were measured on
    std::int32_t counts = 0;       // the point counts that entered the fit
    std::int32_t degreesOfFreedom = 0;
    std::optional<long double> chiSquarePerDegree; // none when the fit is exactly determined
    std::vector<FitParameter> parameters;
};

// The weighted least-squares fit (weights 1 / standard error^2) of the ratio against n, over the
// counts of at least fewestFittedPoints points with a standard error: beta (1 + a / n) on the
// torus, where the corrections shrink as 1 / n, and beta + b / sqrt(n) + c / n on the plane,
// where the border adds one in 1 / sqrt(n). Both are linear in their coefficients; the torus's
// a = (beta a) / beta, its error propagated from their covariance. The normal equations are
// solved in extended precision, scaled to a unit diagonal. None with fewer than
// fewestFittedCounts counts.
std::optional<BetaFit> fitBeta(std::span<const RatioPoint> ratios,
                               const experiment::Geometry &geometry);

// The fitted model's ratio at n points: beta (1 + a / n) on the torus, beta + b / sqrt(n) + c / n
// on the plane.
long double fittedRatio(const BetaFit &fit, long double points);

// The fit as a CSV table, one row a parameter: the geometry, the counts, the degrees of freedom,
// chi^2 per degree, the parameter's name, value and standard error. Only the header without a fit.
std::string fitTable(const std::optional<BetaFit> &fit);

// Where the fit is written beside the summary FILE: FILE-beta.csv, for FILE.csv or FILE.
std::string fitFileFor(const std::string &summaryFile);

} // namespace study
