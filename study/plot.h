#pragma once

#include "batch/report.h"

#include "experiment/point_set.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace batch {

// The constant of the shortest closed path through n uniform random points of an area A, which
// grows as beta * sqrt(n * A).
inline constexpr double shortestPathConstant = 0.7124;

// The mean distance between two points drawn uniformly at random over a width x height rectangle,
// in closed form.
double meanDistanceInRectangle(double width, double height);

// The gnuplot script that draws a study: the mean of v with its standard error against the
// number of points, and as a dashed reference the large-n law
//     v = beta * sqrt(n * width * height) / (mean distance in the area).
// The counts' figures are handed over in the script itself, in round-trip precision; the picture
// goes to gnuplot's standard output, as SVG or PNG after the file name's extension.
std::string plotScript(std::span<const CountResult> counts, experiment::Area area,
                       const std::string &fileName, const std::string &decimalSeparator);

// A plot that could not be drawn: gnuplot is missing or failed.
class PlotError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A text as a gnuplot string: in single quotes nothing is special but the quote, written twice.
std::string quoted(std::string_view text);

// Draws the picture that the script makes into the file, with gnuplot run on the script as a
// process of its own: the picture comes back on gnuplot's standard output. Throws PlotError when
// gnuplot is missing or fails, WriteError when the file can't be written.
void drawWithGnuplot(const std::string &script, const std::string &fileName);

// Draws the study into the file, with gnuplot run on the script as a process of its own. Throws
// PlotError when there is nothing to draw or gnuplot is missing or fails, WriteError when the
// file can't be written.
void drawPlot(std::span<const CountResult> counts, experiment::Area area,
              const std::string &fileName, const std::string &decimalSeparator);

} // namespace batch
