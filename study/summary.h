#pragma once

#include "count_result.h"
#include "method.h"

#include <span>
#include <string>

namespace batch {

// The summary of a study: one CSV row per point count with its method, its number of trials, the
// smallest and largest v, the mean of v and its standard error, the mean shortest length and the
// mean pair distance, in round-trip precision. Nothing in it depends on the machine or the time.
std::string summaryTable(std::span<const CountResult> counts, Method method);

} // namespace batch
