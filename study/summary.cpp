// The summary's CSV rows, one a point count.

#include "summary.h"

#include "beta_estimate.h"
#include "csv.h"

namespace study {
namespace {

std::string realIf(bool known, long double value)
{
    return known ? roundTrip(static_cast<double>(value)) : std::string();
}

} // namespace

std::string summaryTable(std::span<const CountResult> counts, Method method, experiment::Area area)
{
    std::string table = "points,method,trials,min_v,max_v,mean_v,standard_error,mean_shortest,"
                        "mean_pair_distance,uncertain,ratio,ratio_standard_error\n";
    for (const CountResult &count : counts) {
        const RunStatistics &statistics = count.statistics;
        const bool any = statistics.count() > 0;
        const auto standardError = statistics.standardError();
        const std::optional<RatioPoint> ratio = ratioOf(count, area);
        table
            += std::to_string(count.points) + ',' + std::string(methodName(method)) + ','
               + std::to_string(statistics.count()) + ',' + realIf(any, statistics.minV()) + ','
               + realIf(any, statistics.maxV()) + ',' + realIf(any, statistics.meanV()) + ','
               + realIf(standardError.has_value(), standardError.value_or(0)) + ','
               + realIf(any, statistics.meanShortest()) + ','
               + realIf(any, statistics.meanPairDistance()) + ','
               + std::to_string(statistics.uncertain()) + ','
               + realIf(ratio.has_value(), ratio ? ratio->ratio : 0) + ','
               + realIf(ratio && ratio->standardError, ratio ? ratio->standardError.value_or(0) : 0)
               + '\n';
    }
    return table;
}

} // namespace study
