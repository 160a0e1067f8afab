// The picture of a point count's histogram of v, drawn by gnuplot.
#pragma once

#include "count_result.h"
#include "plot.h"
#include "study_files.h"

#include <string>

namespace study {

// The gnuplot script that draws a count's histogram of v: a box a bin, its edges and its trials
// handed over in the script itself in round-trip precision, and the mean of v marked by a line
// within a band of its standard error. Titled with the point count, the geometry (plane or
// torus), the trials and the method of the study's settings, in their decimal separator; the
// picture goes to gnuplot's standard output, as SVG or PNG after the file name's extension.
std::string histogramScript(const CountResult &count, const std::string &fileName,
                            const StudySettings &settings);

// Draws the count's histogram into the file, as Gnuplots::draw draws a picture. Throws
// StudyFileError also when the count has no trial.
void drawHistogram(const CountResult &count, const std::string &fileName,
                   const StudySettings &settings, FileSink &files, Gnuplots &gnuplots);

} // namespace study
