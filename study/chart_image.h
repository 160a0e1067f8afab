#pragma once

// The distribution chart's picture, for --chart.

#include "experiment/distribution_chart.h"

#include <cstdint>
#include <string>

namespace study {

// The most pixels a chart picture may have: its image is made in memory before it is written.
inline constexpr std::int64_t largestChartPicture = std::int64_t{1} << 26;

// The chart as a PNG image, in black and white, as the window shows it, for the file of that
// name. Throws StudyFileError.
std::string chartPicture(const experiment::DistributionChart &chart, const std::string &fileName);

// The name of a point count's chart in a sweep: "chart.png" becomes "chart-5.png".
std::string chartFileForCount(const std::string &fileName, std::int32_t points);

} // namespace study
