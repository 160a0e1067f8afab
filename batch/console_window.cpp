#include "console_window.h"

namespace batch {

ConsoleWindow::ConsoleWindow(experiment::RunState &state, experiment::Area area,
                             std::int32_t chartWidth, const StopRequest &stop)
    : state_(state)
    , area_(area)
    , chartWidth_(chartWidth)
    , stop_(stop)
{}

void ConsoleWindow::runMessagePump()
{
    if (stop_.requested()) {
        state_.Aturar = true;
    }
}

} // namespace batch
