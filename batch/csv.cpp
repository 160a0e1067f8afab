#include "csv.h"

#include <charconv>

namespace batch {

std::string roundTrip(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

void writeCsvHeader(std::ostream &out)
{
    out << "trial,pair_sum,mean_distance,shortest,v,calls,improvements,chart_column,path\n";
}

void writeCsvRow(std::ostream &out, const TrialRecord &record)
{
    out << record.trial << ',' << roundTrip(record.pairSum) << ','
        << roundTrip(static_cast<double>(record.meanDistance)) << ',' << roundTrip(record.shortest)
        << ',' << roundTrip(static_cast<double>(record.v)) << ',' << record.calls << ','
        << record.improvements << ',' << record.chartColumn << ',';
    for (std::size_t i = 0; i < record.path.size(); ++i) {
        if (i > 0) {
            out << '-';
        }
        out << record.path[i];
    }
    out << '\n';
}

} // namespace batch
