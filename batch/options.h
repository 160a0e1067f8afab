#pragma once

#include <cstdint>
#include <optional>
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
    bool help = false;
};

// Wrong usage: an unknown option, a missing value or a size out of range. The message is one
// line, without the usage.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads "--name value" and "--name=value"; throws UsageError.
Options parseOptions(std::span<const char *const> arguments);

std::string usage();

} // namespace batch
