#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace batch {

// The console's settings. The two counts stay texts: the run reads them as the window reads its
// fields, with the same messages for text that is no whole number.
struct Options
{
    std::string points = "7";
    std::string trials = "100";
    std::int32_t width = 422; // the path picture's design size
    std::int32_t height = 464;
    std::int32_t chartWidth = 369;
    std::int32_t threads = 1;
    std::int32_t firstTrial = 1; // the run starts with this trial of the sequence
    bool quiet = false;          // no progress bar
    bool trace = false;          // every improvement on standard error
    bool help = false;
};

// Wrong usage: an unknown option, a missing value or a value out of range. The message is one
// line, without the usage.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads "--name value" and "--name=value"; throws UsageError. `cores` is the default of
// --threads.
Options parseOptions(std::span<const char *const> arguments, std::int32_t cores);

std::string usage();

} // namespace batch
