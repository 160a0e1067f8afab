#pragma once

// The plot of a study, the law it is drawn beside, and how gnuplot is run.

#include "count_result.h"
#include "study_files.h"

#include "experiment/point_set.h"

#include <atomic>
#include <chrono>
#include <span>
#include <string>
#include <string_view>

namespace study {

// The constant of the shortest closed path through n uniform random points of an area A, which
// grows as beta * sqrt(n * A).
inline constexpr double shortestPathConstant = 0.7124;

// How long gnuplot may take: a plot takes it well under a second, so one that takes a minute is
// not coming; once a stop has come, a plot may still be finished, for a moment.
struct PlotLimits
{
    std::chrono::milliseconds time{60'000};
    std::chrono::milliseconds afterInterrupt{2'000};
};
// What is kept of gnuplot's error output for the message, and the largest picture taken from it
// (a study's plot is some 30 KB as SVG).
inline constexpr std::size_t keptGnuplotErrors = 4 * 1024;
inline constexpr std::size_t largestPlot = 64 * 1024 * 1024;

// A text as a gnuplot string: in single quotes nothing is special but the quote, written twice.
std::string quoted(std::string_view text);

// What every script begins with: the terminal after the file name's extension (SVG or PNG, 900
// by 600, the PNG's text as large as the SVG's), UTF-8 and the user's decimal separator.
std::string gnuplotPreamble(const std::string &fileName, const std::string &decimalSeparator);

// The mean distance between two points drawn uniformly at random over a width x height rectangle,
// in closed form.
double meanDistanceInRectangle(double width, double height);

// The gnuplot script that draws a study: the mean of v with its standard error against the
// number of points, and as a dashed reference the large-n law
//     v = beta * sqrt(n * width * height) / (mean distance in the area, or on its torus).
// The counts' figures are handed over in the script itself, in round-trip precision; the picture
// goes to gnuplot's standard output, as SVG or PNG after the file name's extension. Counts
// without a trial are left out; throws StudyFileError when no count has one. The ranges leave a
// margin round every point, its error and the law.
std::string plotScript(std::span<const CountResult> counts, const experiment::Geometry &geometry,
                       const std::string &fileName, const std::string &decimalSeparator);

// A plot that was not drawn because a stop cut it, or another before it, short.
class PlotInterrupted : public StudyFileError
{
public:
    using StudyFileError::StudyFileError;
};

// gnuplot's runs for the pictures of one study, each a process of its own group, which ends with
// the program however the program ends. A run ends when gnuplot's process ends (a child of it
// that holds its output open is ended with it), or at the limit of its time. Once `interrupt` has
// turned non-zero, a plot under way may still finish within `afterInterrupt`, and so may each
// one that starts after; one that doesn't is cut short, and then no other starts, so that a stop
// ends the run within a moment whatever gnuplot does.
class Gnuplots
{
public:
    explicit Gnuplots(const std::atomic<int> &interrupt, PlotLimits limits = {});

    // Runs gnuplot on the script, whose picture goes to its standard output, into the file.
    // Throws StudyFileError when gnuplot is missing, fails, takes longer than its limit or gives
    // no SVG or PNG picture (no file is written then), PlotInterrupted when a stop cut it or an
    // earlier one short, and what `files` throws when the file can't be written.
    void draw(const std::string &script, const std::string &fileName, FileSink &files);

private:
    const std::atomic<int> &interrupt_;
    PlotLimits limits_;
    bool cutShort_ = false; // by a stop
};

// Draws the study into the file with gnuplot. Throws StudyFileError also when there is nothing
// to draw, and what Gnuplots::draw throws.
void drawPlot(std::span<const CountResult> counts, const experiment::Geometry &geometry,
              const std::string &fileName, const std::string &decimalSeparator, FileSink &files,
              Gnuplots &gnuplots);

} // namespace study
