#include "console_window.h"

#include <utility>

namespace batch {

using experiment::ResultLabel;

ConsoleWindow::ConsoleWindow(const Options &options, const experiment::RunState &state,
                             TrialSink sink)
    : options_(options)
    , state_(state)
    , sink_(std::move(sink))
{}

void ConsoleWindow::flush()
{
    if (finished_) {
        sink_(current_);
    }
    finished_ = false;
}

void ConsoleWindow::setResultLabel(ResultLabel label, const experiment::LabelValue &value)
{
    switch (label) {
    case ResultLabel::Label17:
        flush();
        current_ = TrialRecord{};
        current_.trial = std::get<std::int32_t>(value);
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

void ConsoleWindow::drawImprovement(const experiment::RunState &state)
{
    ++current_.improvements;
    current_.path.assign(state.Cami.begin() + 1, state.Cami.begin() + 1 + state.NumPunts);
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
