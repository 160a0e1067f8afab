#include "console_window.h"

#include <utility>

namespace batch {

using experiment::ResultLabel;

ConsoleWindow::ConsoleWindow(const Options &options, experiment::RunState &state,
                             std::int64_t firstTrial, const StopRequest &stop, TrialSink sink)
    : options_(options)
    , state_(state)
    , firstTrial_(firstTrial)
    , stop_(stop)
    , sink_(std::move(sink))
{}

void ConsoleWindow::flush()
{
    if (finished_) {
        sink_(std::move(current_));
    }
    finished_ = false;
}

void ConsoleWindow::setResultLabel(ResultLabel label, const experiment::LabelValue &value)
{
    switch (label) {
    case ResultLabel::Label17:
        flush();
        current_ = TrialRecord{};
        current_.trial = firstTrial_ - 1 + std::get<std::int32_t>(value);
        break;
    case ResultLabel::Label2:
        // An improvement shows its length, then its calls, after its path is drawn.
        if (improving_) {
            current_.trace.back().length = static_cast<double>(std::get<long double>(value));
        }
        break;
    case ResultLabel::Label6:
        if (improving_) {
            current_.trace.back().calls = std::get<std::int32_t>(value);
            improving_ = false;
        }
        break;
    case ResultLabel::Label9:
        current_.v = std::get<long double>(value);
        break;
    case ResultLabel::Label11:
        current_.meanDistance = std::get<long double>(value);
        break;
    default:
        break;
    }
}

void ConsoleWindow::runMessagePump()
{
    if (stop_.requested()) {
        state_.Aturar = true;
    }
}

void ConsoleWindow::drawImprovement(const experiment::RunState &state)
{
    ++current_.improvements;
    current_.path.assign(state.Cami.begin() + 1, state.Cami.begin() + 1 + state.NumPunts);
    if (options_.trace) {
        current_.trace.push_back({0.0, 0, current_.path});
        improving_ = true;
    }
}

void ConsoleWindow::plotChartPixel(std::int32_t column)
{
    current_.pairSum = state_.MidaAux;
    current_.shortest = state_.Mida;
    current_.calls = experiment::shownIteracions(state_);
    current_.chartColumn = column;
    finished_ = true;
}

} // namespace batch
