// The progress bar's line: trials done, their rate, the time left, a long trial's figures.

#include "progress.h"

#include "closing_table.h"
#include "terminal_size.h"

#include "experiment/number_display.h"
#include "platform/decimal_separator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

namespace batch {
namespace {

// The bar's cells: as many as fit up to the most, or none below the fewest, which would no longer
// show a step of 10 %.
constexpr std::int64_t mostBarCells = 24;
constexpr std::int64_t fewestBarCells = 10;
constexpr auto redrawInterval = std::chrono::milliseconds(100);
// The width of a terminal that tells none, as a terminal starts.
constexpr std::size_t assumedColumns = 80;
// What a Ctrl+C echoes on the terminal: "^C".
constexpr std::size_t echoColumns = 2;

// The parts of the line, from the most important to the least: when the terminal is too narrow
// for them all, the last ones go first. The trials done and the point count say where the run
// stands; a long trial's gap says most of how far it has come, and the time left outlasts the
// bar and the rate that it is worked out from.
enum class Part { trials, pointCount, gap, timeLeft, best, bound, bar, rate, openParts };
constexpr Part byImportance[]
    = {Part::trials, Part::pointCount, Part::gap,  Part::timeLeft, Part::best,
       Part::bound,  Part::bar,        Part::rate, Part::openParts};

constexpr std::size_t partCount = std::size(byImportance);

// The texts of a drawing, before it is fitted to the terminal, a part each: "12/24 ensayos",
// "3,0 ensayos/s", "quedan 0:04", in a sweep "800 puntos", while a long trial holds up the run
// its figures; empty where the part has none. The bar is drawn as it fits.
struct LineTexts
{
    std::int64_t done = 0;
    std::int64_t total = 0;
    std::array<std::string, partCount> parts;
    std::string trial; // "ensayo 13", which its figures follow

    const std::string &operator[](Part part) const { return parts[static_cast<std::size_t>(part)]; }
    std::string &operator[](Part part) { return parts[static_cast<std::size_t>(part)]; }
};

// The parts that a drawing keeps: the most important ones, as many as fit.
class Kept
{
public:
    explicit Kept(std::span<const Part> parts)
        : parts_(parts)
    {}
    bool operator()(Part part) const
    {
        return std::find(parts_.begin(), parts_.end(), part) != parts_.end();
    }

private:
    std::span<const Part> parts_;
};

std::string barOf(std::int64_t done, std::int64_t total, std::int64_t cells)
{
    const std::int64_t filled = cells * done / total;
    return '[' + std::string(static_cast<std::size_t>(filled), '#')
           + std::string(static_cast<std::size_t>(cells - filled), '.') + ']';
}

// The kept parts in their places: the run's figures, the time left, the point count and the
// trial's figures, apart by " · ".
std::string composed(const LineTexts &texts, const Kept &kept, std::int64_t barCells)
{
    std::string run = texts[Part::trials];
    if (kept(Part::bar)) {
        run += ' ' + barOf(texts.done, texts.total, barCells);
    }
    if (kept(Part::rate)) {
        run += ' ' + texts[Part::rate];
    }
    std::string figures;
    for (const Part part : {Part::best, Part::bound, Part::gap, Part::openParts}) {
        if (kept(part)) {
            figures += (figures.empty() ? "" : ", ") + texts[part];
        }
    }
    std::string line = run;
    for (const std::string &group :
         {kept(Part::timeLeft) ? texts[Part::timeLeft] : std::string(),
          kept(Part::pointCount) ? texts[Part::pointCount] : std::string(),
          figures.empty() ? std::string() : texts.trial + ": " + figures}) {
        if (!group.empty()) {
            line += " · " + group;
        }
    }
    return line;
}

// The first `columns` characters of a line.
std::string cut(const std::string &line, std::size_t columns)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 && characters++ == columns) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The line in at most `columns` characters: the most important parts that fit, the bar as wide
// as the room left lets it be.
std::string fitted(const LineTexts &texts, std::size_t columns)
{
    std::vector<Part> present;
    for (const Part part : byImportance) {
        if (part == Part::bar || !texts[part].empty()) {
            present.push_back(part);
        }
    }
    for (std::size_t count = present.size(); count > 1; --count) {
        const Kept kept(std::span<const Part>(present).first(count));
        const std::size_t width = displayWidth(composed(texts, kept, fewestBarCells));
        if (width <= columns) {
            const auto room = static_cast<std::int64_t>(columns - width);
            return composed(texts, kept, std::min(mostBarCells, fewestBarCells + room));
        }
    }
    return cut(texts[Part::trials], columns);
}

} // namespace

std::string clockTime(double seconds)
{
    const auto total = static_cast<std::int64_t>(seconds + 0.5);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                      static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
    }
    return text;
}

SolveFigures solveFigures(const experiment::SolveProgress &progress,
                          std::string_view decimalSeparator)
{
    const long double gap
        = progress.best > 0 ? (progress.best - progress.lowerBound) / progress.best : 0.0;
    const auto shown
        = [&](long double value) { return experiment::formatReal(value, decimalSeparator); };
    return {"mejor " + shown(progress.best), "cota " + shown(progress.lowerBound),
            "diferencia " + shown(100 * gap) + " %",
            std::to_string(progress.openParts)
                + (progress.openParts == 1 ? " parte abierta" : " partes abiertas")};
}

Progress::Progress(TextOutput &terminal, std::int64_t total, bool enabled,
                   std::string decimalSeparator, Now now)
    : terminal_(terminal)
    , total_(total)
    , enabled_(enabled && total > 0)
    , decimalSeparator_(std::move(decimalSeparator))
    , now_(std::move(now))
    , start_(enabled_ ? now_() : Clock::time_point{})
{}

void Progress::update(std::int64_t done)
{
    if (!enabled_) {
        return;
    }
    const Clock::time_point now = now_();
    if (lastDrawn_ && now - *lastDrawn_ < redrawInterval && done < total_) {
        return;
    }
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;

    char rateDigits[32];
    std::snprintf(rateDigits, sizeof rateDigits, "%.1f", rate);
    LineTexts texts;
    texts.done = done;
    texts.total = total_;
    texts[Part::trials] = std::to_string(done) + '/' + std::to_string(total_) + " ensayos";
    texts[Part::rate]
        = platform::withDecimalSeparator(rateDigits, decimalSeparator_) + " ensayos/s";
    texts[Part::timeLeft]
        = "quedan "
          + (rate > 0 ? clockTime(static_cast<double>(total_ - done) / rate) : std::string("-"));
    if (pointCount_) {
        texts[Part::pointCount] = std::to_string(*pointCount_) + " puntos";
    }
    if (trial_) {
        texts.trial = "ensayo " + std::to_string(trial_->trial);
        texts[Part::best] = trial_->figures.best;
        texts[Part::bound] = trial_->figures.bound;
        texts[Part::gap] = trial_->figures.gap;
        texts[Part::openParts] = trial_->figures.openParts;
    }
    const std::string start = toLineStart();
    const std::string line = fitted(texts, lineColumns());
    // Once the cursor has gone up to rows that the terminal's rewrapping made, all below goes.
    terminal_.write(start + line + (start.size() > 1 ? "\033[J" : "\033[K"));
    shownColumns_ = displayWidth(line);
    shown_ = true;
}

void Progress::showPointCount(std::int32_t points)
{
    pointCount_ = points;
    lastDrawn_.reset();
}

void Progress::showTrial(std::int64_t trial, const experiment::SolveProgress &progress)
{
    trial_ = TrialShown{trial, solveFigures(progress, decimalSeparator_)};
    lastDrawn_.reset();
}

void Progress::clear()
{
    if (shown_) {
        const std::string start = toLineStart();
        terminal_.write(start + (start.size() > 1 ? "\033[J" : "\033[K"));
        shownColumns_ = 0;
        shown_ = false;
    }
}

// The line's room: the terminal's width but two columns, for the "^C" that the terminal echoes
// after the line when the user stops the run. What reaches the last column leaves the cursor
// waiting to wrap, and "C" would wrap onto a row of its own, leaving the line behind it.
std::size_t Progress::lineColumns()
{
    if (!columns_ || terminalResized()) {
        const std::size_t told = terminal_.columns();
        columns_ = told > 0 ? told : assumedColumns;
    }
    return *columns_ > echoColumns ? *columns_ - echoColumns : 0;
}

// Back to the start of the line on the terminal. A terminal made narrower than the line rewraps
// it (tmux, VTE, Konsole) and keeps the cursor at its end: the cursor goes up the rows that the
// line now takes. (A terminal that cuts the line instead, as xterm does, loses as many rows above
// it from its screen.)
std::string Progress::toLineStart()
{
    lineColumns(); // the terminal's width as it stands
    const std::size_t columns = *columns_;
    const std::size_t rows = shownColumns_ == 0 ? 1 : (shownColumns_ + columns - 1) / columns;
    return rows > 1 ? "\r\033[" + std::to_string(rows - 1) + 'A' : std::string("\r");
}

} // namespace batch
