// The gnuplot script of a study's ratio against n, and its drawing.
#include "ratio_plot.h"

#include "csv.h"
#include "plot.h"

#include "experiment/number_display.h"

#include <algorithm>

namespace study {
namespace {

constexpr const char *measured = "'#1f4e9c'";
constexpr const char *fitted = "'#d07020'";
constexpr const char *published = "'#b03030'";
constexpr std::size_t mostTicked = 12;

std::string number(long double value)
{
    return roundTrip(static_cast<double>(value));
}

// gnuplot's expression of the fitted model at x, undefined below the counts it was fitted to.
std::string modelAt(const BetaFit &fit)
{
    const std::vector<FitParameter> &p = fit.parameters;
    const std::string beta = number(p[0].value);
    const std::string model
        = fit.geometry.torus
              ? beta + " * (1 + " + number(p[1].value) + " / x)"
              : beta + " + " + number(p[1].value) + " / sqrt(x) + " + number(p[2].value) + " / x";
    return "x >= " + std::to_string(fewestFittedPoints) + " ? " + model + " : 1/0";
}

} // namespace

std::string ratioPlotScript(std::span<const RatioPoint> ratios, const std::optional<BetaFit> &fit,
                            const experiment::Geometry &geometry, const std::string &fileName,
                            const std::string &decimalSeparator)
{
    const auto shown
        = [&](long double value) { return experiment::formatReal(value, decimalSeparator); };
    std::string script = gnuplotPreamble(fileName, decimalSeparator);
    script += "set title "
              + quoted(std::string("Camino cerrado más corto / √(n · W · H) frente al número de "
                                   "puntos, en ")
                       + (geometry.torus ? "el toro" : "el plano"))
              + "\n"
                "set xlabel 'Número de puntos'\n"
                "set ylabel 'L / √(n · W · H)'\n"
                "set logscale x\n"
                "set key below\n"
                "set grid\n";
    std::int32_t fewest = ratios.front().points;
    std::int32_t most = fewest;
    script += "$ratios << EOD\n";
    for (const RatioPoint &ratio : ratios) {
        fewest = std::min(fewest, ratio.points);
        most = std::max(most, ratio.points);
        script += std::to_string(ratio.points) + ' ' + number(ratio.ratio) + ' '
                  + number(ratio.standardError.value_or(0)) + '\n';
    }
    script += "EOD\n";
    script += "set xrange [" + number(fewest / 1.25L) + ":" + number(most * 1.25L) + "]\n";
    // A tic at every count, as long as they leave room for their numbers.
    if (ratios.size() <= mostTicked) {
        std::string tics;
        for (const RatioPoint &ratio : ratios) {
            tics += (tics.empty() ? "" : ", ") + std::to_string(ratio.points);
        }
        script += "set xtics (" + tics + ")\n";
    }
    std::string plot = "plot $ratios using 1:2:3 with yerrorbars pointtype 7 linecolor rgb "
                       + std::string(measured) + " title 'Cociente medio, con su error típico'";
    if (fit) {
        const FitParameter &beta = fit->parameters.front();
        script += "fitted(x) = " + modelAt(*fit) + "\n";
        plot += ", \\\n     '+' using 1:(" + number(beta.value - beta.standardError) + "):("
                + number(beta.value + beta.standardError) + ") with filledcurves fillcolor rgb "
                + fitted + " fillstyle transparent solid 0.2 noborder notitle" + ", \\\n     "
                + number(beta.value) + " with lines linecolor rgb " + fitted + " title "
                + quoted("β ajustada: " + shown(beta.value) + " ± " + shown(beta.standardError))
                + ", \\\n     fitted(x) with lines linewidth 2 linecolor rgb " + fitted + " title "
                + quoted(std::string("Ajuste: ")
                         + (geometry.torus ? "β · (1 + a / n)" : "β + b / √n + c / n") + ", n ≥ "
                         + std::to_string(fewestFittedPoints));
    }
    plot += ", \\\n     " + number(shortestPathConstant) + " with lines dashtype 2 linecolor rgb "
            + published + " title "
            + quoted("β publicada (Johnson, McGeoch y Rothberg): " + shown(shortestPathConstant));
    return script + plot + "\n";
}

void drawRatioPlot(std::span<const RatioPoint> ratios, const std::optional<BetaFit> &fit,
                   const experiment::Geometry &geometry, const std::string &fileName,
                   const std::string &decimalSeparator, FileSink &files, Gnuplots &gnuplots)
{
    if (ratios.empty()) {
        throw StudyFileError("vornesa-batch: no se dibuja " + fileName
                             + ": ningún número de puntos tiene cociente");
    }
    gnuplots.draw(ratioPlotScript(ratios, fit, geometry, fileName, decimalSeparator), fileName,
                  files);
}

} // namespace study
