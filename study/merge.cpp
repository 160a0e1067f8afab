#include "merge.h"

#include "csv.h"
#include "number_text.h"

#include "experiment/errors.h"
#include "experiment/trial_run.h"
#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>

namespace batch {
namespace {

// A row of the program's takes a few hundred bytes; a longer line is no row.
constexpr std::size_t longestLine = 64 * 1024;

// Where a row comes from, for messages.
struct Place
{
    const std::string *file = nullptr;
    std::int64_t line = 0;

    std::string name() const { return *file + ":" + std::to_string(line); }
};

struct PlacedRow
{
    std::int32_t points = 0; // 0 until a sweep's row or the rows' paths tell it
    ChunkRow row;
    Place place;
};

[[noreturn]] void refuse(const Place &place, const std::string &reason)
{
    throw ChunkError("vornesa-batch: " + place.name() + ": " + reason);
}

[[noreturn]] void refuseRow(const Place &place)
{
    refuse(place, "la fila no es una de las que escribe vornesa-batch");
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
        const std::size_t dash = text.find('-');
        const auto point = numberIn<std::int32_t>(text.substr(0, dash));
        if (!point) {
            return std::nullopt;
        }
        path.push_back(*point);
        if (dash == std::string_view::npos) {
            return path;
        }
        text.remove_prefix(dash + 1);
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

// One row, read as exactly as it was written: what does not read back to the same text, or
// holds what no run of the program's writes, is not a row of the program's.
PlacedRow readRow(std::string_view line, bool sweep, const Place &place)
{
    std::vector<std::string_view> all = fields(line);
    if (all.size() != (sweep ? 10u : 9u)) {
        refuse(place, "la fila no tiene " + std::string(sweep ? "10" : "9") + " campos");
    }
    PlacedRow placed;
    placed.place = place;
    if (sweep) {
        const auto points = numberIn<std::int32_t>(all.front());
        if (!points || *points < 2 || *points > experiment::MaxPunts) {
            refuse(place, "el número de puntos '" + std::string(all.front()) + "' no vale");
        }
        placed.points = *points;
        all.erase(all.begin());
    }
    // Only the search counts calls and improvements, and only another method is unsure of a path.
    const bool searched = !all[5].empty();
    const bool certain = !all[8].ends_with('?');
    const auto trial = numberIn<std::int64_t>(all[0]);
    const auto pairSum = figureIn(all[1]);
    const auto meanDistance = figureIn(all[2]);
    const auto shortest = figureIn(all[3]);
    const auto v = figureIn(all[4]);
    const auto calls = numberIn<std::int32_t>(all[5]);
    const auto improvements = numberIn<std::int32_t>(all[6]);
    const auto column = numberIn<std::int32_t>(all[7]);
    const auto path = pathIn(certain ? all[8] : all[8].substr(0, all[8].size() - 1));
    if (!trial || *trial < 1 || !pairSum || !meanDistance || !shortest || !v || !column
        || *column < 0 || !path || !isClosedPathFromOne(*path)
        || (searched ? !calls || !improvements || *improvements < 0 || !certain
                     : !all[6].empty())) {
        refuseRow(place);
    }
    experiment::TrialOutcome &outcome = placed.row.outcome;
    placed.row.trial = *trial;
    outcome.pairSum = *pairSum;
    outcome.meanDistance = *meanDistance;
    outcome.shortest = *shortest;
    outcome.v = *v;
    outcome.chartColumn = *column;
    outcome.path = *path;
    outcome.certain = certain;
    if (searched) {
        outcome.calls = calls;
        outcome.improvements = improvements;
    }
    std::string written = csvRow(placed.row.trial, outcome);
    if (sweep) {
        written.insert(0, std::to_string(placed.points) + ',');
    }
    if (written.substr(0, written.size() - 1) != line) {
        refuseRow(place);
    }
    return placed;
}

// The row's figures as its run worked them out from its pair sum, shortest length and point
// count, to the last bit, and its chart column as a chart of `chartWidth` has it. The mean and the
// ratio take back the extended precision that the run gave them.
void checkFigures(PlacedRow &placed, std::int32_t chartWidth)
{
    experiment::TrialOutcome &outcome = placed.row.outcome;
    // The search improves on the pair sum, at its first closed path, whenever there are three
    // points or more and so a row; two points have one closed path, no shorter than the pair sum.
    if ((placed.points == 2) != outcome.path.empty()) {
        refuse(placed.place,
               "el camino no es el de una fila de " + std::to_string(placed.points) + " puntos");
    }
    const std::int32_t pairs = placed.points * (placed.points - 1);
    experiment::TrialRatio ratio;
    try {
        ratio = experiment::trialRatio(outcome.shortest, outcome.pairSum, pairs);
    } catch (const experiment::FloatingPointError &) {
        refuseRow(placed.place);
    }
    if (static_cast<double>(ratio.meanDistance) != static_cast<double>(outcome.meanDistance)
        || static_cast<double>(ratio.v) != static_cast<double>(outcome.v)) {
        refuse(placed.place, "v y mean_distance no son los de pair_sum y shortest");
    }
    outcome.meanDistance = ratio.meanDistance;
    outcome.v = ratio.v;
    if (experiment::chartColumn(ratio.v, chartWidth) != outcome.chartColumn) {
        refuse(placed.place, "chart_column no es la de un gráfico de " + std::to_string(chartWidth)
                                 + " píxeles de ancho; dé el --chart-width de los trozos");
    }
}

// The next line, without its end; false at the end of the stream or of a line cut off by it.
bool nextLine(std::istream &stream, std::string &line, const Place &place)
{
    line.clear();
    for (int c; (c = stream.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') {
            return true;
        }
        if (line.size() == longestLine) {
            refuse(place, "la línea es demasiado larga para una fila CSV de vornesa-batch");
        }
        line += static_cast<char>(c);
    }
    if (!line.empty()) {
        refuse(place, "la última fila está cortada");
    }
    return false;
}

// Every row of one file, after its header.
struct Chunk
{
    std::string header;
    std::vector<PlacedRow> rows;
};

Chunk readChunk(const std::string &file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw ChunkError("vornesa-batch: " + file
                         + ": no se puede abrir: " + platform::errorText(errno));
    }
    Chunk chunk;
    Place place{&file, 1};
    if (!nextLine(stream, chunk.header, place)) {
        refuse(place, "no tiene la cabecera CSV de vornesa-batch");
    }
    const bool sweep = chunk.header + '\n' == "points," + csvHeader();
    if (!sweep && chunk.header + '\n' != csvHeader()) {
        refuse(place, "no tiene la cabecera CSV de vornesa-batch");
    }
    for (std::string line; ++place.line, nextLine(stream, line, place);) {
        chunk.rows.push_back(readRow(line, sweep, place));
    }
    if (stream.bad()) {
        throw ChunkError("vornesa-batch: " + file
                         + ": no se puede leer: " + platform::errorText(errno));
    }
    return chunk;
}

// The point count of rows that do not start with it: their paths tell it, all alike, and rows
// without a path are of two points.
void setPointsFromPaths(std::vector<PlacedRow> &rows, std::optional<std::int32_t> &points,
                        const Place *&teller)
{
    for (PlacedRow &row : rows) {
        const auto count = row.row.outcome.path.empty()
                               ? 2
                               : static_cast<std::int32_t>(row.row.outcome.path.size());
        if (points && *points != count) {
            refuse(row.place, "tiene " + std::to_string(count) + " puntos, y " + teller->name()
                                  + " tiene " + std::to_string(*points));
        }
        points = count;
        teller = &row.place;
        row.points = count;
    }
}

Method methodOf(const std::vector<PlacedRow> &rows)
{
    const PlacedRow *first = nullptr;
    for (const PlacedRow &row : rows) {
        if (first != nullptr
            && row.row.outcome.calls.has_value() != first->row.outcome.calls.has_value()) {
            refuse(row.place, "no es del mismo método que " + first->place.name());
        }
        first = first != nullptr ? first : &row;
    }
    return first != nullptr && !first->row.outcome.calls ? Method::exact : Method::search;
}

// The counts in the order of the file's rows.
std::vector<std::int32_t> countsOf(const std::vector<PlacedRow> &rows)
{
    std::vector<std::int32_t> counts;
    for (const PlacedRow &row : rows) {
        if (std::find(counts.begin(), counts.end(), row.points) == counts.end()) {
            counts.push_back(row.points);
        }
    }
    return counts;
}

// One count's rows from every chunk, in trial order, without overlap or gap.
MergedCount joined(std::int32_t points, std::vector<PlacedRow> rows)
{
    std::sort(rows.begin(), rows.end(),
              [](const PlacedRow &a, const PlacedRow &b) { return a.row.trial < b.row.trial; });
    MergedCount count{points, {}};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const PlacedRow &before = rows[i - 1];
        const PlacedRow &after = rows[i];
        if (after.row.trial == before.row.trial) {
            refuse(after.place, "el ensayo " + std::to_string(after.row.trial) + " ya está en "
                                    + before.place.name());
        }
        if (after.row.trial != before.row.trial + 1) {
            refuse(after.place, "faltan los ensayos " + std::to_string(before.row.trial + 1) + " a "
                                    + std::to_string(after.row.trial - 1) + ", tras "
                                    + before.place.name());
        }
    }
    for (PlacedRow &row : rows) {
        count.rows.push_back(std::move(row.row));
    }
    return count;
}

} // namespace

MergedRun readChunks(std::span<const std::string> files, std::int32_t chartWidth)
{
    std::vector<Chunk> chunks;
    for (const std::string &file : files) {
        chunks.push_back(readChunk(file));
        if (chunks.back().header != chunks.front().header) {
            refuse({&file, 1}, "no tiene la cabecera de " + files.front());
        }
    }
    MergedRun run;
    run.sweep = chunks.front().header + '\n' != csvHeader();
    std::vector<PlacedRow> all;
    std::optional<std::int32_t> points;
    const Place *teller = nullptr;
    const std::vector<std::int32_t> *order = nullptr;
    std::vector<std::vector<std::int32_t>> orders;
    for (Chunk &chunk : chunks) {
        if (!run.sweep) {
            setPointsFromPaths(chunk.rows, points, teller);
        }
        for (PlacedRow &row : chunk.rows) {
            checkFigures(row, chartWidth);
        }
        orders.push_back(countsOf(chunk.rows));
    }
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].rows.empty()) {
            continue;
        }
        if (order != nullptr && orders[i] != *order) {
            refuse(chunks[i].rows.front().place,
                   "no tiene los mismos números de puntos que " + *files.begin());
        }
        order = &orders[i];
        std::move(chunks[i].rows.begin(), chunks[i].rows.end(), std::back_inserter(all));
    }
    run.method = methodOf(all);
    if (order == nullptr) {
        if (run.sweep) {
            throw ChunkError("vornesa-batch: ninguna fila dice de qué números de puntos es el "
                             "estudio de "
                             + files.front());
        }
        return run;
    }
    for (const std::int32_t count : *order) {
        std::vector<PlacedRow> rows;
        std::copy_if(all.begin(), all.end(), std::back_inserter(rows),
                     [count](const PlacedRow &row) { return row.points == count; });
        run.counts.push_back(joined(count, std::move(rows)));
        if (run.counts.back().rows.front().trial != run.counts.front().rows.front().trial
            || run.counts.back().rows.size() != run.counts.front().rows.size()) {
            throw ChunkError("vornesa-batch: los " + std::to_string(count)
                             + " puntos no tienen los mismos ensayos que los "
                             + std::to_string(run.counts.front().points));
        }
    }
    return run;
}

} // namespace batch
