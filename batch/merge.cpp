/*
 * Reads CSV chunks of one run back and joins them as if they had been written in one go. Each file
 * becomes a Chunk of placed rows, and a row is accepted if csvRow writes it back to the same text.
 * The rows of all files are then grouped by point count, sorted by trial and checked for repeats
 * and gaps. Each row carries its Place until the last check, so that a refusal, thrown as
 * ChunkError, can name file and line. Places point at the caller's file names, which have to
 * outlive the reading.
 */
#include "merge.h"

#include "csv.h"

#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <optional>
#include <string_view>

namespace batch {
namespace {

// Where a row comes from, for messages.
struct Place
{
    // Not owned. name() follows it unchecked, so a Place needs its file set before it is used in a
    // message.
    const std::string *file = nullptr;
    std::int64_t line = 0;

    std::string name() const { return *file + ":" + std::to_string(line); }
};

struct PlacedRow
{
    // Taken from the first column in a sweep, otherwise set later by setPointsFromPaths; 0 while
    // no path has told it.
    std::int32_t points = 0;
    ChunkRow row;
    Place place;
};

[[noreturn]] void refuse(const Place &place, const std::string &reason)
{
    throw ChunkError("vornesa-batch: " + place.name() + ": " + reason);
}

// Splits at each comma, with no quoting: "a,,b" gives three fields, the middle one empty, and an
// empty line gives one empty field. The views point into the line, which must outlive them.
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

// The whole text must be the number: "12x", " 12", "+12", an empty text and a value too large for
// the type all give nullopt.
template<typename Number>
std::optional<Number> numberIn(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (text.empty() || error != std::errc{} || end != text.end()) {
        return std::nullopt;
    }
    return value;
}

// An empty text is a valid empty path, not a failure. "1-3-2" gives 1, 3, 2; "1--2" fails, because
// the piece between the dashes is empty.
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
    // Indexed by point, so slot 0 stays unused. As many entries as points, all in range and none
    // repeated, means that each point is visited, so no count is needed at the end. The range test
    // has to come before seen[point] is read.
    std::vector<bool> seen(path.size() + 1, false);
    for (const std::int32_t point : path) {
        if (point < 1 || point > static_cast<std::int32_t>(path.size()) || seen[point]) {
            return false;
        }
        seen[point] = true;
    }
    return path.empty() || path.front() == 1;
}

// One row, read as exactly as it was written: what does not read back to the same text is not
// a row of the program's.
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
        if (!points) {
            refuse(place, "el número de puntos '" + std::string(all.front()) + "' no vale");
        }
        placed.points = *points;
        // Without the leading count, the indexes below are the same for both kinds of file.
        all.erase(all.begin());
    }
    // "1-3-2" has two dashes and so three points. An empty path or a lone "?" lists no points and
    // has nothing to compare. Tested ahead of the general refusal to give the more precise reason.
    if (sweep && !all[8].empty() && all[8] != "?"
        && std::count(all[8].begin(), all[8].end(), '-') + 1 != placed.points) {
        refuse(place,
               "el camino no tiene los " + std::to_string(placed.points) + " puntos de la fila");
    }
    const auto trial = numberIn<std::int64_t>(all[0]);
    const auto pairSum = numberIn<double>(all[1]);
    const auto meanDistance = numberIn<double>(all[2]);
    const auto shortest = numberIn<double>(all[3]);
    const auto v = numberIn<double>(all[4]);
    const auto column = numberIn<std::int32_t>(all[7]);
    // A path that its method was not sure of ends in "?".
    const bool certain = !all[8].ends_with('?');
    // A lone "?" leaves an empty text here, and so an empty path that is not certain.
    const auto path = pathIn(certain ? all[8] : all[8].substr(0, all[8].size() - 1));
    if (!trial || *trial < 1 || !pairSum || !meanDistance || !shortest || !v || !column || !path
        || !isClosedPathFromOne(*path)) {
        refuse(place, "la fila no es una de las que escribe vornesa-batch");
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
    // Both columns empty leave the two values unset, which is how methodOf recognises the exact
    // method. A column that does not parse is left unset too, and the row goes on to the
    // comparison below.
    if (!all[5].empty() || !all[6].empty()) {
        outcome.calls = numberIn<std::int32_t>(all[5]);
        outcome.improvements = numberIn<std::int32_t>(all[6]);
    }
    std::string written = csvRow(placed.row.trial, outcome);
    if (sweep) {
        written.insert(0, std::to_string(placed.points) + ',');
    }
    // csvRow's closing newline is dropped, since getline took it off the line. A sweep row that
    // starts with "05" parses as 5 but is written back as "5", so it is refused.
    if (written.substr(0, written.size() - 1) != line) {
        refuse(place, "la fila no es una de las que escribe vornesa-batch");
    }
    return placed;
}

// Every row of one file, after its header.
struct Chunk
{
    // Kept without its newline, so comparisons with csvHeader() add it back.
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
    if (!std::getline(stream, chunk.header)) {
        refuse(place, "no tiene la cabecera CSV de vornesa-batch");
    }
    const bool sweep = chunk.header + '\n' == "points," + csvHeader();
    if (!sweep && chunk.header + '\n' != csvHeader()) {
        refuse(place, "no tiene la cabecera CSV de vornesa-batch");
    }
    for (std::string line; std::getline(stream, line);) {
        ++place.line;
        // End of file reached while reading a line means that it had no newline, as when a write
        // stopped halfway; even a row that looks whole is refused. After a proper last newline,
        // getline fails instead and the loop ends.
        if (stream.eof()) {
            refuse(place, "la última fila está cortada");
        }
        chunk.rows.push_back(readRow(line, sweep, place));
    }
    // Tells a read error from the ordinary end of the file, which also stops the loop.
    if (stream.bad()) {
        throw ChunkError("vornesa-batch: " + file
                         + ": no se puede leer: " + platform::errorText(errno));
    }
    return chunk;
}

// The point count that the paths of the rows tell, for rows that do not start with it.
void setPointsFromPaths(std::vector<PlacedRow> &rows, std::optional<std::int32_t> &points,
                        const Place *&teller)
{
    for (PlacedRow &row : rows) {
        if (row.row.outcome.path.empty()) {
            continue;
        }
        const auto count = static_cast<std::int32_t>(row.row.outcome.path.size());
        // points and teller belong to the caller and carry over from file to file, so a path of 8
        // points in the second file is refused against one of 7 in the first.
        if (points && *points != count) {
            refuse(row.place, "tiene " + std::to_string(count) + " puntos, y " + teller->name()
                                  + " tiene " + std::to_string(*points));
        }
        points = count;
        teller = &row.place;
    }
    // A second pass, so that rows without a path that stand before the first one with a path get
    // the count too.
    for (PlacedRow &row : rows) {
        row.points = points.value_or(0);
    }
}

// Rows with and without calls may not be mixed. No rows at all count as the search.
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
        // A linear search keeps the order of first appearance: rows of 5, 5, 10, 5 give 5, 10.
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
    // Starts at the second row, so the first trial may be any: chunks that begin at trial 101 join
    // as well. Trial 10 followed by 14 is refused, with 11 to 13 named as missing.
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

// Needs at least one file, as the first sets the header that the others must share.
MergedRun readChunks(std::span<const std::string> files)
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
        orders.push_back(countsOf(chunk.rows));
    }
    // A separate loop, because order points into orders, which must have stopped growing. Files
    // with just a header are skipped; the others must list the same counts in the same order, so
    // 5, 10 does not go with 10, 5.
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
    // No file had a row: the run goes back without counts.
    if (order == nullptr) {
        return run;
    }
    for (const std::int32_t count : *order) {
        std::vector<PlacedRow> rows;
        std::copy_if(all.begin(), all.end(), std::back_inserter(rows),
                     [count](const PlacedRow &row) { return row.points == count; });
        run.counts.push_back(joined(count, std::move(rows)));
        // joined has ruled out gaps, so an equal first trial and an equal number of rows prove
        // that two counts have the same trials. Each count came from a row, so front() exists.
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
