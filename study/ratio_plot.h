// The plot of a study's ratio L / sqrt(n * W * H) against n, with the fit of beta.
#pragma once

#include "beta_fit.h"
#include "plot.h"
#include "study_files.h"

#include <span>
#include <string>

namespace study {

// The gnuplot script of the ratio plot: each count's ratio with its standard error against n on
// a logarithmic axis, the fitted curve over the counts it was fitted to, the fitted beta as a
// line within its error band, and the published constant as a dashed line. Without a fit, only
// the ratios and the published constant. The picture goes to gnuplot's standard output, as SVG
// or PNG after the file name's extension.
std::string ratioPlotScript(std::span<const RatioPoint> ratios, const std::optional<BetaFit> &fit,
                            const experiment::Geometry &geometry, const std::string &fileName,
                            const std::string &decimalSeparator);

// Draws it into the file with gnuplot, as drawPlot draws its plot. Throws StudyFileError also
// when no count has a ratio.
void drawRatioPlot(std::span<const RatioPoint> ratios, const std::optional<BetaFit> &fit,
                   const experiment::Geometry &geometry, const std::string &fileName,
                   const std::string &decimalSeparator, FileSink &files, Gnuplots &gnuplots);

} // namespace study
