// What the run of one point count leaves behind for the study's files, beside its rows.
#pragma once

#include "histogram.h"
#include "statistics.h"

#include "experiment/distribution_chart.h"

#include <cstdint>

namespace study {

struct CountResult
{
    std::int32_t points = 0;
    RunStatistics statistics;
    experiment::DistributionChart chart{0, 0};
    VHistogram histogram{}; // the bins of its v, when a histogram is asked for
};

} // namespace study
