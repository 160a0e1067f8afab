#include "csv.h"

#include <charconv>
#include <optional>

namespace batch {
namespace {

std::string optionalWhole(const std::optional<std::int32_t> &value)
{
    return value ? std::to_string(*value) : std::string();
}

} // namespace

std::string roundTrip(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string csvHeader()
{
    return "trial,pair_sum,mean_distance,shortest,v,calls,improvements,chart_column,path\n";
}

std::string csvRow(std::int64_t trial, const experiment::TrialOutcome &outcome)
{
    std::string row = std::to_string(trial);
    for (const double value : {outcome.pairSum, static_cast<double>(outcome.meanDistance),
                               outcome.shortest, static_cast<double>(outcome.v)}) {
        row += ',';
        row += roundTrip(value);
    }
    row += ',' + optionalWhole(outcome.calls) + ',' + optionalWhole(outcome.improvements) + ','
           + std::to_string(outcome.chartColumn) + ',';
    for (std::size_t i = 0; i < outcome.path.size(); ++i) {
        if (i > 0) {
            row += '-';
        }
        row += std::to_string(outcome.path[i]);
    }
    if (!outcome.certain) {
        row += '?';
    }
    row += '\n';
    return row;
}

} // namespace batch
