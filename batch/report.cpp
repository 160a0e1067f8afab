#include "report.h"

#include "csv.h"

#include "experiment/number_display.h"

#include <utility>

namespace batch {

Report::Report(TextOutput &out, TextOutput &err, ReportSettings settings)
    : out_(out)
    , err_(err)
    , settings_(std::move(settings))
    , progress_(err, settings_.trials, settings_.progressBar && !settings_.trace,
                settings_.decimalSeparator)
{}

void Report::start()
{
    out_.write(csvHeader());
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
    pendingErr_ += "Ensayo actual : " + std::to_string(trial) + "; mejora "
                   + std::to_string(++improvementOfTrial_) + "; Mida: " + shown(improvement.length)
                   + "; Iteracions : " + std::to_string(improvement.calls) + "; Mejor camino :";
    for (const std::int32_t point : improvement.path) {
        pendingErr_ += " - " + std::to_string(point);
    }
    pendingErr_ += '\n';
}

void Report::trialFinished(std::int64_t trial, const experiment::TrialOutcome &outcome)
{
    writeErr(); // the improvements before it come first
    pendingOut_ += csvRow(trial, outcome);
    statistics_.add(outcome);
}

void Report::caughtUp()
{
    writeErr();
    writeOut();
    progress_.update(statistics_.count());
}

void Report::finish()
{
    progress_.clear();
    const auto shownIf
        = [this](bool known, long double value) { return known ? shown(value) : std::string("-"); };
    const bool any = statistics_.count() > 0;
    const auto standardError = statistics_.standardError();
    err_.write("Min v : " + shownIf(any, statistics_.minV()) + '\n'
               + "Max v : " + shownIf(any, statistics_.maxV()) + '\n' + "Media de v : "
               + shownIf(any, statistics_.meanV()) + '\n' + "Error típico de la media : "
               + shownIf(standardError.has_value(), standardError.value_or(0)) + '\n');
}

void Report::failure(std::string_view message)
{
    progress_.clear();
    err_.write(std::string(message) + '\n');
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
