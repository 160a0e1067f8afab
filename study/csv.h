#pragma once

// The rows of the console's CSV output, written and read in one place.

#include "method.h"

#include "experiment/trial_outcome.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace study {

// The shortest text that reads back as the same double, with "." whatever the locale.
std::string roundTrip(double value);

// The rows' header; a sweep's rows start with their point count.
std::string csvHeader(bool sweep = false);
// One trial's row, after its point count when one is given (a sweep's row); the search's calls
// and improvements are left empty when the path was found otherwise, and a path that a method
// found without being sure that it is the search's ends in "?".
std::string csvRow(std::int64_t trial, const experiment::TrialOutcome &outcome,
                   std::optional<std::int32_t> points = std::nullopt);

// The method a row's path was found with, as its row tells it: only the search counts calls and
// improvements.
Method methodOf(const experiment::TrialOutcome &outcome);

// A row as csvRow wrote it.
struct CsvRow
{
    std::int32_t points = 0; // 0 when the row does not start with it
    std::int64_t trial = 0;
    experiment::TrialOutcome outcome;
};

// A line that is no row of the program's; the message is the reason alone.
class CsvRowError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads a line, without its end, back into the row that csvRow wrote: a line that does not read
// back to the same text, or holds what no run writes (a figure that is not positive and finite,
// a path that is not a closed path from point 1), is refused. The mean distance and v are the
// doubles of the line. Throws CsvRowError.
CsvRow readCsvRow(std::string_view line, bool sweep);

} // namespace study
