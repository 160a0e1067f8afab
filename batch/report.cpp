// The console's report: CSV rows, the trace, and the closing figures or table.

#include "report.h"

#include "experiment/number_display.h"
#include "study/csv.h"

#include <csignal>
#include <utility>

namespace batch {

Report::Report(TextOutput &out, TextOutput &err, ReportSettings settings)
    : out_(out)
    , err_(err)
    , settings_(std::move(settings))
    , progress_(err, settings_.trials, settings_.progressBar && !settings_.trace,
                settings_.decimalSeparator)
{
    if (settings_.histogram) {
        sample_.emplace(settings_.trials);
    }
}

void Report::start()
{
    out_.write(study::csvHeader(settings_.sweep));
}

void Report::beginCount(std::int32_t points)
{
    count_ = {points, {}, {settings_.chart.width, settings_.chart.height}};
    tracedTrial_ = 0;
    if (settings_.sweep) {
        progress_.showPointCount(points);
    }
}

// Each improvement as the window shows it, with the captions of its labels.
void Report::improvementFound(std::int64_t trial, const experiment::Improvement &improvement)
{
    if (!settings_.trace) {
        return;
    }
    if (trial != tracedTrial_) {
        tracedTrial_ = trial;
        improvementOfTrial_ = 0;
    }
    writeOut(); // the rows before it come first
    pendingErr_ += (settings_.sweep ? "Puntos : " + std::to_string(count_.points) + "; " : "")
                   + "Ensayo actual : " + std::to_string(trial) + "; mejora "
                   + std::to_string(++improvementOfTrial_) + "; Mida: " + shown(improvement.length)
                   + "; Iteracions : " + std::to_string(improvement.calls) + "; Mejor camino :";
    for (const std::int32_t point : improvement.path) {
        pendingErr_ += " - " + std::to_string(point);
    }
    pendingErr_ += '\n';
}

void Report::progressMade(std::int64_t trial, const experiment::SolveProgress &progress)
{
    underWay_ = TrialUnderWay{trial, progress};
    if (!settings_.trace) {
        progress_.showTrial(trial, progress);
        return;
    }
    const SolveFigures shownFigures = solveFigures(progress, settings_.decimalSeparator);
    const std::string figures = shownFigures.best + ", " + shownFigures.bound + ", "
                                + shownFigures.gap + ", " + shownFigures.openParts;
    writeOut(); // the rows before it come first
    // A line a second, with the solve's time: a trial whose figures stand still still shows
    // that it goes on, and for how long.
    pendingErr_ += (settings_.sweep ? "Puntos : " + std::to_string(count_.points) + "; " : "")
                   + "Ensayo actual : " + std::to_string(trial) + "; tiempo "
                   + clockTime(progress.seconds) + "; " + figures + '\n';
}

void Report::trialFinished(std::int64_t trial, const experiment::TrialOutcome &outcome)
{
    progress_.trialEnded();
    underWay_.reset();
    writeErr(); // the improvements before it come first
    pendingOut_ += study::csvRow(trial, outcome,
                                 settings_.sweep ? std::optional(count_.points) : std::nullopt);
    count_.statistics.add(outcome);
    if (sample_) {
        sample_->add(static_cast<double>(outcome.v));
    }
    count_.chart.plot(outcome.chartColumn);
    ++trialsDone_;
}

void Report::caughtUp()
{
    writeErr();
    writeOut();
    progress_.update(trialsDone_);
}

study::CountResult Report::takeCount()
{
    if (sample_) {
        count_.histogram = sample_->histogram();
    }
    return std::move(count_);
}

void Report::showFigures()
{
    if (settings_.table) {
        tableRows_.push_back({count_.points, count_.statistics});
        return;
    }
    progress_.clear();
    const study::RunStatistics &statistics = count_.statistics;
    const std::string points
        = settings_.sweep ? " (" + std::to_string(count_.points) + " puntos)" : "";
    const auto line = [&](std::string_view caption, const std::string &value) {
        return std::string(caption) + points + " : " + value + '\n';
    };
    const FigureTexts texts = figureTexts(statistics, settings_.decimalSeparator);
    std::string figures = line("Min v", texts.minV) + line("Max v", texts.maxV)
                          + line("Media de v", texts.meanV)
                          + line("Error típico de la media", texts.standardError);
    // Only a method other than the search can be unsure of a path.
    if (statistics.uncertain() > 0) {
        figures += "Ensayos de camino incierto" + points + " : "
                   + std::to_string(statistics.uncertain()) + '\n';
    }
    err_.write(figures);
    writeInterruption();
}

void Report::showTable()
{
    if (tableRows_.empty()) {
        return;
    }
    progress_.clear();
    err_.write(closingTable(std::exchange(tableRows_, {}), settings_.decimalSeparator));
    writeInterruption();
}

void Report::failure(std::string_view message)
{
    progress_.clear();
    err_.write(std::string(message) + '\n');
}

namespace {

std::string signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "Ctrl+C (SIGINT)";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "la señal " + std::to_string(signal);
    }
}

} // namespace

void Report::interrupted(int signal, std::int64_t trial)
{
    const std::int64_t finished = count_.statistics.count();
    const std::string points
        = settings_.sweep ? " de " + std::to_string(count_.points) + " puntos" : "";
    interruption_ = "Interrumpido por " + signalName(signal) + " en el ensayo "
                    + std::to_string(trial) + points + ", "
                    + (finished == 0 ? "sin ningún ensayo" + points + " acabado"
                       : finished == 1
                           ? "con 1 ensayo" + points + " acabado"
                           : "con " + std::to_string(finished) + " ensayos" + points + " acabados")
                    + '\n';
    if (underWay_ && underWay_->trial == trial) {
        const SolveFigures figures = solveFigures(underWay_->progress, settings_.decimalSeparator);
        interruption_ += "Ensayo " + std::to_string(trial) + " sin acabar : " + figures.best + ", "
                         + figures.bound + ", " + figures.gap + ", " + figures.openParts + ", tras "
                         + clockTime(underWay_->progress.seconds) + '\n';
    }
}

void Report::writeInterruption()
{
    if (!interruption_.empty()) {
        err_.write(std::exchange(interruption_, {}));
    }
}

std::string Report::shown(long double value) const
{
    return experiment::formatReal(value, settings_.decimalSeparator);
}

void Report::writeOut()
{
    if (pendingOut_.empty()) {
        return;
    }
    // Rows on the terminal of the bar take the bar off its line first.
    if (out_.isTerminal()) {
        progress_.clear();
    }
    out_.write(std::exchange(pendingOut_, {}));
}

void Report::writeErr()
{
    if (!pendingErr_.empty()) {
        err_.write(std::exchange(pendingErr_, {}));
    }
}

} // namespace batch
