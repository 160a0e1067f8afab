// The merge of chunk files into the rows and figures of their one run, checked row by row.

#include "merge.h"

#include "csv.h"

#include "exact/distances.h"
#include "exact/lin_kernighan.h"
#include "exact/neighbours.h"
#include "exact/shortest_tour.h"
#include "experiment/errors.h"
#include "experiment/point_set.h"
#include "experiment/trial_run.h"
#include "platform/error_text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace study {
namespace {

// A row of the program's takes at most a few kilobytes; a longer line is no row.
constexpr std::size_t longestLine = 64 * 1024;

// A line of a file, for messages.
struct SourceLine
{
    const std::string *file = nullptr;
    std::int64_t line = 0;

    std::string name() const { return *file + ":" + std::to_string(line); }
};

[[noreturn]] void refuse(const SourceLine &where, const std::string &reason)
{
    throw MergeError("vornesa-batch: " + where.name() + ": " + reason);
}

[[noreturn]] void refuseFile(const std::string &file, const std::string &reason)
{
    throw MergeError("vornesa-batch: " + file + ": " + reason);
}

// A chunk's lines, read through a buffer of its own, with the offset of each.
class LineReader
{
public:
    explicit LineReader(const std::string &file)
        : file_(file)
        , descriptor_(open(file.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (descriptor_ < 0) {
            refuseFile(file, "no se puede abrir: " + platform::errorText(errno));
        }
    }
    ~LineReader() { close(descriptor_); }
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    struct stat status() const
    {
        struct stat status = {};
        fstat(descriptor_, &status);
        return status;
    }

    void seek(std::int64_t offset)
    {
        if (lseek(descriptor_, offset, SEEK_SET) < 0) {
            refuseFile(file_, "no se puede leer: " + platform::errorText(errno));
        }
        offset_ = offset;
        start_ = end_ = 0;
    }
    // Where the next line starts.
    std::int64_t offset() const { return offset_; }

    // The next line, without its end; false at the end of the file.
    bool next(std::string &line, const SourceLine &where)
    {
        line.clear();
        while (true) {
            if (start_ == end_ && !fill()) {
                if (!line.empty()) {
                    refuse(where, "la última fila está cortada");
                }
                return false;
            }
            const char *begin = buffer_.get() + start_;
            const char *limit = buffer_.get() + end_;
            const char *stop = std::find(begin, limit, '\n');
            const std::size_t taken = static_cast<std::size_t>(stop - begin);
            if (line.size() + taken > longestLine) {
                refuse(where, "la línea es demasiado larga para una fila CSV de vornesa-batch");
            }
            line.append(begin, taken);
            const bool ended = stop != limit;
            start_ += taken + (ended ? 1 : 0);
            offset_ += static_cast<std::int64_t>(taken + (ended ? 1 : 0));
            if (ended) {
                return true;
            }
        }
    }

private:
    static constexpr std::size_t bufferSize = 64 * 1024;

    bool fill()
    {
        while (true) {
            const ssize_t got = read(descriptor_, buffer_.get(), bufferSize);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                refuseFile(file_, "no se puede leer: " + platform::errorText(errno));
            }
            start_ = 0;
            end_ = static_cast<std::size_t>(got);
            return got > 0;
        }
    }

    const std::string &file_;
    int descriptor_;
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(bufferSize);
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::int64_t offset_ = 0;
};

std::string areaText(experiment::Area area)
{
    return std::to_string(area.width) + " × " + std::to_string(area.height);
}

// The row's point count: a sweep's row gives it, another's path tells it (no path: two points).
std::int32_t pointsOf(const CsvRow &row)
{
    if (row.points != 0) {
        return row.points;
    }
    const auto &path = row.outcome.path;
    return path.empty() ? experiment::fewestPoints : static_cast<std::int32_t>(path.size());
}

// The row's figures as its run worked them out from its pair sum, shortest length and point
// count, to the last bit, and its chart column as a chart of `chartWidth` has it. The mean and
// the ratio take back the extended precision that the run gave them.
void checkFigures(CsvRow &row, std::int32_t chartWidth, const SourceLine &where)
{
    experiment::TrialOutcome &outcome = row.outcome;
    const std::int32_t pairs = row.points * (row.points - 1);
    experiment::TrialRatio ratio;
    try {
        ratio = experiment::trialRatio(outcome.shortest, outcome.pairSum, pairs);
    } catch (const experiment::FloatingPointError &) {
        refuse(where, "la fila no es una de las que escribe vornesa-batch");
    }
    if (static_cast<double>(ratio.meanDistance) != static_cast<double>(outcome.meanDistance)
        || static_cast<double>(ratio.v) != static_cast<double>(outcome.v)) {
        refuse(where, "v y mean_distance no son los de pair_sum y shortest");
    }
    outcome.meanDistance = ratio.meanDistance;
    outcome.v = ratio.v;
    if (experiment::chartColumn(ratio.v, chartWidth) != outcome.chartColumn) {
        refuse(where, "chart_column no es la de un gráfico de " + std::to_string(chartWidth)
                          + " píxeles de ancho; dé el --chart-width de los trozos");
    }
}

// The one trial of a run over the points of a file.
void placeGivenPoints(const CsvRow &row, experiment::RunState &state,
                      const std::vector<experiment::TPunt> &points, const SourceLine &where)
{
    if (row.trial != 1 || row.points != std::ssize(points)) {
        refuse(where, "no es el ensayo de los " + std::to_string(points.size())
                          + " puntos del archivo de puntos");
    }
    state.NumPunts = row.points;
    std::copy(points.begin(), points.end(), state.Punts.begin() + 1);
    experiment::formPairSum(state);
    state.MidaAux = state.Mida;
}

// Whether the row's pair sum is that of the trial's points on the other geometry: the plane's
// for the torus of the area, or the other way round.
bool isOtherGeometrys(const experiment::TrialOutcome &outcome, experiment::RunState state)
{
    state.geometry.torus = !state.geometry.torus;
    experiment::formPairSum(state);
    return state.Mida == outcome.pairSum;
}

// Two lengths of closed paths through the same points, as the search adds them up, that differ
// by less than this part of their length may be the same length added up in two orders.
constexpr double sameLength = 1e-9;

// The trial's shortest closed path, in the search's arithmetic, by dynamic programming over the
// sets of points that a path from point 1 has visited (Held and Karp): the same length as the
// search's to the bit, since a rounded sum never falls when a term rises, so that a shortest
// closed path goes the shortest way through every set it starts with. For 12 points, some 60,000
// additions: a tenth of a millisecond, where the search takes milliseconds.
double shortestBySubsets(std::span<const experiment::TPunt> points,
                         const experiment::Geometry &geometry)
{
    const exact::Distances distances(points, geometry);
    const std::int32_t others = distances.size() - 1; // places 1 .. others, beyond place 0
    const std::uint32_t everyone = (std::uint32_t{1} << others) - 1;
    const double none = std::numeric_limits<double>::infinity();
    // shortest[set * others + last - 1]: from place 0 through the set's places, ending at `last`.
    std::vector<double> shortest((std::size_t{everyone} + 1) * static_cast<std::size_t>(others),
                                 none);
    const auto at = [&](std::uint32_t set, std::int32_t last) -> double & {
        return shortest[std::size_t{set} * static_cast<std::size_t>(others)
                        + static_cast<std::size_t>(last - 1)];
    };
    const auto placesOf = [](std::uint32_t set, auto &&visit) {
        for (; set != 0; set &= set - 1) {
            visit(std::countr_zero(set) + 1);
        }
    };
    placesOf(everyone, [&](std::int32_t first) {
        at(std::uint32_t{1} << (first - 1), first)
            = experiment::addDistance(0.0, distances.exact(0, first));
    });
    for (std::uint32_t set = 1; set < everyone; ++set) {
        placesOf(set, [&](std::int32_t last) {
            const double length = at(set, last);
            placesOf(everyone & ~set, [&](std::int32_t next) {
                double &further = at(set | (std::uint32_t{1} << (next - 1)), next);
                further = std::min(further,
                                   experiment::addDistance(length, distances.exact(last, next)));
            });
        });
    }
    double closed = none;
    placesOf(everyone, [&](std::int32_t last) {
        closed = std::min(closed,
                          experiment::addDistance(at(everyone, last), distances.exact(last, 0)));
    });
    return closed;
}

// The trial's shortest closed path by the exact method; throws MergeError if a stop cut it short.
double exactShortest(std::span<const experiment::TPunt> points, double pairSum,
                     const MergeSettings &settings)
{
    const std::function<bool()> never = [] { return false; };
    const std::optional<exact::ShortestTour> tour = exact::shortestTour(
        points, pairSum, settings.stopRequested ? settings.stopRequested : never,
        settings.geometry);
    if (!tour) {
        throw MergeError("vornesa-batch: una interrupción paró la comprobación de los ensayos");
    }
    return tour->length;
}

// The row's path as chained Lin–Kernighan leaves it, with a few kicks: as long as the row's, or
// a closed path that is shorter.
double quickTourLength(std::span<const experiment::TPunt> points,
                       std::span<const std::int32_t> path, const experiment::Geometry &geometry)
{
    const exact::Distances distances(points, geometry);
    std::vector<std::int32_t> tour(path.begin(), path.end());
    for (std::int32_t &point : tour) {
        --point; // places count from 0
    }
    constexpr std::int32_t neighbours = 8; // as good as 10 here, and faster
    constexpr std::int32_t kicks = 10;
    tour = exact::chainedLinKernighan(
        distances,
        exact::nearestNeighbours(distances,
                                 std::min<std::int32_t>(neighbours, distances.size() - 1)),
        std::move(tour), kicks, 1);
    for (std::int32_t &point : tour) {
        ++point;
    }
    return experiment::closedPathLength(points, tour, geometry);
}

// The row's shortest against the trial solved again (as MergedRun says how).
void checkShortest(const CsvRow &row, experiment::RunState &state, const MergeSettings &settings,
                   const SourceLine &where)
{
    const std::span<const experiment::TPunt> points(&state.Punts[1],
                                                    static_cast<std::size_t>(row.points));
    const double shortest = row.outcome.shortest;
    double found = shortest;
    if (settings.verify) {
        found = exactShortest(points, row.outcome.pairSum, settings);
    } else if (row.points <= searchedAgain) {
        found = shortestBySubsets(points, settings.geometry);
    } else {
        found = quickTourLength(points, row.outcome.path, settings.geometry);
        found = found < shortest * (1 - sameLength) ? found : shortest;
    }
    if (found < shortest) {
        refuse(where, "shortest no es el camino cerrado más corto por los puntos del ensayo "
                          + std::to_string(row.trial) + ": hay uno de " + roundTrip(found));
    }
}

// The row against its trial as the run drew it: the same pair sum, and a path through all of
// its points that is as long, in the search's arithmetic, as the row's shortest. The search
// improves on the pair sum, at its first closed path, whenever there are three points or more;
// two points have one closed path, as long as the pair sum, and leave the path empty.
void checkTrial(const CsvRow &row, experiment::RunState &state, const MergeSettings &settings,
                const SourceLine &where)
{
    const experiment::Area area = settings.geometry.area;
    const experiment::TrialOutcome &outcome = row.outcome;
    const bool pathless = row.points == experiment::fewestPoints;
    if (outcome.path.size() != (pathless ? 0u : static_cast<std::size_t>(row.points))) {
        refuse(where,
               "el camino no es el de una fila de " + std::to_string(row.points) + " puntos");
    }
    state.geometry = settings.geometry;
    if (!settings.givenPoints.empty()) {
        placeGivenPoints(row, state, settings.givenPoints, where);
    } else {
        experiment::drawTrial(state, row.points, row.trial, area);
    }
    if (state.MidaAux != outcome.pairSum) {
        if (isOtherGeometrys(outcome, state)) {
            refuse(where, settings.geometry.torus
                              ? "la fila es del plano, y --torus pide el toro: no se juntan "
                                "trozos del plano y del toro"
                              : "la fila es del toro: dé --torus (no se juntan trozos del toro y "
                                "del plano)");
        }
        refuse(where, !settings.givenPoints.empty()
                          ? "pair_sum no es el de los puntos del archivo"
                          : "pair_sum no es el del ensayo " + std::to_string(row.trial) + " de "
                                + std::to_string(row.points) + " puntos en un área de "
                                + areaText(area) + "; dé el --width y el --height de los trozos");
    }
    const std::span<const experiment::TPunt> points(&state.Punts[1],
                                                    static_cast<std::size_t>(row.points));
    const double length
        = pathless ? outcome.pairSum
                   : experiment::closedPathLength(points, outcome.path, settings.geometry);
    if (length != outcome.shortest) {
        refuse(where, "shortest no es la longitud del camino por los puntos del ensayo "
                          + std::to_string(row.trial));
    }
    if (!pathless) {
        checkShortest(row, state, settings, where);
    }
}

// What the first pass has seen so far over all files.
struct Seen
{
    std::vector<std::pair<dev_t, ino_t>> files; // the identities of the files read so far
    std::vector<std::string> fileNames;         // and their names
    std::optional<std::string> header;
    std::string headerTeller; // the file of the first header
    bool sweep = false;       // the header is a sweep's
    std::optional<Method> method;
    std::string methodTeller;
    std::optional<std::int32_t> points; // of rows that do not start with it, all alike
    std::string pointsTeller;

    // Every row is of the method of the first, and without a sweep of its point count.
    // The same file under two names would overlap itself: say what happened instead.
    void noteFile(const std::string &name, const struct stat &status)
    {
        const auto identity = std::pair{status.st_dev, status.st_ino};
        const auto same = std::find(files.begin(), files.end(), identity);
        if (same != files.end()) {
            refuseFile(name, "se ha dado dos veces, la primera como "
                                 + fileNames[static_cast<std::size_t>(same - files.begin())]);
        }
        files.push_back(identity);
        fileNames.push_back(name);
    }

    void note(const CsvRow &row, bool sweep, const SourceLine &where)
    {
        if (!sweep && points && *points != row.points) {
            refuse(where, "tiene " + std::to_string(row.points) + " puntos, y " + pointsTeller
                              + " tiene " + std::to_string(*points));
        }
        if (!sweep && !points) {
            points = row.points;
            pointsTeller = where.name();
        }
        const Method rowMethod = methodOf(row.outcome);
        if (method && *method != rowMethod) {
            refuse(where, "no es del mismo método que " + methodTeller);
        }
        if (!method) {
            method = rowMethod;
            methodTeller = where.name();
        }
    }
};

bool isSweepHeader(const std::string &header, const SourceLine &where)
{
    if (header + '\n' == csvHeader(true)) {
        return true;
    }
    if (header + '\n' == csvHeader(false)) {
        return false;
    }
    if (header.ends_with('\r')
        && (header.substr(0, header.size() - 1) + '\n' == csvHeader(true)
            || header.substr(0, header.size() - 1) + '\n' == csvHeader(false))) {
        refuse(where, "tiene fines de línea CRLF (de Windows); vornesa-batch escribe y lee LF: "
                      "conviértalo, por ejemplo con dos2unix");
    }
    refuse(where, "no tiene la cabecera CSV de vornesa-batch");
}

// A row's place in its file's runs of consecutive trials of one count.
void addToCounts(MergedRun::InputFile &file, const CsvRow &row, const SourceLine &where,
                 std::int64_t offset)
{
    if (!file.counts.empty() && file.counts.back().points == row.points) {
        MergedRun::CountRows &rows = file.counts.back();
        if (row.trial != rows.lastTrial + 1) {
            refuse(where, "el ensayo " + std::to_string(row.trial) + " no sigue al "
                              + std::to_string(rows.lastTrial) + " de la línea anterior");
        }
        rows.lastTrial = row.trial;
        return;
    }
    for (const MergedRun::CountRows &rows : file.counts) {
        if (rows.points == row.points) {
            refuse(where, "los ensayos de " + std::to_string(row.points)
                              + " puntos no van seguidos: ya acabaron en la línea "
                              + std::to_string(rows.firstLine + rows.lastTrial - rows.firstTrial));
        }
    }
    file.counts.push_back({row.points, row.trial, row.trial, where.line, offset});
}

// Refuses a chunk that can't be read twice, as the merge reads it: anything but a regular file or
// a folder (refused after). Asked of its name, since opening a FIFO waits for a writer.
void refuseIfNotReadTwice(const std::string &name)
{
    struct stat status = {};
    if (stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
        return;
    }
    const std::string what = S_ISFIFO(status.st_mode)   ? "una FIFO o una tubería"
                             : S_ISSOCK(status.st_mode) ? "un socket"
                                                        : "un dispositivo";
    refuseFile(name,
               "es " + what + ", y --merge lee cada trozo dos veces: guárdelo antes en un archivo");
}

MergedRun::InputFile readFile(const std::string &name, const MergeSettings &settings, Seen &seen,
                              experiment::RunState &state)
{
    refuseIfNotReadTwice(name);
    LineReader reader(name);
    const struct stat status = reader.status();
    seen.noteFile(name, status);
    if (S_ISDIR(status.st_mode)) {
        refuseFile(name, "es una carpeta; --merge lee los archivos CSV de los trozos");
    }
    MergedRun::InputFile file{name, {}};
    SourceLine where{&file.name, 1};
    std::string line;
    if (!reader.next(line, where)) {
        refuse(where, "no tiene la cabecera CSV de vornesa-batch");
    }
    const bool sweep = isSweepHeader(line, where);
    if (seen.header && *seen.header != line) {
        refuse(where, "no tiene la cabecera de " + seen.headerTeller);
    }
    if (!seen.header) {
        seen.header = line;
        seen.headerTeller = name;
        seen.sweep = sweep;
    }
    for (std::int64_t offset = reader.offset(); ++where.line, reader.next(line, where);
         offset = reader.offset()) {
        CsvRow row;
        try {
            row = readCsvRow(line, sweep);
        } catch (const CsvRowError &error) {
            refuse(where, error.what());
        }
        row.points = pointsOf(row);
        seen.note(row, sweep, where);
        checkFigures(row, settings.chartWidth, where);
        checkTrial(row, state, settings, where);
        addToCounts(file, row, where, offset);
    }
    return file;
}

} // namespace

MergedRun::MergedRun(std::span<const std::string> files, MergeSettings settings)
    : settings_(std::move(settings))
{
    Seen seen;
    auto state = std::make_unique<experiment::RunState>();
    for (const std::string &name : files) {
        files_.push_back(readFile(name, settings_, seen, *state));
    }
    sweep_ = seen.sweep;
    method_ = seen.method.value_or(Method::search);
    takeCounts();
    if (counts_.empty() && sweep_) {
        throw MergeError("vornesa-batch: ninguna fila dice de qué números de puntos es el estudio "
                         "de "
                         + files.front());
    }
    std::optional<std::pair<std::int64_t, std::int64_t>> trials; // of the first count
    for (const std::int32_t points : counts_) {
        const std::pair span = joinedTrials(points);
        if (trials && span != *trials) {
            throw MergeError("vornesa-batch: los " + std::to_string(points)
                             + " puntos no tienen los mismos ensayos que los "
                             + std::to_string(counts_.front()));
        }
        trials = span;
    }
}

// The counts of every file with rows, all in the same order.
void MergedRun::takeCounts()
{
    const InputFile *teller = nullptr;
    for (const InputFile &file : files_) {
        if (file.counts.empty()) {
            continue;
        }
        std::vector<std::int32_t> order;
        for (const CountRows &rows : file.counts) {
            order.push_back(rows.points);
        }
        if (teller != nullptr && order != counts_) {
            refuse({&file.name, file.counts.front().firstLine},
                   "no tiene los mismos números de puntos que " + teller->name);
        }
        teller = teller != nullptr ? teller : &file;
        counts_ = order;
    }
}

// The first and last trial of the count's rows over all files, which follow each other without
// overlap or gap.
std::pair<std::int64_t, std::int64_t> MergedRun::joinedTrials(std::int32_t points) const
{
    const std::vector<Piece> pieces = piecesOf(points);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto &[beforeFile, before] = pieces[i - 1];
        const auto &[afterFile, after] = pieces[i];
        const SourceLine where{&afterFile->name, after->firstLine};
        const auto lineOf = [&](std::int64_t trial) {
            return SourceLine{&beforeFile->name, before->firstLine + trial - before->firstTrial}
                .name();
        };
        if (after->firstTrial <= before->lastTrial) {
            refuse(where, "el ensayo " + std::to_string(after->firstTrial) + " ya está en "
                              + lineOf(after->firstTrial));
        }
        if (after->firstTrial != before->lastTrial + 1) {
            refuse(where, "faltan los ensayos " + std::to_string(before->lastTrial + 1) + " a "
                              + std::to_string(after->firstTrial - 1) + ", tras "
                              + lineOf(before->lastTrial));
        }
    }
    return {pieces.front().second->firstTrial, pieces.back().second->lastTrial};
}

std::vector<MergedRun::Piece> MergedRun::piecesOf(std::int32_t points) const
{
    std::vector<Piece> pieces;
    for (const InputFile &file : files_) {
        for (const CountRows &rows : file.counts) {
            if (rows.points == points) {
                pieces.emplace_back(&file, &rows);
            }
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
        return a.second->firstTrial < b.second->firstTrial;
    });
    return pieces;
}

void MergedRun::forEachRow(std::int32_t points, const RowTaker &take) const
{
    const std::vector<Piece> pieces = piecesOf(points);
    std::string line;
    for (const auto &[file, rows] : pieces) {
        LineReader reader(file->name);
        reader.seek(rows->offset);
        SourceLine where{&file->name, rows->firstLine};
        for (std::int64_t trial = rows->firstTrial; trial <= rows->lastTrial;
             ++trial, ++where.line) {
            CsvRow row;
            try {
                if (!reader.next(line, where)) {
                    refuse(where, "el archivo ha cambiado mientras se leía");
                }
                row = readCsvRow(line, sweep_);
                row.points = pointsOf(row);
                if (row.trial != trial || row.points != points) {
                    refuse(where, "el archivo ha cambiado mientras se leía");
                }
            } catch (const CsvRowError &) {
                refuse(where, "el archivo ha cambiado mientras se leía");
            }
            checkFigures(row, settings_.chartWidth, where);
            take(row.trial, row.outcome);
        }
    }
}

} // namespace study
