#pragma once

// The console's options, read and checked before anything runs.

#include "study/method.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace batch {

// The console's settings, read and checked before anything is run.
struct Options
{
    std::int32_t points = 7;
    // The counts of a sweep (--points 5-30 or 5,10,20): each a run of its own from the start of
    // the sequence. Empty for a single count.
    std::vector<std::int32_t> sweep;
    std::int32_t trials = 100;
    std::int32_t width = 422; // the path picture's design size
    std::int32_t height = 464;
    std::int32_t chartWidth = 369;
    std::int32_t threads = 1;
    std::int32_t firstTrial = 1; // each run starts with this trial of the sequence
    study::Method method = study::Method::search;
    std::optional<std::string> pointsFile; // one trial over the points of this file
    std::optional<std::string> summaryFile;
    std::optional<std::string> chartFile;
    std::optional<std::string> plotFile;
    std::optional<std::string> ratioPlotFile;
    std::optional<std::string> histogramFile;
    std::vector<std::string> mergeFiles; // the CSV files of chunks of one run
    bool torus = false;  // the area's opposite sides joined: distances round the torus
    bool quiet = false;  // no progress bar
    bool trace = false;  // every improvement on standard error
    bool verify = false; // a merge solves every trial again by the exact method
    bool help = false;
    bool version = false;
};

// Wrong usage: an unknown option, a missing value, a value out of range or options that do not
// go together. The message is one line, without the usage.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads "--name value" and "--name=value"; throws UsageError. Counts are whole numbers as the
// window reads its fields; a point count goes up to MaxPunts for the search and to largestTrial
// for the exact method. `cores` is the default of --threads.
Options parseOptions(std::span<const char *const> arguments, std::int32_t cores);

std::string usage();

} // namespace batch
