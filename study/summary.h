#pragma once

// The summary of a study, for --summary.

#include "count_result.h"
#include "method.h"

#include "experiment/point_set.h"

#include <span>
#include <string>

namespace study {

// The summary of a study: one CSV row per point count with its method, its number of trials, the
// smallest and largest v, the mean of v and its standard error, the mean shortest length and the
// mean pair distance, the number of uncertain paths, and last the ratio of the mean shortest
// length to sqrt(n * W * H) over the `area` and its standard error, in round-trip precision.
// Nothing in it depends on the machine or the time.
std::string summaryTable(std::span<const CountResult> counts, Method method, experiment::Area area);

} // namespace study
