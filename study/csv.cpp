// A trial's CSV row, written and read back by one list of columns.

#include "csv.h"

#include "number_text.h"

#include "experiment/run_state.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace study {
namespace {

// The columns of a trial's row, in their order; a sweep's row has the point count before them.
enum Column : std::size_t {
    trialColumn,
    pairSumColumn,
    meanDistanceColumn,
    shortestColumn,
    vColumn,
    callsColumn,
    improvementsColumn,
    chartColumnColumn,
    pathColumn,
    columnCount,
};
constexpr std::array<std::string_view, columnCount> columnNames{
    "trial", "pair_sum",     "mean_distance", "shortest", "v",
    "calls", "improvements", "chart_column",  "path"};
constexpr std::string_view pointsName = "points";
constexpr char pathSeparator = '-';
constexpr char uncertainMark = '?';

std::string optionalWhole(const std::optional<std::int32_t> &value)
{
    return value ? std::to_string(*value) : std::string();
}

std::string pathText(const experiment::TrialOutcome &outcome)
{
    std::string text;
    for (std::size_t i = 0; i < outcome.path.size(); ++i) {
        if (i > 0) {
            text += pathSeparator;
        }
        text += std::to_string(outcome.path[i]);
    }
    if (!outcome.certain) {
        text += uncertainMark;
    }
    return text;
}

std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> all;
    while (true) {
        const std::size_t comma = line.find(',');
        all.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) {
            return all;
        }
        line.remove_prefix(comma + 1);
    }
}

std::optional<std::vector<std::int32_t>> pathIn(std::string_view text)
{
    std::vector<std::int32_t> path;
    if (text.empty()) {
        return path;
    }
    while (true) {
        const std::size_t separator = text.find(pathSeparator);
        const auto point = numberIn<std::int32_t>(text.substr(0, separator));
        if (!point) {
            return std::nullopt;
        }
        path.push_back(*point);
        if (separator == std::string_view::npos) {
            return path;
        }
        text.remove_prefix(separator + 1);
    }
}

// Whether the path visits 1 .. its length once each, from point 1.
bool isClosedPathFromOne(const std::vector<std::int32_t> &path)
{
    std::vector<bool> seen(path.size() + 1, false);
    for (const std::int32_t point : path) {
        if (point < 1 || point > static_cast<std::int32_t>(path.size()) || seen[point]) {
            return false;
        }
        seen[point] = true;
    }
    return path.empty() || path.front() == 1;
}

// A length or ratio of a finished trial: a positive, finite double.
std::optional<double> figureIn(std::string_view text)
{
    const std::optional<double> value = numberIn<double>(text);
    return value && std::isfinite(*value) && *value > 0 ? value : std::nullopt;
}

[[noreturn]] void refuseRow()
{
    throw CsvRowError("la fila no es una de las que escribe vornesa-batch");
}

std::int32_t pointCountIn(std::string_view text)
{
    const auto points = numberIn<std::int32_t>(text);
    if (!points || *points < experiment::fewestPoints || *points > experiment::largestTrial) {
        throw CsvRowError("el número de puntos '" + std::string(text) + "' no vale");
    }
    return *points;
}

// The row's fields into its outcome, each as exactly as it reads.
experiment::TrialOutcome outcomeIn(const std::vector<std::string_view> &row)
{
    std::string_view pathField = row[pathColumn];
    const bool certain = !pathField.ends_with(uncertainMark);
    if (!certain) {
        pathField.remove_suffix(1);
    }
    const auto pairSum = figureIn(row[pairSumColumn]);
    const auto meanDistance = figureIn(row[meanDistanceColumn]);
    const auto shortest = figureIn(row[shortestColumn]);
    const auto v = figureIn(row[vColumn]);
    const auto column = numberIn<std::int32_t>(row[chartColumnColumn]);
    const auto path = pathIn(pathField);
    if (!pairSum || !meanDistance || !shortest || !v || !column || *column < 0 || !path
        || !isClosedPathFromOne(*path)) {
        refuseRow();
    }
    experiment::TrialOutcome outcome;
    outcome.pairSum = *pairSum;
    outcome.meanDistance = *meanDistance;
    outcome.shortest = *shortest;
    outcome.v = *v;
    outcome.chartColumn = *column;
    outcome.path = *path;
    outcome.certain = certain;
    if (!row[callsColumn].empty()) {
        outcome.calls = numberIn<std::int32_t>(row[callsColumn]);
        outcome.improvements = numberIn<std::int32_t>(row[improvementsColumn]);
        if (!outcome.calls || !outcome.improvements || *outcome.improvements < 0) {
            refuseRow();
        }
    } else if (!row[improvementsColumn].empty()) {
        refuseRow();
    }
    // Only another method than the search is unsure of a path.
    if (!certain && methodOf(outcome) == Method::search) {
        refuseRow();
    }
    return outcome;
}

} // namespace

std::string roundTrip(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string csvHeader(bool sweep)
{
    std::string header = sweep ? std::string(pointsName) + ',' : std::string();
    for (const std::string_view name : columnNames) {
        header += name;
        header += name == columnNames.back() ? '\n' : ',';
    }
    return header;
}

std::string csvRow(std::int64_t trial, const experiment::TrialOutcome &outcome,
                   std::optional<std::int32_t> points)
{
    std::array<std::string, columnCount> row;
    row[trialColumn] = std::to_string(trial);
    row[pairSumColumn] = roundTrip(outcome.pairSum);
    row[meanDistanceColumn] = roundTrip(static_cast<double>(outcome.meanDistance));
    row[shortestColumn] = roundTrip(outcome.shortest);
    row[vColumn] = roundTrip(static_cast<double>(outcome.v));
    row[callsColumn] = optionalWhole(outcome.calls);
    row[improvementsColumn] = optionalWhole(outcome.improvements);
    row[chartColumnColumn] = std::to_string(outcome.chartColumn);
    row[pathColumn] = pathText(outcome);
    std::string text = points ? std::to_string(*points) + ',' : std::string();
    for (std::size_t i = 0; i < columnCount; ++i) {
        text += row[i];
        text += i + 1 == columnCount ? '\n' : ',';
    }
    return text;
}

Method methodOf(const experiment::TrialOutcome &outcome)
{
    return outcome.calls ? Method::search : Method::exact;
}

CsvRow readCsvRow(std::string_view line, bool sweep)
{
    std::vector<std::string_view> all = fields(line);
    const std::size_t expected = columnCount + (sweep ? 1 : 0);
    if (all.size() != expected) {
        throw CsvRowError("la fila no tiene " + std::to_string(expected) + " campos");
    }
    CsvRow row;
    if (sweep) {
        row.points = pointCountIn(all.front());
        all.erase(all.begin());
    }
    const auto trial = numberIn<std::int64_t>(all[trialColumn]);
    if (!trial || *trial < 1) {
        refuseRow();
    }
    row.trial = *trial;
    row.outcome = outcomeIn(all);
    const std::string written
        = csvRow(row.trial, row.outcome, sweep ? std::optional(row.points) : std::nullopt);
    if (std::string_view(written).substr(0, written.size() - 1) != line) {
        refuseRow();
    }
    return row;
}

} // namespace study
