// The gnuplot script of a study's ratio against n, and its drawing.
#include "ratio_plot.h"

#include "beta_estimate.h"
#include "csv.h"
#include "picture_axes.h"
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace study {
namespace {

// The colours carry gnuplot's single quotes with them, so each goes into the script as it stands
// after "rgb".
constexpr const char *measured = "'#1f4e9c'";
constexpr const char *fitted = "'#d07020'";
constexpr const char *published = "'#b03030'";

// Writes a number for gnuplot to read. It takes no decimal separator, unlike the figures shown on
// the picture, which go through pictureNumber with the caller's.
std::string number(long double value)
{
    return roundTrip(static_cast<double>(value));
}

// gnuplot's expression of the fitted model at x, undefined below the counts it was fitted to.
std::string modelAt(const BetaFit &fit)
{
    // The parameters come in the model's order, beta first. The torus model has two, so p[2] is
    // read only on the plane.
    const std::vector<FitParameter> &p = fit.parameters;
    const std::string beta = number(p[0].value);
    const std::string model
        = fit.geometry.torus
              ? beta + " * (1 + " + number(p[1].value) + " / x)"
              : beta + " + " + number(p[1].value) + " / sqrt(x) + " + number(p[2].value) + " / x";
    // gnuplot takes 1/0 as an undefined value and draws nothing there, so the curve begins at
    // fewestFittedPoints.
    return "x >= " + std::to_string(fewestFittedPoints) + " ? " + model + " : 1/0";
}

// The fitted curve's lowest and highest values where it is drawn, from the counts it was fitted
// to up: it bends once at most, so samples as dense as gnuplot's find them.
void includeFit(Extent &drawn, const BetaFit &fit, Extent points)
{
    const FitParameter &beta = fit.parameters.front();
    drawn.include(static_cast<double>(beta.value - beta.standardError));
    drawn.include(static_cast<double>(beta.value + beta.standardError));
    // When the axis ends before the fitted counts, from is above points.high: the loop adds
    // nothing and only beta's band widens the extent.
    const double from = std::max<double>(points.low, fewestFittedPoints);
    constexpr int samples = 200;
    for (int i = 0; i <= samples && from <= points.high; ++i) {
        // The samples grow by equal factors because the axis is logarithmic: from 10 to 1000, i =
        // 100 gives 10 * 100^0.5 = 100, the middle of the axis. i = 0 and i = 200 give the two
        // ends.
        const double n = from * std::pow(points.high / from, static_cast<double>(i) / samples);
        drawn.include(static_cast<double>(fittedRatio(fit, n)));
    }
}

} // namespace

std::string ratioPlotScript(std::span<const RatioPoint> ratios, const std::optional<BetaFit> &fit,
                            const experiment::Geometry &geometry, const std::string &fileName,
                            const std::string &decimalSeparator)
{
    const bool torus = geometry.torus;
    const auto shown = [&](long double value) { return pictureNumber(value, decimalSeparator); };
    const std::string title = std::string("Camino cerrado más corto / √(n · W · H) frente al "
                                          "número de puntos, en ")
                              + (torus ? "el toro" : "el plano");
    std::string script = gnuplotPreamble(fileName, decimalSeparator);
    // Without a fit, the title's second line says why.
    script += "set title " + quoted(title)
              + (fit ? "" : " . \"\\n\" . " + quoted("Sin ajuste de β: " + whyNoEstimate(geometry)))
              + "\n"
                "set xlabel 'Número de puntos'\n"
                "set ylabel 'L / √(n · W · H)'\n"
                "set logscale x\n"
              + keyUnderTheAxes(fit ? 3 : 2) + "set grid\n";
    std::vector<std::int32_t> counts;
    // Starting from the published constant keeps its line inside the vertical range whatever the
    // ratios are.
    Extent drawn = Extent::of(static_cast<double>(shortestPathConstant));
    script += "$ratios << EOD\n";
    for (const RatioPoint &ratio : ratios) {
        counts.push_back(ratio.points);
        // A ratio without a standard error is written with 0, which keeps three columns in each
        // row and gives a bar of no length.
        const long double error = ratio.standardError.value_or(0);
        drawn.include(static_cast<double>(ratio.ratio - error));
        drawn.include(static_cast<double>(ratio.ratio + error));
        script += std::to_string(ratio.points) + ' ' + number(ratio.ratio) + ' ' + number(error)
                  + '\n';
    }
    script += "EOD\n";
    // The margin is a factor, not a sum, so that it looks equal at both ends of a logarithmic
    // axis: counts from 100 to 1000 give 80 to 1250.
    const Extent points{*std::min_element(counts.begin(), counts.end()) / 1.25,
                        *std::max_element(counts.begin(), counts.end()) * 1.25};
    script += axisRange("x", points)
              + (counts.size() <= mostCountTicks && ticksFit(counts, points, true)
                     ? ticksAt("x", counts)
                     : logTicks("x", points));
    // The plot command grows in a string of its own, since the axes, their ticks and fitted(x)
    // must be set before gnuplot draws. Each part added begins with a comma and an escaped line
    // break, so that all of them stay one command.
    std::string plot = "plot $ratios using 1:2:3 with yerrorbars pointtype 7 linecolor rgb "
                       + std::string(measured) + " title 'Cociente medio, con su error típico'";
    if (fit) {
        const FitParameter &beta = fit->parameters.front();
        // This must come before the vertical range is taken from drawn, or the curve and its band
        // could be cut off.
        includeFit(drawn, *fit, points);
        script += "fitted(x) = " + modelAt(*fit) + "\n";
        // '+' is gnuplot's built-in source of x values along the axis; here it fills the band
        // between two constant heights, beta minus and plus its standard error.
        plot
            += ", \\\n     " + number(beta.value) + " with lines linecolor rgb " + fitted
               + " title "
               + quoted("β ajustada: " + shown(beta.value) + " ± " + shown(beta.standardError))
               + ", \\\n     '+' using 1:(" + number(beta.value - beta.standardError) + "):("
               + number(beta.value + beta.standardError) + ") with filledcurves fillcolor rgb "
               + fitted + " fillstyle transparent solid 0.2 noborder title "
               + quoted("β ajustada ± su error típico")
               + ", \\\n     fitted(x) with lines linewidth 2 linecolor rgb " + fitted + " title "
               + quoted(std::string("Ajuste: ") + (torus ? "β · (1 + a / n)" : "β + b / √n + c / n")
                        + ", n ≥ " + std::to_string(fewestFittedPoints));
    }
    plot += ", \\\n     " + number(shortestPathConstant) + " with lines dashtype 2 linecolor rgb "
            + published + " title "
            + quoted("β publicada (Johnson, McGeoch y Rothberg): " + shown(shortestPathConstant));
    const Extent ratio = withMargin(drawn);
    script += axisRange("y", ratio) + linearTicks("y", ratio, tickStep(ratio, 10));
    return script + plot + "\n";
}

void drawRatioPlot(std::span<const RatioPoint> ratios, const std::optional<BetaFit> &fit,
                   const experiment::Geometry &geometry, const std::string &fileName,
                   const std::string &decimalSeparator, FileSink &files, Gnuplots &gnuplots)
{
    // ratioPlotScript takes the smallest and largest count, which needs at least one ratio.
    if (ratios.empty()) {
        throw StudyFileError("vornesa-batch: no se dibuja " + fileName
                             + ": ningún número de puntos tiene cociente");
    }
    gnuplots.draw(ratioPlotScript(ratios, fit, geometry, fileName, decimalSeparator), fileName,
                  files);
}

} // namespace study
