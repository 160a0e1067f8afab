#pragma once

#include "console_window.h"

#include <ostream>
#include <string>

namespace batch {

// The shortest text that reads back as the same double, with "." whatever the locale.
std::string roundTrip(double value);

void writeCsvHeader(std::ostream &out);
void writeCsvRow(std::ostream &out, const TrialRecord &record);

} // namespace batch
