// The weighted least-squares fit of beta from a study's ratios.
#include "beta_fit.h"

#include "csv.h"

#include <array>
#include <cmath>
#include <utility>

namespace study {
namespace {

constexpr std::size_t mostTerms = 3;
using Vector = std::array<long double, mostTerms>;
using Matrix = std::array<Vector, mostTerms>;

// The model's terms at n: the ratio is their sum weighted by the coefficients.
Vector termsAt(std::int32_t points, const experiment::Geometry &geometry)
{
    const long double n = points;
    if (geometry.torus) {
        return {1, 1 / n, 0};
    }
    return {1, 1 / std::sqrt(n), 1 / n};
}

// The inverse of a symmetric positive definite matrix of `size` rows, by Gauss-Jordan
// elimination with partial pivoting, after scaling it to a unit diagonal: the terms differ by
// orders of magnitude. Nothing when it is singular (counts that can't tell the terms apart).
std::optional<Matrix> inverse(Matrix a, std::size_t size)
{
    Vector scale{};
    for (std::size_t i = 0; i < size; ++i) {
        if (!(a[i][i] > 0)) {
            return std::nullopt;
        }
        scale[i] = 1 / std::sqrt(a[i][i]);
    }
    Matrix result{};
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j) {
            a[i][j] *= scale[i] * scale[j];
        }
        result[i][i] = 1;
    }
    for (std::size_t column = 0; column < size; ++column) {
        std::size_t pivot = column;
        for (std::size_t row = column + 1; row < size; ++row) {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) {
                pivot = row;
            }
        }
        // Terms this nearly alike leave no coefficient with a meaning.
        if (std::fabs(a[pivot][column]) < 1e-15L) {
            return std::nullopt;
        }
        std::swap(a[pivot], a[column]);
        std::swap(result[pivot], result[column]);
        const long double divisor = a[column][column];
        for (std::size_t j = 0; j < size; ++j) {
            a[column][j] /= divisor;
            result[column][j] /= divisor;
        }
        for (std::size_t row = 0; row < size; ++row) {
            if (row != column) {
                const long double factor = a[row][column];
                for (std::size_t j = 0; j < size; ++j) {
                    a[row][j] -= factor * a[column][j];
                    result[row][j] -= factor * result[column][j];
                }
            }
        }
    }
    for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j) {
            result[i][j] *= scale[i] * scale[j];
        }
    }
    return result;
}

struct LinearFit
{
    Vector coefficients{};
    Matrix covariance{};
    long double chiSquare = 0;
};

std::optional<LinearFit> fitLinear(std::span<const RatioPoint> ratios,
                                   const experiment::Geometry &geometry, std::size_t terms)
{
    Matrix normal{};
    Vector right{};
    for (const RatioPoint &ratio : ratios) {
        const Vector f = termsAt(ratio.points, geometry);
        const long double weight = 1 / (*ratio.standardError * *ratio.standardError);
        for (std::size_t i = 0; i < terms; ++i) {
            right[i] += weight * f[i] * ratio.ratio;
            for (std::size_t j = 0; j < terms; ++j) {
                normal[i][j] += weight * f[i] * f[j];
            }
        }
    }
    const std::optional<Matrix> covariance = inverse(normal, terms);
    if (!covariance) {
        return std::nullopt;
    }
    LinearFit fit;
    fit.covariance = *covariance;
    for (std::size_t i = 0; i < terms; ++i) {
        for (std::size_t j = 0; j < terms; ++j) {
            fit.coefficients[i] += fit.covariance[i][j] * right[j];
        }
    }
    for (const RatioPoint &ratio : ratios) {
        const Vector f = termsAt(ratio.points, geometry);
        long double model = 0;
        for (std::size_t i = 0; i < terms; ++i) {
            model += fit.coefficients[i] * f[i];
        }
        const long double residual = (ratio.ratio - model) / *ratio.standardError;
        fit.chiSquare += residual * residual;
    }
    return fit;
}

std::vector<FitParameter> parametersOf(const LinearFit &fit, const experiment::Geometry &geometry)
{
    const Vector &p = fit.coefficients;
    const Matrix &c = fit.covariance;
    const FitParameter beta{"beta", p[0], std::sqrt(c[0][0])};
    if (!geometry.torus) {
        return {beta, {"b", p[1], std::sqrt(c[1][1])}, {"c", p[2], std::sqrt(c[2][2])}};
    }
    // a = g / beta for the fitted g = beta a: its variance to first order in the errors.
    const long double a = p[1] / p[0];
    const long double variance = (c[1][1] - 2 * a * c[0][1] + a * a * c[0][0]) / (p[0] * p[0]);
    return {beta, {"a", a, std::sqrt(std::fmax(variance, 0.0L))}};
}

std::string real(long double value)
{
    return roundTrip(static_cast<double>(value));
}

} // namespace

std::optional<BetaFit> fitBeta(std::span<const RatioPoint> ratios,
                               const experiment::Geometry &geometry)
{
    std::vector<RatioPoint> fitted;
    for (const RatioPoint &ratio : ratios) {
        if (ratio.points >= fewestFittedPoints && ratio.standardError.value_or(0) > 0) {
            fitted.push_back(ratio);
        }
    }
    const std::size_t terms = geometry.torus ? 2 : 3;
    if (std::ssize(fitted) < fewestFittedCounts) {
        return std::nullopt;
    }
    const std::optional<LinearFit> linear = fitLinear(fitted, geometry, terms);
    if (!linear) {
        return std::nullopt;
    }
    BetaFit fit;
    fit.geometry = geometry;
    fit.counts = static_cast<std::int32_t>(fitted.size());
    fit.degreesOfFreedom = fit.counts - static_cast<std::int32_t>(terms);
    if (fit.degreesOfFreedom > 0) {
        fit.chiSquarePerDegree = linear->chiSquare / fit.degreesOfFreedom;
    }
    fit.parameters = parametersOf(*linear, geometry);
    return fit;
}

long double fittedRatio(const BetaFit &fit, long double points)
{
    const std::vector<FitParameter> &p = fit.parameters;
    return fit.geometry.torus ? p[0].value * (1 + p[1].value / points)
                              : p[0].value + p[1].value / std::sqrt(points) + p[2].value / points;
}

std::string fitTable(const std::optional<BetaFit> &fit)
{
    std::string table
        = "geometry,counts,degrees_of_freedom,chi2_per_dof,parameter,value,standard_error\n";
    if (!fit) {
        return table;
    }
    const std::string common
        = std::string(fit->geometry.torus ? "torus" : "plane") + ',' + std::to_string(fit->counts)
          + ',' + std::to_string(fit->degreesOfFreedom) + ','
          + (fit->chiSquarePerDegree ? real(*fit->chiSquarePerDegree) : "") + ',';
    for (const FitParameter &parameter : fit->parameters) {
        table += common + parameter.name + ',' + real(parameter.value) + ','
                 + real(parameter.standardError) + '\n';
    }
    return table;
}

std::string fitFileFor(const std::string &summaryFile)
{
    const std::string extension = ".csv";
    const bool csv = summaryFile.size() > extension.size() && summaryFile.ends_with(extension);
    return summaryFile.substr(0, summaryFile.size() - (csv ? extension.size() : 0)) + "-beta.csv";
}

} // namespace study
