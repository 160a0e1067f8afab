#pragma once

#include "batch/options.h"

#include "experiment/trial_outcome.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace batch {

// Chunks that are not the pieces of one run, or a file that is no chunk. The message names the
// file and the line.
class ChunkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ChunkRow
{
    std::int64_t trial = 0;
    experiment::TrialOutcome outcome;
};

// The trials of one point count, in their order.
struct MergedCount
{
    std::int32_t points = 0; // 0 when no row tells it
    std::vector<ChunkRow> rows;
};

// The chunks' rows as one run has them.
struct MergedRun
{
    bool sweep = false; // the rows start with their point count
    Method method = Method::search;
    std::vector<MergedCount> counts;
};

// Reads the CSV files that runs of consecutive trials wrote (vornesa-batch --first-trial K
// --trials M), in any order, and puts their rows together as the one run of all their trials
// would have written them. Refuses, before anything is written, chunks that overlap, leave a
// gap, differ in header, point count or method, and any row that is not one that the program
// writes: not byte for byte the text it writes, or with a mean distance and v that are not those
// of its pair sum and shortest length, or a chart column that is not that of v on a chart
// `chartWidth` wide. Throws ChunkError.
MergedRun readChunks(std::span<const std::string> files, std::int32_t chartWidth);

} // namespace batch
