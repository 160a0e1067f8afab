#pragma once

#include "experiment/trial_outcome.h"

#include <cstdint>
#include <string>

namespace batch {

// The shortest text that reads back as the same double, with "." whatever the locale.
std::string roundTrip(double value);

std::string csvHeader();
// One trial's row; the search's calls and improvements are left empty when the path was found
// otherwise, and a path that a method found without being sure that it is the search's ends in
// "?".
std::string csvRow(std::int64_t trial, const experiment::TrialOutcome &outcome);

} // namespace batch
